// The case solver on inputs given as strings: results, the number grammar, rejections with
// their lines, and reading across block boundaries.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <iostream>
#include <limits>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "harness.h"
#include "number_values.h"
#include "solver/tiers.h"
#include "solver/writer.h"
#include "tier_in_use.h"

namespace {

outcome run(const std::string& input) { return solve(pieces{input}); }

struct example {
    const char* name;
    std::string input;
    std::string output;
};

void PrintTo(const example& e, std::ostream* os) { *os << e.name; }

// The case read whole, then in pieces of every small size: each number, run of white space and
// bad token then crosses block boundaries at every offset, and the outcome must not change.
void expect_outcome(const example& e, bool ok)
{
    outcome r = run(e.input);
    EXPECT_EQ(r.ok, ok);
    EXPECT_EQ(r.text, e.output);
    for (std::size_t piece : {1u, 2u, 3u, 5u, 7u, 8u, 9u, 16u, 17u})
        EXPECT_EQ(solve(pieces{e.input, piece}).text, e.output) << "in pieces of " << piece;
}

class Solves : public testing::TestWithParam<example> {};
class Rejects : public testing::TestWithParam<example> {};

TEST_P(Solves, WritesTotalAndValues) { expect_outcome(GetParam(), true); }
TEST_P(Rejects, SaysWhereAndWhy) { expect_outcome(GetParam(), false); }

const example solves[] = {
    example{"ProblemExample", "3 5\n20 7 3\n", "3\n5 3 3 \n"},
    example{"ZeroLimit", "1 0\n8\n", "4\n0 \n"},
    example{"NoValues", "0 7\n", "0\n\n"},
    example{"NegativeCount", "-3 7\n1 2 3\n", "0\n\n"},
    example{"MostNegativeCount", "-9223372036854775808 7\n", "0\n\n"},
    example{"LargestValue", "1 0\n9223372036854775807\n", "63\n0 \n"},
    example{"AtOrBelowLimit", "5 10\n10 9 0 -5 -9223372036854775808\n", "0\n10 9 0 -5 -9223372036854775808 \n"},
    example{"LargestLimit", "2 9223372036854775807\n9223372036854775807 1\n", "0\n9223372036854775807 1 \n"},
    example{"AnyLayout", "3\n\n2\n5\n\n\n6 7\n", "5\n2 1 1 \n"},
    example{"AllSixSpaces", " \t3\v2\f\r\n5\t6\v\f7\r", "5\n2 1 1 \n"},
    example{"CrlfLines", "2 3\r\n16\r\n7\r\n", "4\n2 3 \n"},
    example{"LastDigitEndsFile", "2 1\n4 5", "4\n1 1 \n"},
    example{"SignsAndZeros", "+2 -0\n+0000000000000000000000000008 -000\n", "4\n0 0 \n"},
    example{"LongestNumbers", "2 0\n-9223372036854775808 +00009223372036854775807\n", "63\n-9223372036854775808 0 \n"},
    example{"AfterLastValueIgnored", "2 100\n1 2 3 junk 99999999999999999999999 -\n", "0\n1 2 \n"},
};

// A bad token is quoted whole up to 24 bytes, then cut.
const std::string letters = "abcdefghijklmnopqrstuvwxyz";
const std::string nines(25, '9');

const example rejects[] = {
    example{"EmptyFile", "", "1: the file ends before the count n"},
    example{"OnlySpace", "\n\n  \n", "3: the file ends before the count n"},
    example{"NoLimit", "4\n", "1: the file ends before the limit m"},
    example{"ShortWithLineEnd", "5 0\n1 2\n3\n", "3: the file ends after 3 of 5 values"},
    example{"ShortWithoutLineEnd", "5 0\n1 2\n3", "3: the file ends after 3 of 5 values"},
    example{"ShortCrlf", "2 0\r\n1\r\n", "2: the file ends after 1 of 2 values"},
    example{"LetterInNumber", "3 0\n1 12x4 5\n", "2: \"12x4\" is not a number"},
    example{"Hex", "1 0\n0x10\n", "2: \"0x10\" is not a number"},
    example{"Exponent", "1e5 0\n", "1: \"1e5\" is not a number"},
    example{"Comma", "2 0\n1,2\n", "2: \"1,2\" is not a number"},
    example{"ColonAfterDigit", "1 0\n1:\n", "2: \"1:\" is not a number"}, // ':' is the byte after '9'
    example{"SlashAfterDigit", "1 0\n1/\n", "2: \"1/\" is not a number"}, // '/' is the byte before '0'
    example{"TwentyPlainDigits", "1 0\n20000000000000000000\n",
            "2: \"20000000000000000000\" does not fit a signed 64-bit integer"},
    example{"TwoToThe64", "1 0\n18446744073709551616\n",
            "2: \"18446744073709551616\" does not fit a signed 64-bit integer"},
    example{"LoneSign", "1 0\n-\n", "2: \"-\" is not a number"},
    example{"SignAtEnd", "1 0\n+", "2: \"+\" is not a number"},
    example{"TwoSigns", "1 0\n+-5\n", "2: \"+-5\" is not a number"},
    example{"JunkEndsLastValue", "1 0\n5x", "2: \"5x\" is not a number"},
    example{"Unprintable", "1 0\n7\x01\"\\\n", "2: \"7\\x01\\x22\\x5c\" is not a number"},
    example{"NulByte", std::string("1 0\n\0", 5), "2: \"\\x00\" is not a number"},
    example{"LongJunkCut", "1 0\n" + std::string(1000, 'z'), "2: \"zzzzzzzzzzzzzzzzzzzzzzzz...\" is not a number"},
    example{"AboveLargest", "1 0\n9223372036854775808\n", "2: \"9223372036854775808\" does not fit a signed 64-bit integer"},
    example{"BelowSmallest", "1 -9223372036854775809\n", "1: \"-9223372036854775809\" does not fit a signed 64-bit integer"},
    example{"TwentyDigits", "1 0\n00099999999999999999999\n",
            "2: \"00099999999999999999999\" does not fit a signed 64-bit integer"},
    example{"CountAboveCapacity", "100011 0\n1\n", "1: n = 100011 is above the limit 100010"},
    example{"CountAboveCapacityAtLineEnd", "100011\n0\n1\n", "1: n = 100011 is above the limit 100010"},
    example{"NegativeLimit", "1\n-1\n5\n", "2: m = -1 is negative"},
    example{"JunkOf23Bytes", "1 0\n" + letters.substr(0, 23) + "\n", "2: \"" + letters.substr(0, 23) + "\" is not a number"},
    example{"JunkOf24Bytes", "1 0\n" + letters.substr(0, 24), "2: \"" + letters.substr(0, 24) + "\" is not a number"},
    example{"JunkOf25Bytes", "1 0\n" + letters.substr(0, 25) + " 7", "2: \"" + letters.substr(0, 24) + "...\" is not a number"},
    example{"DigitsOf24", "1 0\n" + nines.substr(1) + "\n",
            "2: \"" + nines.substr(1) + "\" does not fit a signed 64-bit integer"},
    example{"DigitsOf25", "1 0\n" + nines + "\n",
            "2: \"" + nines.substr(1) + "...\" does not fit a signed 64-bit integer"},
};

auto example_name = [](const auto& info) { return info.param.name; };
INSTANTIATE_TEST_SUITE_P(Cases, Solves, testing::ValuesIn(solves), example_name);
INSTANTIATE_TEST_SUITE_P(Cases, Rejects, testing::ValuesIn(rejects), example_name);

// Calls f(e, ok) for every example of both tables, `ok` where its case is written.
template <class F>
void for_every_example(F f)
{
    for (const example& e : solves)
        f(e, true);
    for (const example& e : rejects)
        f(e, false);
}

// The reference that the random tests and the fuzz target go by agrees with the tables.
TEST(Reference, AgreesWithTheTables)
{
    for_every_example([](const example& e, bool ok) { EXPECT_EQ(reference_outcome(e.input), (outcome{ok, e.output})) << e.name; });
}

// A read that fails is reported as such wherever it falls: before the first byte, in the count, in
// a value, after the last value's first digits, and in place of the end. From the byte on that no
// longer matters (the last value's end has been read), it cannot change the outcome.
TEST(ReadErrors, AreReportedWhereverTheyFall)
{
    for_every_example([](const example& e, bool) {
        reference_result ref = reference(e.input);
        for (std::size_t k = 0; k <= e.input.size(); ++k)
            for (std::size_t piece : {std::string::npos, std::size_t{1}, std::size_t{7}}) {
                outcome expected = k < ref.needed ? read_failure() : ref.result;
                ASSERT_EQ(solve(pieces{e.input, piece, k}), expected)
                    << e.name << ", failing at byte " << k << ", in pieces of " << piece;
            }
    });
}

// The bytes just outside '0' to '9' ('/' and ':') end no number: at every position of a number
// of every length a plain path takes, and after it, as the first, second or third value of a
// line, so that a tier that classifies several numbers at once meets them in each.
TEST(Reading, BytesBesideTheDigitsAreNoDigits)
{
    for (int len = 1; len <= 19; ++len)
        for (int at = 0; at <= len; ++at)
            for (char c : {'/', ':'})
                for (int before = 0; before < 3; ++before) {
                    std::string token = std::string(static_cast<std::size_t>(len), '7');
                    token.insert(static_cast<std::size_t>(at), 1, c);
                    std::string input = std::to_string(before + 1) + " 0\n";
                    for (int i = 0; i < before; ++i)
                        input += "123 ";
                    SCOPED_TRACE(token + " after " + std::to_string(before) + " values");
                    expect_outcome({"", input + token + "\n", "2: \"" + token + "\" is not a number"}, false);
                }
}

// A tier that reads numbers eight at a time from an index meets, in every lane of a group, in the
// numbers after the last group and as the first of the index, each shape that it must leave to
// the general path or reject: a run of plain numbers of one length, a line end after every
// fifth (so that a fault's line counts the groups' line ends), and one other token in it.
TEST(Reading, EachLaneOfAGroupMeetsEveryOtherShape)
{
    // Numbers of 20 digits whose value wraps below 2^63 (2^64 itself reads as 0) are caught by their
    // length alone.
    const char* others[] = {"100000000000000000000", "10000000000000000000", "18446744073709551616", "20000000000000000000",
                            "27670116110564327423", "9223372036854775808", "9223372036854775807",
                            "0000000000000000000000042", "-7", "+7", "7\t", "7\r", "7 ", "7:", "7\x1a", "0"};
    for (int len : {1, 8, 9, 16, 17, 19})
        for (const char* other : others)
            for (int at = 0; at < 30; ++at) {
                std::string input = "30 1000\n";
                for (int i = 0; i < 30; ++i) {
                    input += i == at ? std::string(other) : std::string(static_cast<std::size_t>(len), static_cast<char>('1' + i % 9));
                    input += i % 5 == 4 ? "\n" : " ";
                }
                SCOPED_TRACE(std::to_string(len) + " digits, \"" + other + "\" at " + std::to_string(at));
                EXPECT_EQ(run(input), reference_outcome(input));
            }
}

// A largest case (about 2 MB, eight blocks of the reader's) failing in its first block, at the
// edges of the second, in a later one, in its last value and in place of its end; whole blocks
// and pieces that end anywhere.
TEST(ReadErrors, AreReportedInEveryBlock)
{
    std::string input = "100010 1000\n";
    for (int i = 0; i < 100010; ++i)
        input += std::to_string(1234567890123456789 - 7919 * i) + (i % 10 == 9 ? "\n" : " ");
    input.back() = '7'; // the last value ends the file
    reference_result ref = reference(input);
    ASSERT_EQ(ref.needed, input.size() + 1);
    const std::size_t block = 1 << 18;
    for (std::size_t k : {std::size_t{0}, std::size_t{5}, block - 1, block, block + 1, 5 * block + 3, input.size() - 1,
                          input.size()})
        for (std::size_t piece : {std::string::npos, std::size_t{4099}})
            EXPECT_EQ(solve(pieces{input, piece, k}), read_failure()) << "failing at byte " << k << ", in pieces of " << piece;
    EXPECT_EQ(solve(pieces{input}), ref.result);
}

// A bad token quoted at a block's edge: 23, 24 and 25 bytes, starting from 26 bytes before the edge
// to on it.
TEST(Reading, QuotesTokensAcrossABlockEdge)
{
    const std::size_t block = 1 << 18;
    for (std::size_t len : {23u, 24u, 25u})
        for (const std::string& token : {letters.substr(0, len), std::string(len, '8'), "-" + std::string(len - 1, '0') + "x"})
            for (std::size_t before : {0u, 1u, 2u, 12u, 22u, 23u, 24u, 25u, 26u}) {
                std::string head = "2 0\n1";
                std::string input = head + std::string(block - before - head.size(), ' ') + token + "\n";
                EXPECT_EQ(solve(pieces{input}), reference_outcome(input)) << token << ", " << before << " bytes before the edge";
            }
}

// The halving count comes from bit widths; it must equal the plain loop for every width,
// on both sides of each power of two, against limits of every kind.
TEST(Halvings, MatchTheLoopForEveryBitWidth)
{
    // A run of non-negative values first (a tier may halve those several at a time), then each
    // width beside its negative.
    std::string values, beside;
    long count = 0;
    for (int k = 0; k < 63; ++k)
        for (std::int64_t d : {-1, 0, 1}) {
            std::int64_t v = (std::int64_t{1} << k) + d;
            values += std::to_string(v) + ' ';
            beside += std::to_string(v) + ' ' + std::to_string(-v) + ' ';
            count += 3;
        }
    values += beside;
    values += "9223372036854775807 -9223372036854775808";
    count += 2;
    for (std::int64_t lim : {0LL, 1LL, 2LL, 3LL, 5LL, 7LL, 8LL, 1000LL, 1023LL, 1024LL, 4611686018427387903LL,
                             4611686018427387904LL, 9223372036854775806LL, 9223372036854775807LL}) {
        std::string input = std::to_string(count) + ' ' + std::to_string(lim) + '\n' + values + '\n';
        EXPECT_EQ(run(input), reference_outcome(input)) << "m = " << lim;
    }
}

// Many cases of random layout and widths, several blocks long, so numbers and runs of white
// space straddle block boundaries at every offset.
TEST(Reading, AgreesWithStreamExtractionAcrossBlocks)
{
    std::mt19937_64 rng(7);
    const char* spaces[] = {" ", "\n", "\r\n", "\t", "  \v\f ", "\n\n\n"};
    for (int round = 0; round < 4; ++round) {
        long n = 20000 + round * 7919;
        std::string input = std::to_string(n) + "\n" + std::to_string(rng() % 1000000) + "\n";
        for (long i = 0; i < n; ++i) {
            std::uint64_t v = rng() >> (1 + rng() % 63);
            if (rng() % 4 == 0)
                input += rng() % 2 ? '+' : '-';
            input += std::string(static_cast<std::size_t>(rng() % 3), '0') + std::to_string(v) + spaces[rng() % 6];
        }
        outcome r = run(input);
        ASSERT_TRUE(r.ok) << r.text;
        EXPECT_EQ(r, reference_outcome(input));
    }
}

// Long runs of plain numbers, one white-space byte apart, of every length from 1 to 19 digits,
// broken now and then by what the plain path leaves to the general one: a sign, two white-space
// bytes, a run of leading zeros longer than a number (or than a block's chunk of it). So runs end
// at every offset of whatever a tier reads at a time, and start again after every kind of break.
TEST(Reading, AgreesWithStreamExtractionOnLongPlainRuns)
{
    std::mt19937_64 rng(19);
    auto pick = [&rng](std::size_t bound) { return static_cast<std::size_t>(rng() % bound); };
    const std::string spaces = " \t\n\v\f\r";
    for (int round = 0; round < 6; ++round) {
        long n = 30000 + round * 4999;
        std::string input = std::to_string(n) + " " + std::to_string(rng() >> pick(64)) + "\n";
        for (long i = 0; i < n; ++i) {
            switch (pick(400)) {
            case 0: input += "+-"[pick(2)]; break;
            case 1: input += spaces[pick(6)]; break;
            case 2: input += std::string(pick(2) ? 20 + pick(60) : 4100 + pick(200), '0'); break;
            default: break;
            }
            std::string digits = std::to_string(rng() >> (1 + pick(63)));
            input += digits.substr(pick(digits.size())) + spaces[pick(8) == 0 ? pick(6) : 0];
        }
        outcome r = run(input);
        ASSERT_TRUE(r.ok) << r.text;
        EXPECT_EQ(r, reference_outcome(input));
    }
}

// Thousands of small random cases against the independent reference, each read whole and again
// in pieces of a random size: numbers of every length (some too long to fit), signs, runs of
// leading zeros, all six white-space bytes, now and then a junk byte, a negative limit, or a
// count that the values fall short of.
TEST(Reading, AgreesWithTheReferenceOnRandomCases)
{
    std::mt19937_64 rng(12);
    auto pick = [&rng](std::size_t bound) { return static_cast<std::size_t>(rng() % bound); };
    const std::string spaces = " \t\n\v\f\r";
    const std::string junk("x+-./:\0\x1a\xff", 9); // "/" and ":" are the bytes next to the digits
    auto space = [&] {
        std::string s;
        for (std::size_t k = 1 + pick(3); k > 0; --k)
            s += spaces[pick(spaces.size())];
        return s;
    };
    auto number = [&](bool sign) {
        std::string t;
        if (sign && pick(4) == 0)
            t += "+-"[pick(2)];
        t += std::string(pick(6) == 0 ? pick(25) : 0, '0');
        std::size_t digits = pick(8) == 0 ? 1 + pick(21) : 1 + pick(19);
        t += static_cast<char>('1' + pick(9));
        while (--digits > 0)
            t += static_cast<char>('0' + pick(10));
        if (pick(150) == 0)
            t.insert(pick(t.size() + 1), 1, junk[pick(junk.size())]);
        return t;
    };
    int rejected = 0;
    for (int round = 0; round < 3000; ++round) {
        std::size_t n = pick(40);
        std::string input = (pick(2) ? space() : "") + std::to_string(n + (pick(40) == 0)) + space() +
                            (pick(30) == 0 ? "-" : "") + number(false);
        for (std::size_t i = 0; i < n; ++i)
            input += space() + number(true);
        if (pick(2))
            input += space();
        outcome whole = run(input);
        ASSERT_EQ(whole, reference_outcome(input)) << input;
        rejected += !whole.ok;
        std::size_t piece = 1 + pick(64);
        ASSERT_EQ(solve(pieces{input, piece}).text, whole.text) << input << "\nin pieces of " << piece;
    }
    EXPECT_GT(rejected, 300); // both outcomes are well represented
    EXPECT_LT(rejected, 2700);
}

// With the largest limit every value is written back as read: the writer's digits against
// std::to_chars for every length, both signs and the extremes.
TEST(Writing, SpellsNumbersAsToChars)
{
    written_back w = number_case();
    EXPECT_EQ(run(w.input).text, w.output);
}

// A line without negative values takes a path without the sign, one whose values are all below
// 2^53 another (no value of more than 16 digits), and one whose values are all below 2^26 another,
// four values at a time on SSE2, two on the other baselines; the wider tiers write four or eight
// at a time. Each with every count mod 8, its largest value at each kind's bound and at the digit
// counts next to it, that value first and last (where a tier that reads eight at a time reads it
// after its last full group).
TEST(Writing, SpellsLinesOfEveryKind)
{
    const std::int64_t e8 = 100000000, e16 = e8 * e8;
    for (std::int64_t top : {(std::int64_t{1} << 26) - 1, std::int64_t{1} << 26, e8 - 1, e8, (std::int64_t{1} << 53) - 1,
                             std::int64_t{1} << 53, e16 - 1, e16, std::numeric_limits<std::int64_t>::max()}) {
        std::vector<std::int64_t> rest;
        for (std::int64_t v : number_values())
            if (v >= 0 && v < top)
                rest.push_back(v);
        for (bool last : {false, true})
            for (std::ptrdiff_t dropped = 0; dropped < 8; ++dropped) {
                std::vector<std::int64_t> values(rest.begin(), rest.end() - dropped);
                values.insert(last ? values.end() : values.begin(), top);
                written_back w = number_case(values);
                EXPECT_EQ(run(w.input).text, w.output)
                    << values.size() << " values up to " << top << (last ? ", that one last" : ", that one first");
            }
    }
}

// More of the widest values than two writer blocks hold, read whole and in pieces: each block is
// filled to the brim, so a block's room for them must be that of the widest, both with a sign
// and without (a line of no negative value may take a writer of its own). Then lines of 8k + f of
// them for each f (a tier that writes eight at a time writes the first f apart), and of as many as
// fill a block of each writer to its last value (20 bytes each without a sign, 21 with one), with
// the line end after it: where a block's room is counted one value too many, the sanitizer builds
// see the overrun.
TEST(Writing, FillsBlocksWithTheWidestValues)
{
    for (const std::string widest : {"-9223372036854775808 ", "9223372036854775807 "}) {
        std::string values;
        for (int i = 0; i < 25000; ++i)
            values += widest;
        expect_outcome({"WidestValues", "25000 9223372036854775807\n" + values + "\n", "0\n" + values + "\n"}, true);
        const std::int64_t block = static_cast<std::int64_t>(casegen::write_block);
        std::vector<std::int64_t> counts{9, 10, 11, 12, 13, 14, 15, 25001, 25002, 25003, 25004, 25005, 25006, 25007};
        for (std::int64_t fill : {block / 21, block / 20})
            for (std::int64_t d = -16; d <= 16; ++d)
                counts.push_back(fill + d);
        for (std::int64_t count : counts) {
            std::string line;
            for (std::int64_t i = 0; i < count; ++i)
                line += widest;
            EXPECT_EQ(run(std::to_string(count) + " 9223372036854775807\n" + line + "\n").text, "0\n" + line + "\n")
                << count << " values of " << widest;
        }
    }
}

TEST(Reading, TokensLongerThanABlock)
{
    std::string zeros(300000, '0');
    std::string gap(300000, ' ');
    EXPECT_EQ(run("2 0\n" + zeros + "16" + gap + "-" + zeros + "\n").text, "5\n0 0 \n");
    EXPECT_EQ(run("1 0\n1" + zeros + "\n").text, "2: \"100000000000000000000000...\" does not fit a signed 64-bit integer");
}

TEST(Reading, FullCapacity)
{
    std::string input = "100010 1\n";
    for (int i = 0; i < 100010; ++i)
        input += "3\n";
    std::string expected = "100010\n";
    for (int i = 0; i < 100010; ++i)
        expected += "1 ";
    EXPECT_EQ(run(input).text, expected + "\n");
}

// A stream of junk without end after the last value: the case must finish without it.
struct endless_junk {
    pieces head;
    std::size_t served = 0; // bytes of junk

