#include "read_value.h"

#include "double_bits.h"
#include "print_double.h"
#include "reference.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <ostream>
#include <string>

namespace {

using pistfit::bits_of;
using pistfit::read_value;
using reference::exact_decimal;

const double kInf = std::numeric_limits<double>::infinity();
const double kMinSubnormal = std::numeric_limits<double>::denorm_min();

// Compares bit patterns, so that the sign of a zero counts.
#define EXPECT_SAME_DOUBLE(actual, expected)                                 \
	EXPECT_EQ(bits_of(actual), bits_of(expected))                         \
		<< "actual " << (actual) << ", expected " << (expected)

// Prints a text whole when short, and its length and ends when long.
void print_text(const std::string &text, std::ostream *os)
{
	if (text.size() <= 80)
		*os << '"' << text << '"';
	else
		*os << '"' << text.substr(0, 40) << "..." << text.substr(text.size() - 20) << "\" ("
		    << text.size() << " characters)";
}

struct ReadCase {
	const char *text;
	double expected;
};

void PrintTo(const ReadCase &c, std::ostream *os)
{
	print_text(c.text, os);
	*os << " reads as ";
	print_double(c.expected, os);
}

// What the grammar takes: sign, point, the four exponent letters, and where
// the number ends.
const ReadCase kGrammarCases[] = {
	{"3.5", 3.5},
	{".5", 0.5},
	{"5.", 5.0},
	{"-2", -2.0},
	{"+7", 7.0},
	{"1.5e-1", 0.15},
	{"1.5E-1", 0.15},
	{"1.5d-1", 0.15},
	{"1.5D-1", 0.15},
	{"2.5d1", 25.0},
	{"3e", 3.0},
	{"3e+", 3.0},
	{"3d-", 3.0},
	{"3ex", 3.0},
	{"4e5x", 4e5},
	{"4d5x", 4e5},
	{"76.2mm", 76.2},
	{"3,5", 3.0},
	{"1.2.3", 1.2},
	{" \t\n\v\f\r2", 2.0},
	{" -.25", -0.25},
};

// Texts without a number in front read as 0: no hexadecimal, no words.
const ReadCase kNoNumberCases[] = {
	{"0x1A", 0.0},
	{"inf", 0.0},
	{"infinity", 0.0},
	{"nan", 0.0},
	{"abc", 0.0},
	{".", 0.0},
	{"+", 0.0},
	{"-.", 0.0},
	{"e5", 0.0},
	{"", 0.0},
	{"- 3", 0.0},
};

// A zero keeps its sign, whatever its exponent.
const ReadCase kZeroCases[] = {
	{"0", 0.0},
	{"-0", -0.0},
	{"-0.000e9", -0.0},
	{"-0d-9", -0.0},
	{"0e9999999999999999999999999999999999999999", 0.0},
};

// The ends of the range: the largest finite value and the smallest
// subnormal, the halfway points beyond them, and exponents of any length.
const ReadCase kRangeCases[] = {
	{"1e400", kInf},
	{"-1e400", -kInf},
	{"1e-400", 0.0},
	{"-1e-400", -0.0},
	{"1.7976931348623157e308", DBL_MAX},
	{"1.7976931348623158e308", DBL_MAX},
	{"1.7976931348623159e308", kInf},
	{"2.2250738585072014e-308", DBL_MIN},
	{"2.2250738585072011e-308", 2.2250738585072011e-308},
	{"4.9406564584124654e-324", kMinSubnormal},
	{"2.4703282292062328e-324", kMinSubnormal},
	{"2.4703282292062327e-324", 0.0},
	{"-2.4703282292062327e-324", -0.0},
	{"1e-324", 0.0},
	{"1e0000000000000000000000000000000000000001", 10.0},
	{"1e9999999999999999999999999999999999999999", kInf},
	{"1e-9999999999999999999999999999999999999999", 0.0},
	{"-1e+9999999999999999999999999999999999999999", -kInf},
};

// The nearest double, a tie going to the even one.
const ReadCase kNearestCases[] = {
	{"0.1", 0.1},
	{"2.00005", 2.00005},
	{"0.79375", 0.79375},
	{"76.2", 76.2},
	{"0.003", 0.003},
	{"88.9", 88.9},
	{"1e23", 1e23},
	{"8.589973e9", 8.589973e9},
	{"9007199254740993", 9007199254740992.0},
	{"9007199254740995", 9007199254740996.0},
	{"0.30000000000000004", 0.30000000000000004},
	{"3.0030000000000001", 3.0030000000000001},
	{"123456789012345678901234567890", 123456789012345678901234567890.0},
	{"0.000000000000000000000000000000000000001e39", 1.0},
	{"100000000000000000000000000000000000000e-38", 1.0},
};

// The same kinds of numbers with a d or D exponent, which fast_float does
// not read as written: all but the shortest go through a copy of bounded
// size.
const ReadCase kExponentDCases[] = {
	{"7.62d1", 76.2},
	{"3.0030000000000001D0", 3.0030000000000001},
	{"9007199254740993d0", 9007199254740992.0},
	{"9007199254740995D0", 9007199254740996.0},
	{"1.7976931348623157d308", DBL_MAX},
	{"1.7976931348623159D308", kInf},
	{"2.4703282292062328d-324", kMinSubnormal},
	{"2.4703282292062327D-324", 0.0},
	{"-2.2250738585072011d-308", -2.2250738585072011e-308},
	{"123456789012345678901234567890d-29", 1.2345678901234568},
	{"0.000000000000000000000000000000000000001D39", 1.0},
	{"1d9999999999999999999999999999999999999999", kInf},
};

class ReadValueTable : public ::testing::TestWithParam<ReadCase> {};

TEST_P(ReadValueTable, ReadsTheNearestDouble)
{
	EXPECT_SAME_DOUBLE(read_value(GetParam().text), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Grammar, ReadValueTable, ::testing::ValuesIn(kGrammarCases));
INSTANTIATE_TEST_SUITE_P(NoNumber, ReadValueTable, ::testing::ValuesIn(kNoNumberCases));
INSTANTIATE_TEST_SUITE_P(Zeros, ReadValueTable, ::testing::ValuesIn(kZeroCases));
INSTANTIATE_TEST_SUITE_P(Range, ReadValueTable, ::testing::ValuesIn(kRangeCases));
INSTANTIATE_TEST_SUITE_P(Nearest, ReadValueTable, ::testing::ValuesIn(kNearestCases));
INSTANTIATE_TEST_SUITE_P(ExponentD, ReadValueTable, ::testing::ValuesIn(kExponentDCases));

// Where reading stops: the length of the text that read_value takes, which
// the page shows its users, and 0 when it finds no number.
struct ReadEndCase {
	const char *text;
	std::size_t length;
};

void PrintTo(const ReadEndCase &c, std::ostream *os)
{
	print_text(c.text, os);
	*os << " is read for " << c.length << " characters";
}

const ReadEndCase kReadEndCases[] = {
	{"76.2", 4},        {"76,2", 2},       {"2.5 thou", 3},   {"76.2mm", 4},
	{" \t-3", 4},       {"3 ", 1},         {"5.", 2},         {".5x", 2},
	{"4e", 1},          {"3e+", 1},        {"3d-", 1},        {"2.5d1", 5},
	{"1.5E-1in", 6},    {"1e999", 5},      {"0x1A", 1},       {"abc", 0},
	{"", 0},            {"+", 0},          {"-.", 0},         {"  .", 0},
	{"e5", 0},          {"- 3", 0},        {"inf", 0},        {"00012.50", 8},
};

class ReadValueEnd : public ::testing::TestWithParam<ReadEndCase> {};

TEST_P(ReadValueEnd, StopsAfterTheNumber)
{
	const char *end = nullptr;
	double value = read_value(GetParam().text, &end);
	ASSERT_NE(end, nullptr);
	EXPECT_EQ(static_cast<std::size_t>(end - GetParam().text), GetParam().length);
	EXPECT_SAME_DOUBLE(value, read_value(GetParam().text));
}

INSTANTIATE_TEST_SUITE_P(Lengths, ReadValueEnd, ::testing::ValuesIn(kReadEndCases));

// Just below, exactly at and just above the midpoint between a double and
// the next one up, with the deciding digit far beyond the 768th.
TEST(ReadValue, RoundsMidpointsCorrectlyWhateverTheLength)
{
	const double values[] = {
		kMinSubnormal, 3 * kMinSubnormal, DBL_MIN - kMinSubnormal, DBL_MIN,
		1.0, 0.1, 3.0, 76.2 / 25.4, 9007199254740992.0, 1e300, DBL_MAX,
	};
	const std::string far_zeros(100000, '0');
	for (double v : values) {
		int e;
		double m = std::frexp(v, &e);
		std::uint64_t mant = static_cast<std::uint64_t>(std::ldexp(m, 53));
		e -= 53;
		if (e < -1074) { // subnormal: the unit is 2^-1074
			mant >>= -1074 - e;
			e = -1074;
		}
		double up = std::nextafter(v, kInf);
		double even = (mant & 1) == 0 ? v : up;
		std::string low = exact_decimal(mant, e);
		std::string mid = exact_decimal(2 * mant + 1, e - 1);
		SCOPED_TRACE("midpoint above " + low);
		// Without an exponent, and with a d exponent, which takes the
		// bounded copy.
		for (const char *exponent : {"", "d0"}) {
			SCOPED_TRACE(std::string("exponent '") + exponent + "'");
			EXPECT_SAME_DOUBLE(read_value((mid + exponent).c_str()), even);
			EXPECT_SAME_DOUBLE(read_value((mid + far_zeros + "1" + exponent).c_str()), up);
			EXPECT_SAME_DOUBLE(read_value((mid + far_zeros + exponent).c_str()), even);
			EXPECT_SAME_DOUBLE(read_value((low + far_zeros + "1" + exponent).c_str()), v);
			EXPECT_SAME_DOUBLE(read_value(("-" + mid + far_zeros + "1" + exponent).c_str()), -up);
		}
	}
}

// Up to 15 significant digits a text is read by one exact multiply or
// divide; from 16 on, a digit string above 2^53 is itself rounded first, and
// that rounding then multiplied or divided would round twice. Around 2^53
// (9007199254740992), with the decimal point and exponent in many places,
// each text must read as the correctly rounded double, which glibc's
// strtod gives.
TEST(ReadValue, ReadsFifteenAndSixteenDigitsAroundTwoToThe53rd)
{
	const char *const mantissas[] = {
		"900719925474099", "900719925474100", "999999999999999", "123456789012345",
		"9007199254740991", "9007199254740992", "9007199254740993", "9007199254740995",
		"9007199254740997", "9007199254741001", "9999999999999999", "1234567890123457",
	};
	const int scales[] = {-22, -17, -8, -1, 0, 1, 3, 7, 22};
	for (const char *mantissa : mantissas) {
		const std::string digits = mantissa;
		for (int scale : scales) {
			const std::string texts[] = {
				digits + "e" + std::to_string(scale),
				digits.substr(0, 1) + "." + digits.substr(1) + "e" +
					std::to_string(scale + static_cast<int>(digits.size()) - 1),
				"0." + digits + "E" + std::to_string(scale + static_cast<int>(digits.size())),
			};
			for (const std::string &text : texts)
				EXPECT_SAME_DOUBLE(read_value(text.c_str()), std::strtod(text.c_str(), nullptr))
					<< " for " << text;
		}
	}
}

TEST(ReadValue, ReadsLongTextsWhole)
{
	const std::string zeros(100000, '0');
	const std::string ones(100000, '1');
	EXPECT_SAME_DOUBLE(read_value(("0." + zeros + "1e100005").c_str()), 10000.0);
	EXPECT_SAME_DOUBLE(read_value((zeros + "76.2" + zeros).c_str()), 76.2);
	EXPECT_SAME_DOUBLE(read_value(("76.2" + zeros + "e-" + zeros + "1").c_str()), 7.62);
	EXPECT_SAME_DOUBLE(read_value(("-." + ones + "e-99990").c_str()), -0.0);
	EXPECT_SAME_DOUBLE(read_value(("1" + zeros).c_str()), kInf);
	EXPECT_SAME_DOUBLE(read_value(("0." + zeros + "1").c_str()), 0.0);
	EXPECT_SAME_DOUBLE(read_value((ones + "e-99700").c_str()),
	                   std::strtod((ones + "e-99700").c_str(), nullptr));
	EXPECT_SAME_DOUBLE(read_value(("0." + ones + "mm").c_str()),
	                   std::strtod(("0." + ones).c_str(), nullptr));
}

// Texts of 17 to 40 significant digits, with any exponent letter and
// something behind the number, read as the C library's correctly rounding
// strtod reads the number alone; a double written with 17 digits reads
// back as itself.
class ReadRandom : public ::testing::TestWithParam<int> {};

TEST_P(ReadRandom, AgreesWithStrtodAndRoundTrips)
{
	const char *const letters = "eEdD";
	const char *const junk[] = {"", "mm", " in", "x", "e", "E+", "d-", ".", ",5", "#", "\t3"};
	std::uint64_t state = 0x9e3779b97f4a7c15u + static_cast<std::uint64_t>(GetParam());
	char text[128];
	for (int i = 0; i < 65536; i++) {
		std::uint64_t bits = reference::next_random(state);
		double v;
		std::memcpy(&v, &bits, sizeof v);
		if (std::isnan(v) || std::isinf(v))
			continue;

		std::snprintf(text, sizeof text, "%.16e", v);
		ASSERT_EQ(bits_of(read_value(text)), bits) << text;

		std::uint64_t r = reference::next_random(state);
		int digits = 17 + static_cast<int>(r % 24);
		int length = std::snprintf(text, sizeof text, "%.*e", digits - 1, v);
		char *e = std::strchr(text, 'e');
		*e = letters[(r >> 8) % 4];
		std::snprintf(text + length, sizeof text - static_cast<std::size_t>(length), "%s",
		              junk[(r >> 16) % (sizeof junk / sizeof junk[0])]);
		std::string clean = reference::clean_number(text);
		ASSERT_EQ(bits_of(read_value(text)), bits_of(std::strtod(clean.c_str(), nullptr)))
			<< text;

		// Short texts near the exactly representable: 1 to 16 digits and
		// decimal exponents around the reach of an exact power of ten.
		int short_digits = 1 + static_cast<int>((r >> 24) % 16);
		int exponent = static_cast<int>((r >> 32) % 81) - 40;
		std::snprintf(text, sizeof text, "%.*fe%d", short_digits - 1,
		              static_cast<double>((r >> 40) % 100000000) / 1e7, exponent);
		ASSERT_EQ(bits_of(read_value(text)), bits_of(std::strtod(text, nullptr))) << text;
	}
}

INSTANTIATE_TEST_SUITE_P(Shards, ReadRandom, ::testing::Range(0, 8));

} // namespace
