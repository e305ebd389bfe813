// Run inside WebAssembly: read_value, which converts there with the C
// library's strtod, must read every text as fast_float reads the same
// number, on the texts where a conversion goes wrong if it goes wrong at
// all: exact midpoints between two doubles and the texts just either side
// of them, texts longer than the 768 digits that decide a rounding, the
// ends of the range, and every form of the grammar. Every difference is
// printed with its input; the exit status is 1 when there is any.
#include "read_value.h"

#include "double_bits.h"
#include "reference.h"

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <string>

#include <fast_float/fast_float.h>

namespace {

using pistfit::bits_of;
using pistfit::from_bits;

long long texts_compared = 0;
long long differences = 0;

// The double fast_float makes of the number the grammar finds in text.
double expected_reading(const char *text)
{
	std::string number = reference::clean_number(text);
	const char *start = number.c_str();
	bool negative = *start == '-';
	if (*start == '+' || *start == '-')
		start++;
	double value = 0.0;
	fast_float::from_chars(start, number.c_str() + number.size(), value);
	return negative ? -value : value;
}

void check(const std::string &text)
{
	double got = pistfit::read_value(text.c_str());
	double want = expected_reading(text.c_str());
	if (bits_of(got) != bits_of(want)) {
		differences++;
		if (differences <= 50) {
			std::string shown = text.size() <= 80 ? text : text.substr(0, 40) + "..." +
			                    text.substr(text.size() - 30) + " (" + std::to_string(text.size()) + " characters)";
			std::printf("DIFFERENCE for %s: read %a, expected %a\n", shown.c_str(), got, want);
		}
	}
	texts_compared++;
}

void finish_class(const char *name, long long &counted_before)
{
	std::printf("%-40s %9lld texts\n", name, texts_compared - counted_before);
	std::fflush(stdout);
	counted_before = texts_compared;
}

// A text a little below a positive decimal text that has a point: its last
// digit one less, with the borrow, and 999 behind it.
std::string just_below(std::string text)
{
	if (text.back() == '.')
		text += '0';
	for (std::size_t i = text.size(); i-- > 0;) {
		if (text[i] == '.')
			continue;
		if (text[i] > '0') {
			text[i]--;
			break;
		}
		text[i] = '9';
	}
	return text + "999";
}

// The exact midpoint between a positive finite double and the next one
// up, written out in full; and the same a unit of its last digit below,
// and with a non-zero digit far behind it, above; a midpoint that is an
// integer has its point.
void check_midpoint(double v)
{
	int exponent;
	double fraction = std::frexp(v, &exponent);
	// v = m * 2^(exponent - 53), m of 53 bits; subnormals have fewer.
	int scale = exponent - 53 < -1074 ? -1074 : exponent - 53;
	auto m = static_cast<std::uint64_t>(std::ldexp(fraction, exponent - scale));
	std::string midpoint = reference::exact_decimal(2 * m + 1, scale - 1);
	std::string below = just_below(midpoint);
	check(midpoint);
	check(below);
	check(midpoint + std::string(800, '0') + "1");
	check(below + std::string(800, '9'));
}

// Midpoints where values are: random doubles of every size, subnormals,
// and the powers of two, where the gap below is half the gap above.
void check_midpoints(std::uint64_t &state)
{
	for (int i = 0; i < 3000; i++) {
		double v = std::fabs(from_bits(reference::next_random(state)));
		if (std::isfinite(v) && v < DBL_MAX)
			check_midpoint(v);
	}
	for (int i = 0; i < 3000; i++) {
		std::uint64_t r = reference::next_random(state);
		check_midpoint(from_bits((1023 - 20 + (r >> 52) % 81) << 52 | (r & 0x000fffffffffffffu)));
	}
	for (std::uint64_t k = 1; k <= 300; k++)
		check_midpoint(from_bits(k));
	for (int e = -1074; e < 1023; e += 7) {
		check_midpoint(std::ldexp(1.0, e));
		check_midpoint(std::nextafter(std::ldexp(1.0, e), 0.0));
	}
}

// Doubles written with 1 to 25 significant digits, each way the grammar
// allows: either exponent letter, a sign, leading blanks and zeros.
void check_written_forms(std::uint64_t &state)
{
	const char *forms[] = {"%.*e", "%.*E", "  %+.*e", "000%.*e"};
	for (int i = 0; i < 40000; i++) {
		std::uint64_t r = reference::next_random(state);
		double v = i % 2 ? from_bits(r) : from_bits((1023 - 30 + (r >> 52) % 91) << 52 | (r & 0x800fffffffffffffu));
		if (!std::isfinite(v))
			continue;
		char text[64];
		std::snprintf(text, sizeof text, forms[i % 4], static_cast<int>(r % 25), v);
		check(text);
		for (char *p = text; *p != '\0'; p++)
			if (*p == 'e' || *p == 'E')
				*p = *p == 'e' ? 'd' : 'D';
		check(text);
	}
	for (const char *text : {"76.2", "76,2", "3.", ".5", "-.5e-3", "+0.0000001", "1e", "1e+", "2.5e-x",
	                         "  \t-3.996", "0x1p3", "inf", "nan", "1d308", "1.8d308", "4.9e-324",
	                         "2.4703282292062327e-324", "2.4703282292062328e-324", "1e-400", "1e400"})
		check(text);
}

// The ends: DBL_MAX and the midpoint above it, where a text overflows;
// half the smallest subnormal, below which a text reads as zero.
void check_range_ends()
{
	std::string top_midpoint = reference::exact_decimal((std::uint64_t{1} << 54) - 1, 970);
	check(top_midpoint);
	check(just_below(top_midpoint));
	check(top_midpoint + std::string(800, '0') + "1");
	check(reference::exact_decimal(1, -1075));
	check(reference::exact_decimal(1, -1075) + "1");
	check("-" + reference::exact_decimal(1, -1075) + "1");
}

} // namespace

int main()
{
	std::uint64_t state = 0x13198a2e03707344u;
	long long counted = 0;
	check_range_ends();
	finish_class("range ends", counted);
	check_written_forms(state);
	finish_class("written forms", counted);
	check_midpoints(state);
	finish_class("midpoints and either side of them", counted);
	std::printf("%lld texts compared, %lld differences\n", texts_compared, differences);
	return differences == 0 ? 0 : 1;
}
