#include "format_value.h"

#include "print_double.h"
#include "reference.h"
#include "reference_digests.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>
#include <ostream>
#include <string>
#include <vector>

namespace {

using pistfit::format_value;
using reference::reference_format;

const double kInf = std::numeric_limits<double>::infinity();
const double kMinSubnormal = std::numeric_limits<double>::denorm_min();

std::string format(double v)
{
	char text[pistfit::value_text_size];
	return format_value(v, text);
}

#ifdef PISTFIT_REFERENCE_DIGESTS
// The digests of the references, as the build machine wrote them; empty if
// the file is missing or short, which fails every test that needs them.
const std::vector<std::uint64_t> &reference_digests()
{
	static const std::vector<std::uint64_t> digests = [] {
		std::vector<std::uint64_t> read;
		std::FILE *file = std::fopen(PISTFIT_REFERENCE_DIGESTS, "rb");
		if (file == nullptr)
			return read;
		unsigned char bytes[8];
		while (std::fread(bytes, 1, sizeof bytes, file) == sizeof bytes) {
			std::uint64_t digest = 0;
			for (int b = 7; b >= 0; b--)
				digest = digest << 8 | bytes[b];
			read.push_back(digest);
		}
		std::fclose(file);
		if (read.size() != reference::kDigestCount)
			read.clear();
		return read;
	}();
	return digests;
}

// The text expected of v, the value at that place of the digests, given
// the text the writer gave it: that text where its digest is the
// reference's, else the reference itself, worked out here (slowly) for
// the failure's message.
std::string expected_text(double v, const std::string &written, std::size_t index)
{
	if (reference_digests().empty()) {
		ADD_FAILURE() << "the reference digests " << PISTFIT_REFERENCE_DIGESTS
			      << " are missing or short: build again";
		return "(no reference)";
	}
	if (reference::text_digest(written) == reference_digests()[index])
		return written;
	return reference::reference_text(v);
}
#else
std::string expected_text(double v, const std::string &, std::size_t)
{
	return reference::reference_text(v);
}
#endif

struct FormatCase {
	double value;
	const char *text;
};

void PrintTo(const FormatCase &c, std::ostream *os)
{
	print_double(c.value, os);
	*os << " is written " << c.text;
}

// Zeros and infinities; a NaN, which the program never has, is written
// like an infinity.
const FormatCase kSpecialCases[] = {
	{0.0, "0.0000"},
	{-0.0, "0.0000"},
	{kInf, "1.#INF"},
	{-kInf, "-1.#INF"},
	{std::numeric_limits<double>::quiet_NaN(), "1.#INF"},
	{-std::numeric_limits<double>::quiet_NaN(), "-1.#INF"},
};

// The four-decimal step: a 5 in the fifth place rounds away from zero,
// carries may add a digit in front, the sign stays on a zero result.
const FormatCase kFourDecimalCases[] = {
	{3.0, "3.0000"},
	{76.2, "76.2000"},
	{-0.01, "-0.0100"},
	{0.03125, "0.0313"},
	{3.03125, "3.0313"},
	{-0.03125, "-0.0313"},
	{0.79375, "0.7938"},
	{2.00005, "2.0001"},
	{99.99999, "100.0000"},
	{9.99995, "10.0000"},
	{-99.99999, "-100.0000"},
	{0.99995, "1.0000"},
	{0.5, "0.5000"},
	{-0.00001, "-0.0000"},
	{0.00001, "0.0000"},
	{0.00005, "0.0001"},
	{0.000049999, "0.0000"},
	{-0.00005, "-0.0001"},
	{kMinSubnormal, "0.0000"},
	{-kMinSubnormal, "-0.0000"},
	{1e-5 * 4.99999999999, "0.0000"},
	{0.1 + 0.2, "0.3000"},
	{25.4 * (0.003 + 3.0), "76.2762"},
};

// The first step, to 16 significant digits: nothing beyond them shows, and
// a value exactly halfway rounds away from zero, not to even, its carry
// running through as many as fifteen 9s.
const FormatCase kSixteenDigitCases[] = {
	{1e23, "99999999999999990000000.0000"},
	{1e16, "10000000000000000.0000"},
	{9007199254740993.0, "9007199254740992.0000"},
	{123456789012345678.0, "123456789012345700.0000"},
	{9999999999999999.0, "10000000000000000.0000"},
	{1000000000000000.5, "1000000000000001.0000"},
	{-1000000000000000.5, "-1000000000000001.0000"},
	{1000000000000002.5, "1000000000000003.0000"},
	{1099999999999999.5, "1100000000000000.0000"},
	{-1099999999999999.5, "-1100000000000000.0000"},
	{123456789012.03125, "123456789012.0313"},
	{-123456789012.03125, "-123456789012.0313"},
	{999999999999999.25, "999999999999999.3000"},
	{9999999999999.96875, "9999999999999.9690"},
};

class FormatValueTable : public ::testing::TestWithParam<FormatCase> {};

TEST_P(FormatValueTable, WritesFourDecimals)
{
	EXPECT_EQ(format(GetParam().value), GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(Special, FormatValueTable, ::testing::ValuesIn(kSpecialCases));
INSTANTIATE_TEST_SUITE_P(FourDecimals, FormatValueTable, ::testing::ValuesIn(kFourDecimalCases));
INSTANTIATE_TEST_SUITE_P(SixteenDigits, FormatValueTable, ::testing::ValuesIn(kSixteenDigitCases));

// Values exactly halfway between two 16-digit decimals: m * 2^-k, m odd,
// with m * 5^k of 17 digits, for every k where there are any. Up to k = 5
// the 16th digit lies at or above the fourth decimal, so the tie rule shows
// directly; beyond, only through a carry.
TEST(FormatValue, AgreesWithTheExactExpansionOnEveryKindOfTie)
{
	std::uint64_t state = 0x243f6a8885a308d3u;
	for (int k = 1; k <= 24; k++) {
		const auto [first, last] = reference::tie_mantissas(k);
		for (int i = 0; i < 2000; i++) {
			std::uint64_t m = first + 2 * (reference::next_random(state) % ((last - first) / 2 + 1));
			double v = std::ldexp(static_cast<double>(m), -k);
			ASSERT_EQ(format(v), reference_format(v)) << m << " * 2^-" << k;
			ASSERT_EQ(format(-v), reference_format(-v)) << "-" << m << " * 2^-" << k;
		}
	}
}

TEST(FormatValue, AgreesWithTheExactExpansionOnEveryFiveDecimalValue)
{
	for (long k = 0; k <= reference::kLastFiveDecimalStep; k++) {
		double v = reference::five_decimal_value(k);
		std::string text = format(v);
		ASSERT_EQ(text, expected_text(v, text, reference::five_decimal_index(k, false))) << k;
		text = format(-v);
		ASSERT_EQ(text, expected_text(-v, text, reference::five_decimal_index(k, true))) << k;
	}
}

TEST(FormatValue, AgreesWithTheExactExpansionOnPowersAndExtremes)
{
	for (int e = -1074; e <= 1023; e++) {
		double p = std::ldexp(1.0, e);
		for (double v : {p, std::nextafter(p, 0.0), std::nextafter(p, kInf), 1.5 * p}) {
			if (std::isinf(v))
				continue;
			ASSERT_EQ(format(v), reference_format(v)) << v;
			ASSERT_EQ(format(-v), reference_format(-v)) << v;
		}
	}
	for (int e = -324; e <= 308; e++) {
		double v = std::pow(10.0, e);
		for (double w : {v, std::nextafter(v, 0.0), std::nextafter(v, kInf)})
			ASSERT_EQ(format(w), reference_format(w)) << w;
	}
	for (double v : {DBL_MAX, -DBL_MAX, DBL_MIN, -DBL_MIN, kMinSubnormal, -kMinSubnormal,
	                 DBL_MIN - kMinSubnormal})
		EXPECT_EQ(format(v), reference_format(v)) << v;
}

// Random bit patterns: mostly huge or tiny magnitudes. Each shard is a test
// of its own so that they run side by side.
class FormatRandom : public ::testing::TestWithParam<int> {};

TEST_P(FormatRandom, AgreesWithTheExactExpansion)
{
	std::uint64_t state = reference::random_shard_seed(GetParam());
	for (int i = 0; i < reference::kRandomValuesPerShard; i++) {
		double v = reference::bits_value(reference::next_random(state));
		std::string text = format(v);
		ASSERT_EQ(text, expected_text(v, text, reference::random_index(GetParam(), i))) << v;
	}
}

INSTANTIATE_TEST_SUITE_P(Shards, FormatRandom, ::testing::Range(0, reference::kRandomShards));

TEST(FormatValue, WritesTheLargestValuesWhole)
{
	EXPECT_EQ(format(1e307), "1" + std::string(307, '0') + ".0000");
	EXPECT_EQ(format(-DBL_MAX), "-1797693134862316" + std::string(293, '0') + ".0000");
	EXPECT_LT(format(-DBL_MAX).size(), pistfit::value_text_size);
}

} // namespace
