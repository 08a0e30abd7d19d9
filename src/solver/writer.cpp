// The number writer. A value is split into parts of at most eight digits with 32-bit products
// only (a 64-bit division would be a library subroutine on 32-bit x86), and each part becomes
// its eight digits in one word.
#include "writer.h"

#include <bit>
#include <cstring>

#include "platform/text.h"

namespace {

// Room that one number and what follows it need: the widest number ("-9223372036854775808"),
// then the word store's spare bytes, and a blank and a line end fit in those.
constexpr std::ptrdiff_t room = 20 + 8;
constexpr std::uint32_t e8 = 100000000;

// Digits are made on every lane of a word at once (the first digit in the lowest byte): a
// division by 100 or 10 of a small lane is a multiply and a shift.

// v < 10^8 as four numbers below 100, one in each 16-bit lane.
std::uint64_t quarters_of_eight(std::uint32_t v)
{
    std::uint64_t halves = v / 10000 | std::uint64_t{v % 10000} << 32; // four digits a 32-bit lane
    std::uint64_t high = (halves * 10486 >> 20) & 0x0000007f0000007f; // each lane / 100
    return (halves << 16) - high * ((100 << 16) - 1);                  // high | (halves - high * 100) << 16
}

// The two digits of every lane, as bytes.
std::uint64_t digits_of_quarters(std::uint64_t quarters)
{
    std::uint64_t tens = (quarters * 103 >> 10) & 0x000f000f000f000f; // each lane / 10
    return ((quarters << 8) - tens * ((10 << 8) - 1)) | 0x3030303030303030; // tens | (quarters - tens * 10) << 8
}

// Every store is a whole word: bytes past the number's end are written over by what follows.
char* put_word(char* q, std::uint64_t word, int len)
{
    std::memcpy(q, &word, sizeof word);
    return q + len;
}

char* put_eight(char* q, std::uint32_t v) { return put_word(q, digits_of_quarters(quarters_of_eight(v)), 8); }

// v < 10^8 without padding: the padded digits moved down past their leading zeros (one digit
// stays for 0).
char* put_leading(char* q, std::uint32_t v)
{
    std::uint64_t word = digits_of_quarters(quarters_of_eight(v));
    int zeros = std::countr_zero((word ^ 0x3030303030303030) | std::uint64_t{1} << 56) / 8;
    return put_word(q, word >> (8 * zeros), 8 - zeros);
}

// The high half of the 128-bit product, from four 32-bit products.
std::uint64_t mul_high(std::uint64_t a, std::uint64_t b)
{
    std::uint64_t a0 = a & 0xffffffff, a1 = a >> 32, b0 = b & 0xffffffff, b1 = b >> 32;
    std::uint64_t p00 = a0 * b0, p01 = a0 * b1, p10 = a1 * b0, p11 = a1 * b1;
    std::uint64_t middle = (p00 >> 32) + (p10 & 0xffffffff) + p01; // cannot overflow
    return p11 + (p10 >> 32) + (middle >> 32);
}

// v / 10^8 for every 64-bit v: the product with ceil(2^90 / 10^8), shifted down by 90.
std::uint64_t div_e8(std::uint64_t v) { return mul_high(v, 0xabcc77118461cefd) >> 26; }

char* put_digits(char* q, std::int64_t value)
{
    std::uint64_t v = static_cast<std::uint64_t>(value);
    if (value < 0) {
        *q++ = '-';
        v = 0 - v;
    }
    if (v < e8)
        return put_leading(q, static_cast<std::uint32_t>(v));
    std::uint64_t top = div_e8(v); // below 2^38
    std::uint32_t low = static_cast<std::uint32_t>(v) - static_cast<std::uint32_t>(top) * e8; // exact mod 2^32
    if (top < e8) {
        q = put_leading(q, static_cast<std::uint32_t>(top));
    } else {
        std::uint32_t head = static_cast<std::uint32_t>(top >> 8) / 390625; // top / 10^8, as 10^8 = 2^8 * 390625
        q = put_leading(q, head);
        q = put_eight(q, static_cast<std::uint32_t>(top) - head * e8);
    }
    return put_eight(q, low);
}

} // namespace

void start_writing(writer& w, byte_sink dst)
{
    w.dst = dst;
    w.q = w.buf;
}

void put_number(writer& w, std::int64_t value) { w.q = put_digits(w.q, value); }

bool put_numbers(writer& w, const std::int64_t* values, std::int64_t count, char after)
{
    const std::int64_t* end = values + count;
    while (values < end) {
        // As many as surely fit before the block must be drained.
        std::int64_t fit = (w.buf + write_block - w.q) / room - 1;
        if (fit <= 0) {
            if (!drain(w))
                return false;
            continue;
        }
        const std::int64_t* stop = end - values > fit ? values + fit : end;
        char* q = w.q;
        for (; values < stop; ++values) {
            q = put_digits(q, *values);
            *q++ = after;
        }
        w.q = q;
    }
    return true;
}

void put_line_end(writer& w)
{
    std::memcpy(w.q, line_end, sizeof line_end - 1);
    w.q += sizeof line_end - 1;
}

bool drain(writer& w)
{
    auto len = static_cast<std::size_t>(w.q - w.buf);
    w.q = w.buf;
    return w.dst.write(w.dst.context, w.buf, len);
}
