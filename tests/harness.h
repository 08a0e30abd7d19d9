// What the solver's tests and its fuzz target share: a way to run one case on a text handed out
// in pieces of a chosen size, and an independent reference.
#pragma once

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

#include "solver/solver.h"

struct outcome {
    bool ok;
    std::string text; // the output file, or "LINE: message" for a rejected case
};

// Serves a text at most `piece` bytes a read, so that every number and every run of white
// space can be made to cross the reader's block boundaries while the text stays small.
struct pieces {
    std::string text;
    std::size_t piece = std::string::npos;
    std::size_t pos = 0;

    static std::size_t read(void* context, char* buf, std::size_t size)
    {
        auto& p = *static_cast<pieces*>(context);
        std::size_t len = std::min({size, p.piece, p.text.size() - p.pos});
        std::copy_n(p.text.data() + p.pos, len, buf);
        p.pos += len;
        return len;
    }
    byte_source source() { return {read, this}; }
};

inline bool append(void* context, const char* data, std::size_t size)
{
    static_cast<std::string*>(context)->append(data, size);
    return true;
}

// Runs one case read from `input`, its output written into a string.
inline outcome solve(byte_source input)
{
    std::string output;
    solved s = solve_case(input);
    bool ok = s.error.text[0] == '\0';
    bool written = ok && write_case(s.ans, {append, &output});
    if (!ok)
        return {false, std::to_string(s.error.line) + ": " + s.error.text};
#ifdef _WIN32
    // Lines end with CR LF there (the end-to-end suite checks those bytes); the tables say "\n".
    for (std::size_t at; (at = output.find("\r\n")) != std::string::npos;)
        output.erase(at, 1);
#endif
    return {true, written ? output : "write_case failed"};
}

inline outcome solve(pieces input) { return solve(input.source()); }

// An independent account of what casegen writes for one case: numbers read by formatted
// stream extraction, each followed by white space or the end of the input, the count and
// limit checked, values halved in a plain loop. An empty result means the case is rejected.
inline std::string reference_output(const std::string& input)
{
#ifdef _WIN32
    std::istringstream in(input.substr(0, input.find('\x1a'))); // text mode ends the file at a Ctrl-Z
#else
    std::istringstream in(input);
#endif
    auto take = [&in](std::int64_t& v) {
        if (!(in >> v))
            return false;
        int next = in.peek();
        return next == std::char_traits<char>::eof() || std::isspace(next);
    };
    std::int64_t n = 0;
    std::int64_t m = 0;
    if (!take(n) || n > 100010 || !take(m) || m < 0)
        return "";
    std::vector<std::int64_t> a;
    std::int64_t ans = 0;
    for (std::int64_t i = 0; i < n; ++i) {
        std::int64_t v = 0;
        if (!take(v))
            return "";
        for (; v > m; v >>= 1)
            ++ans;
        a.push_back(v);
    }
    std::ostringstream out;
    out << ans << '\n';
    for (std::int64_t v : a)
        out << v << ' ';
    out << '\n';
    return out.str();
}
