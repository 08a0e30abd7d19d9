// The number reader's slow side: refilling the block, the general path of the grammar (signs,
// long runs of zeros, numbers across blocks) and the messages for every fault.
#include "reader.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "platform/text.h"

namespace casegen {

namespace {

bool is_digit(char c) { return static_cast<unsigned char>(c - '0') < 10; }

void keep_token_part(reader& r, const char* from, const char* to)
{
    while (from < to && r.token_kept < token_shown)
        r.token_head[r.token_kept++] = *from++;
}

// The data ends at `end`, followed by the NUL pad.
void end_data(reader& r, char* end)
{
    r.end = end;
    std::memset(end, 0, read_pad);
}

// Where the platform's text mode ends a file at a Ctrl-Z byte, the data ends at the first one.
// Only the slow paths look for it: the plain path stops at it as at any byte it does not take.
bool at_ctrl_z(reader& r)
{
    if (!ctrl_z_ends_text || *r.at.p != '\x1a')
        return false;
    end_data(r, r.at.p);
    r.at_eof = true;
    return true;
}

// Loads the next block; false at the end of the file or on a read error, which then ends the data
// as the end would, and is kept for the case to report.
bool refill(reader& r)
{
    if (r.at_eof)
        return false;
    if (r.end > r.buf)
        r.last_byte = r.end[-1];
    if (r.token_start) {
        keep_token_part(r, r.token_start, r.end);
        r.token_before += r.end - r.token_start;
        r.token_start = r.buf;
    }
    std::ptrdiff_t got = r.src.read(r.src.context, r.buf, read_block);
    if (got < 0) {
        r.read_error = errno != 0 ? errno : EIO;
        got = 0;
    }
    r.at_eof = got == 0;
    r.at.p = r.buf;
    end_data(r, r.buf + got);
    return got > 0;
}

// The general path: a sign, any number of leading zeros, a number across blocks, every fault.
got read_general(reader& r, std::int64_t& out)
{
    r.token_start = r.at.p;
    r.token_kept = r.token_before = 0;
    bool negative = *r.at.p == '-';
    if (*r.at.p == '-' || *r.at.p == '+')
        ++r.at.p;
    std::uint64_t v = 0;
    std::ptrdiff_t significant = 0; // digits from the first non-zero one; 20 or more cannot fit
    bool any = false;
    for (;;) { // once per block the number spans
        const char* digits = r.at.p;
        if (significant == 0)
            while (*r.at.p == '0')
                ++r.at.p;
        const char* first = r.at.p;
        for (std::uint64_t d; non_digits(d = load_digits(r.at.p)) == 0; r.at.p += 8)
            v = v * 100000000 + value_of_eight(d);
        while (is_digit(*r.at.p))
            v = v * 10 + static_cast<unsigned>(*r.at.p++ - '0');
        significant += r.at.p - first;
        any = any || r.at.p != digits;
        at_ctrl_z(r);
        if (r.at.p != r.end || !refill(r))
            break;
    }
    if (!any || (r.at.p != r.end && !is_space(*r.at.p)))
        return got::junk;
    const std::uint64_t limit = std::uint64_t{1} << 63; // |INT64_MIN|
    if (significant > 19 || v > limit - !negative)
        return got::too_big;
    out = negative ? static_cast<std::int64_t>(0 - v) : static_cast<std::int64_t>(v);
    return got::number;
}

std::ptrdiff_t token_length(const reader& r) { return r.token_before + (r.at.p - r.token_start); }

// Quotes the offending token, as far as `token_shown` bytes, with unprintable bytes escaped.
void describe_token(reader& r, fault& f, const char* what)
{
    for (;;) { // find the token's end, or enough of it
        while (r.at.p != r.end && !is_space(*r.at.p) && token_length(r) <= token_shown && !at_ctrl_z(r))
            ++r.at.p;
        if (r.at.p != r.end || token_length(r) > token_shown || !refill(r))
            break;
    }
    bool cut = token_length(r) > token_shown;
    keep_token_part(r, r.token_start, r.at.p);
    char shown[4 * token_shown + 1];
    std::size_t len = 0;
    for (std::ptrdiff_t i = 0; i < r.token_kept; ++i) {
        auto c = static_cast<unsigned char>(r.token_head[i]);
        if (c > ' ' && c < 0x7f && c != '"' && c != '\\')
            shown[len++] = static_cast<char>(c);
        else
            len += static_cast<std::size_t>(std::snprintf(shown + len, sizeof shown - len, "\\x%02x", c));
    }
    shown[len] = '\0';
    std::snprintf(f.text, sizeof f.text, "\"%s%s\" %s", shown, cut ? "..." : "", what);
}

} // namespace

void start_reading(reader& r, byte_source src)
{
    r.src = src;
    r.buf = r.space + read_front;
    r.at_eof = false;
    r.read_error = 0;
    r.at.p = r.buf;
    end_data(r, r.buf);
    r.at.line = 1;
    r.last_byte = '\0';
    r.token_start = nullptr;
}

long line_before(const reader& r)
{
    char before = r.at.p > r.buf ? r.at.p[-1] : r.last_byte;
    return r.at.line - (before == '\n');
}

got read_rest(reader& r, std::int64_t& out)
{
    for (;;) {
        while (is_space(*r.at.p))
            r.at.line += *r.at.p++ == '\n';
        if (r.at.p != r.end && !at_ctrl_z(r))
            break;
        if (!refill(r))
            return got::eof;
    }
    if (read_plain(r.at, out))
        return got::number;
    return read_general(r, out);
}

void reject(reader& r, got why, const char* missing, fault& f)
{
    if (why == got::eof) {
        f.line = line_before(r);
        std::snprintf(f.text, sizeof f.text, "the file ends %s", missing);
    } else {
        f.line = r.at.line;
        describe_token(r, f, why == got::junk ? "is not a number" : "does not fit a signed 64-bit integer");
    }
}

void count_above_capacity(const reader& r, std::int64_t n, fault& f)
{
    f.line = line_before(r);
    std::snprintf(f.text, sizeof f.text, "n = %lld is above the limit %lld", static_cast<long long>(n),
                  static_cast<long long>(capacity));
}

void negative_limit(const reader& r, std::int64_t m, fault& f)
{
    f.line = line_before(r);
    std::snprintf(f.text, sizeof f.text, "m = %lld is negative", static_cast<long long>(m));
}

void values_missing(reader& r, got why, int read, int count, fault& f)
{
    char missing[64];
    std::snprintf(missing, sizeof missing, "after %d of %d values", read, count);
    reject(r, why, missing, f);
}

} // namespace casegen
