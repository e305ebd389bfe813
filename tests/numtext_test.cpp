/*
 * Checks that read_value turns text into the nearest double and that format_value writes a double
 * with four decimals. Tables of chosen cases fix the accepted syntax and the edge values. Beyond
 * them, exact_decimal expands a double without rounding, using integer limbs. That expansion
 * builds the midpoint texts given to read_value and is the input of reference_format, which
 * format_value must match over wide sweeps. Doubles are compared by bit pattern and formatted
 * texts as strings.
 */
#include "numtext.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

namespace {

using pistfit::format_value;
using pistfit::read_value;

const double kInf = std::numeric_limits<double>::infinity();
const double kMinSubnormal = std::numeric_limits<double>::denorm_min();

std::uint64_t bits_of(double d)
{
	std::uint64_t b;
	std::memcpy(&b, &d, sizeof b);
	return b;
}

// Compares bit patterns, so that the sign of a zero counts.
#define EXPECT_SAME_DOUBLE(actual, expected)                                 \
	EXPECT_EQ(bits_of(actual), bits_of(expected))                         \
		<< "actual " << (actual) << ", expected " << (expected)

std::string format(double v)
{
	// The result becomes a std::string before this local buffer goes away, so callers may keep it.
	char text[pistfit::value_text_size];
	return format_value(v, text);
}

// The exact decimal expansion of m * 2^e, as "integer.fraction": m times
// 2^e, or times 5^-e with the point moved -e places, in base 10^9.
std::string exact_decimal(std::uint64_t m, int e)
{
	const std::uint64_t base = 1000000000;
	std::vector<std::uint64_t> limbs; // least significant first
	for (; m != 0; m /= base)
		limbs.push_back(m % base);
	// Multiplies the whole number in place. Factors stay at or below 5^13 = 1220703125 and limbs
	// below 10^9, so limb * factor + carry is about 1.2e18 at most and fits 64 bits. A larger step
	// in the loops below would need this bound worked out again.
	auto multiply = [&](std::uint64_t factor) {
		std::uint64_t carry = 0;
		for (std::uint64_t &limb : limbs) {
			std::uint64_t t = limb * factor + carry;
			limb = t % base;
			carry = t / base;
		}
		for (; carry != 0; carry /= base)
			limbs.push_back(carry % base);
	};
	for (int k = e; k > 0; k -= 29)
		multiply(std::uint64_t{1} << (k < 29 ? k : 29));
	// Since 2^-4 = 5^4 / 10^4, a negative exponent needs only multiplications and a moved point: m
	// = 1, e = -4 gives the limb 625, and the text 00000.0625.
	for (int k = -e; k > 0; k -= 13) {
		std::uint64_t p = 1;
		for (int i = 0; i < (k < 13 ? k : 13); i++)
			p *= 5;
		multiply(p);
	}
	std::string digits;
	char chunk[16];
	for (std::size_t i = limbs.size(); i > 0; i--) {
		// Limbs below the top one must keep their leading zeros, or digits would shift. The top
		// limb is padded too, so the result may begin with extra zeros.
		std::snprintf(chunk, sizeof chunk, "%09llu", static_cast<unsigned long long>(limbs[i - 1]));
		digits += chunk;
	}
	std::size_t decimals = e < 0 ? static_cast<std::size_t>(-e) : 0;
	// Leaves at least one digit before the point. For 2^-1074 the 84 limbs give 756 digits, and
	// 319 zeros are put in front to make 1075.
	if (digits.size() <= decimals)
		digits.insert(0, decimals + 1 - digits.size(), '0');
	return digits.substr(0, digits.size() - decimals) + "." + digits.substr(digits.size() - decimals);
}

struct ReadCase {
	const char *text;
	double expected;
};

// Reading stops at the first character that cannot continue the number, an exponent letter without
// digits is dropped, and text without a leading number gives zero. The pair
// 2.4703282292062328e-324 and 2.4703282292062327e-324 lies on either side of half the smallest
// subnormal, so one rounds up to it and the other down to zero.
const ReadCase kReadCases[] = {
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
	{"76.2mm", 76.2},
	{"3,5", 3.0},
	{"1.2.3", 1.2},
	{" \t\n\v\f\r2", 2.0},
	{" -.25", -0.25},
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
	{"0", 0.0},
	{"-0", -0.0},
	{"-0.000e9", -0.0},
	{"1e400", kInf},
	{"-1e400", -kInf},
	{"1e-400", 0.0},
	{"-1e-400", -0.0},
	{"0.1", 0.1},
	{"2.00005", 2.00005},
	{"0.79375", 0.79375},
	{"76.2", 76.2},
	{"0.003", 0.003},
	{"88.9", 88.9},
	{"1e23", 1e23},
	{"8.589973e9", 8.589973e9},
	{"9007199254740993", 9007199254740992.0}, // halfway: to even
	{"9007199254740995", 9007199254740996.0},
	{"1.7976931348623157e308", DBL_MAX},
	{"1.7976931348623159e308", kInf},
	{"2.2250738585072014e-308", DBL_MIN},
	{"2.2250738585072011e-308", 2.2250738585072011e-308},
	{"4.9406564584124654e-324", kMinSubnormal},
	{"2.4703282292062328e-324", kMinSubnormal},
	{"2.4703282292062327e-324", 0.0},
	{"1e-324", 0.0},
	{"123456789012345678901234567890", 123456789012345678901234567890.0},
	{"0.000000000000000000000000000000000000001e39", 1.0},
	{"100000000000000000000000000000000000000e-38", 1.0},
	{"1e0000000000000000000000000000000000000001", 10.0},
	{"1e9999999999999999999999999999999999999999", kInf},
	{"1e-9999999999999999999999999999999999999999", 0.0},
	{"-1e+9999999999999999999999999999999999999999", -kInf},
	{"0e9999999999999999999999999999999999999999", 0.0},
};

class ReadValueTable : public ::testing::TestWithParam<ReadCase> {};

TEST_P(ReadValueTable, ReadsTheNearestDouble)
{
	EXPECT_SAME_DOUBLE(read_value(GetParam().text), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Texts, ReadValueTable, ::testing::ValuesIn(kReadCases));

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
		// frexp gives a fraction in [0.5, 1), so scaling by 2^53 yields the significand as an
		// exact integer.
		std::uint64_t mant = static_cast<std::uint64_t>(std::ldexp(m, 53));
		e -= 53;
		if (e < -1074) { // subnormal: the unit is 2^-1074
			// frexp normalises subnormals too, so the bits shifted out are zeros. The smallest one
			// arrives as 2^52 with e = -1126 and becomes 1 with e = -1074.
			mant >>= -1074 - e;
			e = -1074;
		}
		double up = std::nextafter(v, kInf);
		// A tie goes to the neighbour with the even significand. For DBL_MAX, which is odd, that
		// neighbour is infinity.
		double even = (mant & 1) == 0 ? v : up;
		std::string low = exact_decimal(mant, e);
		// Half a unit above mant * 2^e is (2 * mant + 1) * 2^(e - 1). The text always contains a
		// point, so zeros appended below are decimals and leave the value unchanged.
		std::string mid = exact_decimal(2 * mant + 1, e - 1);
		SCOPED_TRACE(mid);
		EXPECT_SAME_DOUBLE(read_value(mid.c_str()), even);
		// One nonzero digit after 100000 zeros breaks the tie upwards; a reader that drops the
		// tail would return the even neighbour instead.
		EXPECT_SAME_DOUBLE(read_value((mid + far_zeros + "1").c_str()), up);
		EXPECT_SAME_DOUBLE(read_value((mid + far_zeros + "e0").c_str()), even);
		EXPECT_SAME_DOUBLE(read_value((low + far_zeros + "1").c_str()), v);
		EXPECT_SAME_DOUBLE(read_value(("-" + mid + far_zeros + "1").c_str()), -up);
	}
}

