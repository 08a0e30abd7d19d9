// What the solver's tests and its fuzz target share: a way to run one case on a string, a
// stream buffer that hands its text out in small pieces, and an independent reference.
#pragma once

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "solver/solver.h"

struct outcome {
    bool ok;
    std::string text; // the output file, or "LINE: message" for a rejected case
};

// Runs one case with std::cin reading `input` and std::cout writing into a string.
inline outcome solve(std::streambuf& input)
{
    std::stringbuf output;
    std::streambuf* old_in = std::cin.rdbuf(&input);
    std::streambuf* old_out = std::cout.rdbuf(&output);
    solved s = solve_case();
    bool ok = s.error.text[0] == '\0';
    bool written = ok && write_case(s.ans);
    std::cin.rdbuf(old_in);
    std::cout.rdbuf(old_out);
    if (!ok)
        return {false, std::to_string(s.error.line) + ": " + s.error.text};
    return {true, written ? output.str() : "write_case failed"};
}

// Serves a text at most `piece` bytes a read, so that every number and every run of white
// space can be made to cross the reader's block boundaries while the text stays small.
class pieces : public std::streambuf {
public:
    pieces(std::string text, std::streamsize piece) : text_(std::move(text)), piece_(piece)
    {
        setg(text_.data(), text_.data(), text_.data());
    }

protected:
    std::streamsize xsgetn(char* s, std::streamsize n) override
    {
        std::streamsize len = std::min({n, piece_, static_cast<std::streamsize>(text_.size() - pos_)});
        std::copy_n(text_.data() + pos_, len, s);
        pos_ += static_cast<std::size_t>(len);
        return len;
    }
    int_type underflow() override { return traits_type::eof(); }

private:
    std::string text_;
    std::streamsize piece_;
    std::size_t pos_ = 0;
};

// An independent account of what casegen writes for one case: numbers read by formatted
// stream extraction, each followed by white space or the end of the input, the count and
// limit checked, values halved in a plain loop. An empty result means the case is rejected.
inline std::string reference_output(const std::string& input)
{
    std::istringstream in(input);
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
