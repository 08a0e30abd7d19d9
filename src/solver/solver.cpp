#include "solver.h"

#include <array>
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

// Input and output go through the standard streams' buffers in blocks of this size: large
// enough that the calls cost little, small enough to stay well within the memory budget.
constexpr std::streamsize block = 1 << 18;

// ---- Reading ---------------------------------------------------------------------------------

// Spare bytes hold NULs after the data, so the scanning loops stop at the block's end without
// a bounds check (`p == end` tells that stop apart from a NUL in the file), and eight bytes can
// be loaded at once anywhere in the data.
constexpr int pad = 8;
char in_buf[block + pad];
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
    std::memset(end, 0, pad);
    return got > 0;
}

// The line to blame at the end of the file: a final line end does not open a new line.
long eof_line()
{
    char before = p > in_buf ? p[-1] : last_byte;
    return before == '\n' && line > 1 ? line - 1 : line;
}

// Eight digits at a time: the digit loop's chain of multiplications by 10 is most of the time
// spent reading. The eight bytes at `s` are taken as one little-endian word.
std::uint64_t load8(const char* s)
{
    std::uint64_t x;
    std::memcpy(&x, s, sizeof x);
    return x;
}

static_assert(std::endian::native == std::endian::little, "the eight-digit reading assumes little-endian words");

bool eight_digits(std::uint64_t x)
{
    constexpr std::uint64_t high = 0xf0f0f0f0f0f0f0f0;
    constexpr std::uint64_t zeros = 0x3030303030303030;
    return (x & high) == zeros && ((x + 0x0606060606060606) & high) == zeros;
}

std::uint64_t value_of_eight(std::uint64_t x)
{
    x -= 0x3030303030303030;
    x = x * 10 + (x >> 8); // each even byte: two digits
    constexpr std::uint64_t pairs = 0x000000ff000000ff;
    return ((x & pairs) * (100 + (1000000ULL << 32)) + ((x >> 16) & pairs) * (1 + (10000ULL << 32))) >> 32;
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
    long significant = 0; // digits from the first non-zero one; 20 or more cannot fit
    bool any = false;
    for (;;) { // once per block the number spans
        const char* digits = p;
        if (significant == 0)
            while (*p == '0')
                ++p;
        const char* first = p;
        for (std::uint64_t x; eight_digits(x = load8(p)); p += 8)
            v = v * 100000000 + value_of_eight(x);
        while (is_digit(*p))
            v = v * 10 + static_cast<unsigned>(*p++ - '0');
        significant += p - first;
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
    std::memset(end, 0, pad);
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

// Numbers are written in groups of eight digits that do not wait on each other: the single
// chain of divisions by 100 in std::to_chars is most of the time spent writing long values.
constexpr auto digit_pairs = [] {
    std::array<char, 200> t{};
    for (int i = 0; i < 100; ++i) {
        t[static_cast<std::size_t>(2 * i)] = static_cast<char>('0' + i / 10);
        t[static_cast<std::size_t>(2 * i + 1)] = static_cast<char>('0' + i % 10);
    }
    return t;
}();

char* put_pair(char* q, std::uint32_t v) // v < 100
{
    std::memcpy(q, &digit_pairs[2 * v], 2);
    return q + 2;
}

char* put_eight(char* q, std::uint32_t v) // v < 10^8, zero-padded
{
    std::uint32_t high = v / 10000;
    std::uint32_t low = v % 10000;
    q = put_pair(q, high / 100);
    q = put_pair(q, high % 100);
    q = put_pair(q, low / 100);
    return put_pair(q, low % 100);
}

// Writes `value` as std::to_chars does: decimal, a "-" for a negative value, no padding.
char* put_number(char* q, std::int64_t value)
{
    constexpr std::uint64_t e8 = 100000000;
    std::uint64_t v = static_cast<std::uint64_t>(value);
    if (value < 0) {
        *q++ = '-';
        v = 0 - v;
    }
    if (v < e8)
        return std::to_chars(q, q + 8, static_cast<std::uint32_t>(v)).ptr;
    std::uint64_t top = v / e8;
    if (top < e8) {
        q = std::to_chars(q, q + 8, static_cast<std::uint32_t>(top)).ptr;
    } else {
        q = std::to_chars(q, q + 4, static_cast<std::uint32_t>(top / e8)).ptr;
        q = put_eight(q, static_cast<std::uint32_t>(top % e8));
    }
    return put_eight(q, static_cast<std::uint32_t>(v % e8));
}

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
    char* q = put_number(out_buf, ans);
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
        q = put_number(q, a[i]);
        *q++ = ' ';
    }
    *q++ = '\n';
    drain(q);
    return static_cast<bool>(std::cout.flush());
}
