// An independent account of what casegen writes for one case: numbers read by formatted
// stream extraction, each followed by white space or the end of the input, the count and
// limit checked, values halved in a plain loop. An empty result means the case is rejected.
#pragma once

#include <cctype>
#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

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
