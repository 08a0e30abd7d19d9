// What the solver's tests and its fuzz target share: a way to run one case on a text handed out
// in pieces of a chosen size (and, if asked, failing from a chosen byte on), and an independent
// reference.
#pragma once

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "solver/solver.h"

// The tests speak of the solver's names as the solver does.
using namespace casegen;

struct outcome {
    bool ok;
    std::string text; // the output file, or "LINE: message" for a rejected case (0: no line)

    friend bool operator==(const outcome&, const outcome&) = default;
    friend void PrintTo(const outcome& o, std::ostream* os) { *os << (o.ok ? "written: " : "rejected: ") << o.text; }
};

// Serves a text at most `piece` bytes a read, so that every number and every run of white
// space can be made to cross the reader's block boundaries while the text stays small. A read
// that would start at or past `fail_at` fails as a failing disk's does (-1, errno EIO): injected,
// since no file here fails on demand.
struct pieces {
    std::string text;
    std::size_t piece = std::string::npos;
    std::size_t fail_at = std::string::npos;
    std::size_t pos = 0;

    static std::ptrdiff_t read(void* context, char* buf, std::size_t size)
    {
        auto& p = *static_cast<pieces*>(context);
        if (p.pos >= p.fail_at) {
            errno = EIO;
            return -1;
        }
        std::size_t len = std::min({size, p.piece, p.text.size() - p.pos, p.fail_at - p.pos});
        std::copy_n(p.text.data() + p.pos, len, buf);
        p.pos += len;
        return static_cast<std::ptrdiff_t>(len);
    }
    byte_source source() { return {read, this}; }
};

// A sink into a string, which marks where the writer said the output ends: a block marked last
// that is not the end shows as "<last>" in the text.
inline bool append(void* context, const char* data, std::size_t size, bool last)
{
    auto& s = *static_cast<std::string*>(context);
    if (s.ends_with("<last>"))
        s += "<after the last>";
    s.append(data, size);
    if (last)
        s += "<last>";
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
    if (!written)
        return {true, "write_case failed"};
    const std::string mark = "<last>";
    if (!output.ends_with(mark))
        return {true, output + "<the end not marked last>"};
    output.resize(output.size() - mark.size());
    return {true, output};
}

inline outcome solve(pieces input) { return solve(input.source()); }

// What a case whose read fails gives, wherever the failure falls.
inline outcome read_failure() { return {false, std::string("0: cannot read: ") + std::strerror(EIO)}; }

struct reference_result {
    outcome result;
    // The bytes that must be read before `result` is known; the text's size + 1 when its end must
    // be seen too. A read that fails before then must be reported; one from then on cannot matter.
    std::size_t needed;
};

// An independent account of what casegen gives for one case, by the README's rules: tokens split
// at white space, a token a number when it is an optional sign and digits, its value (and whether
// it fits) by formatted stream extraction; the count and limit checked; values halved in a plain
// loop; a rejection's line and message as the README spells them.
inline reference_result reference(const std::string& input)
{
#ifdef _WIN32
    const std::string text = input.substr(0, input.find('\x1a')); // text mode ends the file at a Ctrl-Z
#else
    const std::string& text = input;
#endif
    const char* const spaces = " \t\n\v\f\r";
    auto line_of = [&](std::size_t at) {
        return 1 + static_cast<long>(std::count(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(at), '\n'));
    };
    auto rejected = [](long line, const std::string& message, std::size_t needed) {
        return reference_result{{false, std::to_string(line) + ": " + message}, needed};
    };
    std::size_t pos = 0;
    std::size_t needed = 0;
    std::string fault; // the message of the token just taken, if it is not a number
    long fault_line = 0;
    // The next token as a number; false at the end (`fault` empty) or for a token that is none.
    auto take = [&](std::int64_t& v) {
        std::size_t start = text.find_first_not_of(spaces, pos);
        if (start == std::string::npos) {
            needed = text.size() + 1;
            return false;
        }
        std::size_t stop = std::min(text.find_first_of(spaces, start), text.size());
        std::string token = text.substr(start, stop - start);
        pos = stop;
        std::size_t sign = token[0] == '+' || token[0] == '-';
        std::size_t digits_end = std::min(token.find_first_not_of("0123456789", sign), token.size());
        bool numeral = digits_end == token.size() && token.size() > sign;
        // The reader must see the byte after the sign and digits, and the token's end, or as much
        // of it as is quoted and one more byte, which tells that the quote is cut.
        needed = std::max(start + digits_end, token.size() <= 24 ? stop : start + 24) + 1;
        if (numeral && std::istringstream(token) >> v)
            return true;
        std::string shown;
        for (char ch : token.substr(0, 24)) {
            auto c = static_cast<unsigned char>(ch);
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\x%02x", c);
            shown += c > ' ' && c < 0x7f && c != '"' && c != '\\' ? std::string(1, ch) : std::string(escaped);
        }
        fault = "\"" + shown + (token.size() > 24 ? "..." : "") + "\" " +
                (numeral ? "does not fit a signed 64-bit integer" : "is not a number");
        fault_line = line_of(start);
        return false;
    };
    // The reason for a number that could not be taken, `missing` naming what the end cut off.
    auto missing = [&](const std::string& what) {
        if (!fault.empty())
            return rejected(fault_line, fault, needed);
        return rejected(text.empty() ? 1 : line_of(text.size() - 1), "the file ends " + what, needed);
    };
    std::int64_t n = 0;
    std::int64_t m = 0;
    if (!take(n))
        return missing("before the count n");
    if (n > 100010)
        return rejected(line_of(pos - 1), "n = " + std::to_string(n) + " is above the limit 100010", needed);
    if (!take(m))
        return missing("before the limit m");
    if (m < 0)
        return rejected(line_of(pos - 1), "m = " + std::to_string(m) + " is negative", needed);
    std::vector<std::int64_t> a;
    std::int64_t ans = 0;
    for (std::int64_t i = 0; i < n; ++i) {
        std::int64_t v = 0;
        if (!take(v))
            return missing("after " + std::to_string(i) + " of " + std::to_string(n) + " values");
        for (; v > m; v >>= 1)
            ++ans;
        a.push_back(v);
    }
    std::ostringstream out;
    out << ans << '\n';
    for (std::int64_t v : a)
        out << v << ' ';
    out << '\n';
    return {{true, out.str()}, needed};
}

inline outcome reference_outcome(const std::string& input) { return reference(input).result; }
