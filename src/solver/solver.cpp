#include "solver.h"

#include <bit>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <iostream>

namespace {

// The case data lives for the whole run; each case overwrites what it reads.
std::int64_t n;
std::int64_t m;
std::int64_t a[capacity];

// Input and output go through the standard streams' buffers in blocks of this size.
constexpr std::streamsize block = 1 << 16;

// ---- Reading ---------------------------------------------------------------------------------

// One spare byte holds a NUL after the data, so the scanning loops stop at the block's end
// without a bounds check; `p == end` tells that stop apart from a NUL in the file.
char in_buf[block + 1];
char* p;
char* end;
std::streambuf* src;
bool at_eof;
long line;      // the line `p` is on
char last_byte; // the byte before in_buf[0], once a block has been consumed

// Where the current number began, and what earlier blocks held of it: for messages only.
constexpr long token_shown = 24;
const char* token_start;
char token_head[token_shown];
long token_kept;   // bytes in token_head
long token_before; // bytes of the token in earlier blocks, all counted

bool is_space(char c) { return c == ' ' || static_cast<unsigned char>(c - '\t') < 5; }
bool is_digit(char c) { return static_cast<unsigned char>(c - '0') < 10; }

void keep_token_part(const char* from, const char* to)
{
    while (from < to && token_kept < token_shown)
        token_head[token_kept++] = *from++;
}

// Loads the next block; false at the end of the file (or on a read error).
bool refill()
{
    if (at_eof)
        return false;
    if (end > in_buf)
        last_byte = end[-1];
    if (token_start) {
        keep_token_part(token_start, end);
        token_before += end - token_start;
        token_start = in_buf;
    }
    std::streamsize got = src->sgetn(in_buf, block);
    if (got <= 0) {
        at_eof = true;
        got = 0;
    }
    p = in_buf;
    end = in_buf + got;
    *end = '\0';
    return got > 0;
}

// The line to blame at the end of the file: a final line end does not open a new line.
long eof_line()
{
    char before = p > in_buf ? p[-1] : last_byte;
    return before == '\n' && line > 1 ? line - 1 : line;
}

enum class got { number, eof, junk, too_big };

// Reads one number as formatted extraction of a signed 64-bit integer does (white space,
// an optional sign, decimal digits) and requires white space or the end of the file after it.
got read_number(std::int64_t& out)
{
    for (;;) {
        while (is_space(*p))
            line += *p++ == '\n';
        if (p != end)
            break;
        if (!refill())
            return got::eof;
    }
    token_start = p;
    token_kept = token_before = 0;
    bool negative = *p == '-';
    if (*p == '-' || *p == '+')
        ++p;
    std::uint64_t v = 0;
    int significant = 0; // digits from the first non-zero one; 20 or more cannot fit
    bool any = false;
    for (;;) {
        const char* digits = p;
        while (is_digit(*p)) {
            v = v * 10 + static_cast<unsigned>(*p++ - '0');
            significant += v != 0;
        }
        any = any || p != digits;
        if (p != end || !refill())
            break;
    }
    if (!any || (p != end && !is_space(*p)))
        return got::junk;
    const std::uint64_t limit = std::uint64_t{1} << 63; // |INT64_MIN|
    if (significant > 19 || v > limit - !negative)
        return got::too_big;
    out = negative ? static_cast<std::int64_t>(0 - v) : static_cast<std::int64_t>(v);
    return got::number;
}

long token_length() { return token_before + (p - token_start); }

// Quotes the offending token, as far as `token_shown` bytes, with unprintable bytes escaped.
void describe_token(fault& f, const char* what)
{
    for (;;) { // find the token's end, or enough of it
        while (p != end && !is_space(*p) && token_length() <= token_shown)
            ++p;
        if (p != end || token_length() > token_shown || !refill())
            break;
    }
    bool cut = token_length() > token_shown;
    keep_token_part(token_start, p);
    char shown[4 * token_shown + 1];
    std::size_t len = 0;
    for (long i = 0; i < token_kept; ++i) {
        auto c = static_cast<unsigned char>(token_head[i]);
        if (c > ' ' && c < 0x7f && c != '"' && c != '\\')
            shown[len++] = static_cast<char>(c);
        else
            len += static_cast<std::size_t>(std::snprintf(shown + len, sizeof shown - len, "\\x%02x", c));
    }
    shown[len] = '\0';
    std::snprintf(f.text, sizeof f.text, "\"%s%s\" %s", shown, cut ? "..." : "", what);
}

void start_reading(std::streambuf* from)
{
    src = from;
    at_eof = false;
    p = end = in_buf;
    *end = '\0';
    line = 1;
    last_byte = '\0';
    token_start = nullptr;
}

// Describes a number that could not be read; `missing` names what the end of the file cut off.
void reject(got r, fault& f, const char* missing)
{
    if (r == got::eof) {
        f.line = eof_line();
        std::snprintf(f.text, sizeof f.text, "the file ends %s", missing);
    } else {
        f.line = line;
        describe_token(f, r == got::junk ? "is not a number" : "does not fit a signed 64-bit integer");
    }
}

// The number of halvings that bring `v` to `m` or below, for `m` >= 0, without looping:
// shifting by the difference of bit widths leaves `v` with the width of `m`, one short when
// that is still above `m`.
int halvings(std::int64_t v, std::int64_t lim)
{
    if (v <= lim)
        return 0;
    int k = static_cast<int>(std::bit_width(static_cast<std::uint64_t>(v)) -
                             std::bit_width(static_cast<std::uint64_t>(lim)));
    return k + ((v >> k) > lim);
}

// ---- Writing ---------------------------------------------------------------------------------

char out_buf[block];
constexpr int widest = 20; // "-9223372036854775808"

// Hands [out_buf, q) to std::cout's buffer; a short write marks the stream bad.
void drain(char* q)
{
    std::streamsize len = q - out_buf;
    if (len > 0 && std::cout.rdbuf()->sputn(out_buf, len) != len)
        std::cout.setstate(std::ios::badbit);
}

} // namespace