TEST(ReadValue, ReadsLongTextsWhole)
{
	const std::string zeros(100000, '0');
	const std::string ones(100000, '1');
	// The exponent offsets the zeros: 10^-100001 times 10^100005 is 10^4.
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

struct FormatCase {
	double value;
	const char *text;
};

// Results show two roundings, first to 16 significant digits and then to four decimals, halves
// going away from zero. 1e23 is stored slightly low, hence its row of nines. Negative zero loses
// its sign, but a negative value that rounds to zero keeps it.
const FormatCase kFormatCases[] = {
	{0.0, "0.0000"},
	{-0.0, "0.0000"},
	{kInf, "1.#INF"},
	{-kInf, "-1.#INF"},
	{3.0, "3.0000"},
	{76.2, "76.2000"},
	{-0.01, "-0.0100"},
	{0.03125, "0.0313"},
	{3.03125, "3.0313"},
	{-0.03125, "-0.0313"},
	{0.79375, "0.7938"},
	{2.00005, "2.0001"},
	{1e23, "99999999999999990000000.0000"},
	{99.99999, "100.0000"},
	{9.99995, "10.0000"},
	{-99.99999, "-100.0000"},
	{-0.00001, "-0.0000"},
	{0.00001, "0.0000"},
	{0.00005, "0.0001"},
	{0.000049999, "0.0000"},
	{-0.00005, "-0.0001"},
	{0.99995, "1.0000"},
	{0.5, "0.5000"},
	{kMinSubnormal, "0.0000"},
	{-kMinSubnormal, "-0.0000"},
	{1e16, "10000000000000000.0000"},
	{9007199254740993.0, "9007199254740992.0000"},
	{123456789012345678.0, "123456789012345700.0000"},
	{1000000000000000.5, "1000000000000001.0000"}, // a tie at 16 digits rounds up
	{-1000000000000000.5, "-1000000000000001.0000"},
	{9999999999999999.0, "10000000000000000.0000"},
	{0.1 + 0.2, "0.3000"},
	{1e-5 * 4.99999999999, "0.0000"},
	{25.4 * (0.003 + 3.0), "76.2762"},
};

class FormatValueTable : public ::testing::TestWithParam<FormatCase> {};

TEST_P(FormatValueTable, WritesFourDecimals)
{
	EXPECT_EQ(format(GetParam().value), GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(Values, FormatValueTable, ::testing::ValuesIn(kFormatCases));

// The two roundings done on the exact expansion as a digit string.
std::string reference_format(double v)
{
	// Zero has no nonzero digit for the search below to find.
	if (v == 0)
		return "0.0000";
	int e;
	double m = std::frexp(std::fabs(v), &e);
	std::string exact = exact_decimal(static_cast<std::uint64_t>(std::ldexp(m, 64 - 11)), e - 53);
	std::size_t point = exact.find('.');
	std::string digits = exact.substr(0, point) + exact.substr(point + 1);
	long weight = static_cast<long>(point); // digits before the point
	std::size_t first = digits.find_first_not_of('0');
	digits = digits.substr(first);
	// The weight may drop to zero or below: 0.03125 leaves digits 3125... with weight -1.
	weight -= static_cast<long>(first);

	// Adds one at digit i, carrying to the left; true if a digit was added in front.
	auto increment = [](std::string &d, long i) {
		for (; i >= 0; i--) {
			if (d[i] != '9') {
				d[i]++;
				return false;
			}
			d[i] = '0';
		}
		d.insert(d.begin(), '1');
		return true;
	};
	if (digits.size() > 16) {
		bool up = digits[16] >= '5';
		digits.resize(16);
		if (up && increment(digits, 15)) {
			// A carry out of sixteen nines leaves 1 and sixteen zeros; dropping the last zero and
			// raising the weight keeps the value.
			digits.resize(16);
			weight++;
		}
	}
	// Pad so that the digit string covers the integer digits and five decimals.
	if (weight < 1) {
		digits.insert(0, static_cast<std::size_t>(1 - weight), '0');
		weight = 1;
	}
	// Cuts as well as pads. The fifth decimal alone then decides the rounding: 0.03125 becomes
	// 003125, then 00313, printed as 0.0313.
	digits.resize(static_cast<std::size_t>(weight) + 5, '0');
	bool up = digits.back() >= '5';
	digits.pop_back();
	// For 9.99995 the digits 99999 become 100000, and the weight of 2 places the point as 10.0000.
	if (up && increment(digits, static_cast<long>(digits.size()) - 1))
		weight++;
	std::string text = digits.substr(0, weight) + "." + digits.substr(weight);
	return (v < 0 ? "-" : "") + text;
}

TEST(FormatValue, AgreesWithTheExactExpansionOnEveryFourAndFiveDecimalValue)
{
	for (long k = 0; k <= 1000000; k++) {
		// The second value ends in a 5 at the fifth decimal, such as 0.00005 for k = 0, where the
		// last rounding is decided.
		for (double v : {k / 10000.0, (2.0 * k + 1) / 20000}) {
			ASSERT_EQ(format(v), reference_format(v)) << k;
			ASSERT_EQ(format(-v), reference_format(-v)) << k;
		}
	}
}

TEST(FormatValue, AgreesWithTheExactExpansionAcrossTheRange)
{
	for (int e = -1074; e <= 1023; e++) {
		double p = std::ldexp(1.0, e);
		// Neighbours of each power of two are where the spacing of doubles changes.
		for (double v : {p, std::nextafter(p, 0.0), std::nextafter(p, kInf), 1.5 * p}) {
			if (std::isinf(v))
				continue;
			ASSERT_EQ(format(v), reference_format(v)) << v;
			ASSERT_EQ(format(-v), reference_format(-v)) << v;
		}
	}
	for (int e = -324; e <= 308; e++) {
		double v = std::pow(10.0, e);
		ASSERT_EQ(format(v), reference_format(v)) << v;
	}
	// The fixed seed repeats the same sequence on each run. It must not be zero, which xorshift
	// would never leave.
	std::uint64_t state = 88172645463325252u;
	for (int i = 0; i < 20000; i++) {
		// xorshift64, masked so that no bit is shifted out
		state ^= (state & (~std::uint64_t{0} >> 13)) << 13;
		state ^= state >> 7;
		state ^= (state & (~std::uint64_t{0} >> 17)) << 17;
		double v;
		std::memcpy(&v, &state, sizeof v);
		if (std::isnan(v) || std::isinf(v))
			continue;
		ASSERT_EQ(format(v), reference_format(v)) << v;
	}
}

TEST(FormatValue, WritesTheLargestValuesWhole)
{
	EXPECT_EQ(format(1e307), "1" + std::string(307, '0') + ".0000");
	EXPECT_EQ(format(-DBL_MAX), "-1797693134862316" + std::string(293, '0') + ".0000");
	// The text has 315 characters: sign, 309 digits, point and four decimals. The strict
	// comparison leaves room for a terminator.
	EXPECT_LT(format(-DBL_MAX).size(), pistfit::value_text_size);
}

} // namespace