    static std::ptrdiff_t read(void* context, char* buf, std::size_t size)
    {
        auto& j = *static_cast<endless_junk*>(context);
        if (std::ptrdiff_t len = pieces::read(&j.head, buf, size))
            return len;
        std::fill_n(buf, size, 'j');
        j.served += size;
        return static_cast<std::ptrdiff_t>(size);
    }
};

TEST(Reading, StopsAfterTheLastValue)
{
    endless_junk input{{"3 0\n8 8 8 "}};
    EXPECT_EQ(solve({endless_junk::read, &input}).text, "12\n0 0 0 \n");
    EXPECT_LT(input.served, std::size_t{1} << 20);
}

} // namespace

// The tables run on the tier that --tier=NAME names (as the registry in solver/tiers.h names it),
// by default the widest that this CPU runs. A tier that this build or CPU lacks is reported as
// skipped (exit 77), not run on another tier in its name. --expect-tiers=A,B,... checks instead
// that the registry lists the tiers the build system expects, in that order.
int main(int argc, char** argv)
{
    testing::InitGoogleTest(&argc, argv);
    const char* named = nullptr;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        if (arg.starts_with("--tier="))
            named = argv[i] + 7;
        if (arg.starts_with("--expect-tiers=")) {
            std::string listed;
            for (int t = 0; t < tier_count; ++t)
                listed += std::string(t ? "," : "") + tier_registry[t]->name;
            if (listed == arg.substr(15))
                return 0;
            std::cout << "the registry lists the tiers " << listed << ", the build " << arg.substr(15) << "\n";
            return 1;
        }
    }
    tier_in_use = use_widest_tier(named);
    if (named && tier_in_use != named && !GTEST_FLAG_GET(list_tests)) {
        std::cout << "skipped: the " << named << " tier is not in this build or not run by this CPU\n";
        return 77;
    }
    return RUN_ALL_TESTS();
}