solved solve_case()
{
    solved r{0, {0, {}}};
    fault& f = r.error;
    start_reading(std::cin.rdbuf());
    if (got g = read_number(n); g != got::number) {
        reject(g, f, "before the count n");
        return r;
    }
    if (n > capacity) {
        f.line = line;
        std::snprintf(f.text, sizeof f.text, "n = %lld is above the limit %lld", static_cast<long long>(n),
                      static_cast<long long>(capacity));
        return r;
    }
    if (got g = read_number(m); g != got::number) {
        reject(g, f, "before the limit m");
        return r;
    }
    if (m < 0) {
        f.line = line;
        std::snprintf(f.text, sizeof f.text, "m = %lld is negative", static_cast<long long>(m));
        return r;
    }
    for (int i = 0; i < n; ++i) {
        std::int64_t v;
        if (got g = read_number(v); g != got::number) {
            char missing[64];
            std::snprintf(missing, sizeof missing, "after %d of %lld values", i, static_cast<long long>(n));
            reject(g, f, missing);
            return r;
        }
        int k = halvings(v, m);
        a[i] = v >> k;
        r.ans += k;
    }
    return r;
}

bool write_case(std::int64_t ans)
{
    char* q = std::to_chars(out_buf, out_buf + widest, ans).ptr;
    *q++ = '\n';
    drain(q);
    if (!std::cout.flush())
        return false;
    q = out_buf;
    for (int i = 0; i < n; ++i) {
        if (out_buf + block - q < widest + 2) {
            drain(q);
            q = out_buf;
            if (!std::cout)
                return false;
        }
        q = std::to_chars(q, q + widest, a[i]).ptr;
        *q++ = ' ';
    }
    *q++ = '\n';
    drain(q);
    return static_cast<bool>(std::cout.flush());
}
