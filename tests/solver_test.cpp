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

INSTANTIATE_TEST_SUITE_P(
    Cases, Solves,
    testing::Values(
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
        example{"AfterLastValueIgnored", "2 100\n1 2 3 junk 99999999999999999999999 -\n", "0\n1 2 \n"}),
    [](const auto& info) { return info.param.name; });

INSTANTIATE_TEST_SUITE_P(
    Cases, Rejects,
    testing::Values(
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
        example{"NegativeLimit", "1\n-1\n5\n", "2: m = -1 is negative"}),
    [](const auto& info) { return info.param.name; });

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
        EXPECT_EQ(run(input).text, reference_output(input)) << "m = " << lim;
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
        EXPECT_EQ(r.text, reference_output(input));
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
        EXPECT_EQ(r.text, reference_output(input));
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
        std::string expected = reference_output(input);
        outcome whole = run(input);
        ASSERT_EQ(whole.ok, !expected.empty()) << input << "\n" << whole.text;
        if (whole.ok) {
            ASSERT_EQ(whole.text, expected) << input;
        }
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
// two values at a time; the widest tier writes four at a time. Each with every count mod 4.
TEST(Writing, SpellsLinesOfEveryKind)
{
    for (std::int64_t top : {(std::int64_t{1} << 26) - 1, (std::int64_t{1} << 53) - 1, std::numeric_limits<std::int64_t>::max()}) {
        std::vector<std::int64_t> values{top};
        for (std::int64_t v : number_values())
            if (v >= 0 && v < top)
                values.push_back(v);
        for (int round = 0; round < 4; ++round, values.pop_back()) {
            written_back w = number_case(values);
            EXPECT_EQ(run(w.input).text, w.output) << values.size() << " values up to " << top;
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

    static std::size_t read(void* context, char* buf, std::size_t size)
    {
        auto& j = *static_cast<endless_junk*>(context);
        if (std::size_t len = pieces::read(&j.head, buf, size))
            return len;
        std::fill_n(buf, size, 'j');
        j.served += size;
        return size;
    }
};

TEST(Reading, StopsAfterTheLastValue)
{
    endless_junk input{{"3 0\n8 8 8 "}};
    EXPECT_EQ(solve({endless_junk::read, &input}).text, "12\n0 0 0 \n");
    EXPECT_LT(input.served, std::size_t{1} << 20);
}

} // namespace

// The tables run on the tier that --tier=NAME names (words, sse2, avx2), by default the widest that
// this CPU runs. A tier that this build or CPU lacks is reported as skipped (exit 77), not run on
// another tier in its name.
int main(int argc, char** argv)
{
    testing::InitGoogleTest(&argc, argv);
    const char* names[] = {"words", "sse2", "avx2"};
    tier want = tier::avx2;
    const char* named = nullptr;
    for (int i = 1; i < argc; ++i)
        for (int t = 0; t < 3; ++t)
            if (std::string(argv[i]) == std::string("--tier=") + names[t]) {
                want = static_cast<tier>(t);
                named = names[t];
            }
    if (use_widest_tier(want) != want && named && !GTEST_FLAG_GET(list_tests)) {
        std::cout << "skipped: the " << named << " tier is not in this build or not run by this CPU\n";
        return 77;
    }
    return RUN_ALL_TESTS();
}
