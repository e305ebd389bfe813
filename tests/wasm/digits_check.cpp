// Run inside WebAssembly: the C library's printf ("%.*e") and std::to_chars
// (scientific, with a precision) must give the same 16 and 17 significant
// digits, and format_value, which takes them from printf there, must write
// what the exact reference writes. Every difference is printed with its
// input; the exit status is 1 when there is any.
#include "format_value.h"

#include "double_bits.h"
#include "reference.h"

#include <algorithm>
#include <cfloat>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>

namespace {

using pistfit::bits_of;
using pistfit::from_bits;

long long values_compared = 0;
long long differences = 0;

void report_difference(double v, const char *what, const char *got, const char *want)
{
	differences++;
	if (differences <= 50)
		std::printf("DIFFERENCE %s for %a (bits %016llx): %s, expected %s\n", what, v,
		            static_cast<unsigned long long>(bits_of(v)), got, want);
}

// Compares both routes at both precisions the program uses, and the whole
// output of format_value with the reference; v must be finite.
void check(double v)
{
	for (int precision : {15, 16}) {
		char by_printf[40];
		char by_to_chars[40];
		std::snprintf(by_printf, sizeof by_printf, "%.*e", precision, v);
		std::to_chars_result r = std::to_chars(by_to_chars, by_to_chars + sizeof by_to_chars - 1, v,
		                                       std::chars_format::scientific, precision);
		*r.ptr = '\0';
		if (std::strcmp(by_printf, by_to_chars) != 0)
			report_difference(v, precision == 15 ? "16 digits" : "17 digits", by_printf, by_to_chars);
	}
	char text[pistfit::value_text_size];
	std::string want = reference::reference_format(v);
	if (want != pistfit::format_value(v, text))
		report_difference(v, "format_value", text, want.c_str());
	values_compared++;
}

void check_both_signs(double v)
{
	check(v);
	check(-v);
}

void finish_class(const char *name, long long &counted_before)
{
	std::printf("%-34s %9lld values\n", name, values_compared - counted_before);
	std::fflush(stdout);
	counted_before = values_compared;
}

// Random bit patterns: any sign, mostly huge or tiny magnitudes.
void check_random_patterns(std::uint64_t &state, int count)
{
	for (int i = 0; i < count; i++) {
		double v = from_bits(reference::next_random(state));
		if (std::isfinite(v))
			check(v);
	}
}

// Random fractions with exponents from 2^-20 to 2^60, where the program's
// values lie and the four decimals show the 16th digit.
void check_random_ordinary(std::uint64_t &state, int count)
{
	for (int i = 0; i < count; i++) {
		std::uint64_t r = reference::next_random(state);
		std::uint64_t biased = 1023 - 20 + (r >> 52) % 81;
		check(from_bits((r & 0x800fffffffffffffu) | biased << 52));
	}
}

void check_subnormals(std::uint64_t &state)
{
	for (std::uint64_t k = 1; k <= 100000; k++) {
		check(from_bits(k));
		check(from_bits((std::uint64_t{1} << 52) - k));
	}
	for (int i = 0; i < 200000; i++)
		check_both_signs(from_bits(reference::next_random(state) & 0x000fffffffffffffu));
}

// Each power of ten's nearest double and the 64 doubles either side of it.
void check_near_powers_of_ten()
{
	for (int e = -323; e <= 308; e++) {
		char text[16];
		std::snprintf(text, sizeof text, "1e%d", e);
		double p = std::strtod(text, nullptr);
		double below = p;
		double above = p;
		check(p);
		for (int i = 0; i < 64; i++) {
			below = std::nextafter(below, 0.0);
			above = std::nextafter(above, DBL_MAX);
			check(below);
			check(above);
		}
	}
}

// Doubles exactly halfway between two 16-digit decimals: m * 2^-k, m odd,
// with m * 5^k of 17 digits, for every k where there are any; the first and
// last few m of each k reach the ends, where rounding up carries through
// every digit.
void check_ties(std::uint64_t &state)
{
	for (int k = 1; k <= 24; k++) {
		const auto [first, last] = reference::tie_mantissas(k);
		for (std::uint64_t j = 0; j < 100 && first + 2 * j <= last; j++) {
			check_both_signs(std::ldexp(static_cast<double>(first + 2 * j), -k));
			check_both_signs(std::ldexp(static_cast<double>(last - 2 * j), -k));
		}
		for (int i = 0; i < 20000; i++) {
			std::uint64_t m = first + 2 * (reference::next_random(state) % ((last - first) / 2 + 1));
			check_both_signs(std::ldexp(static_cast<double>(m), -k));
		}
	}
}

void check_integers(std::uint64_t &state)
{
	for (int n = 0; n <= 1000000; n++)
		check(n);
	const double two_to_53 = 9007199254740992.0;
	for (int i = -1000; i <= 1000; i++)
		check_both_signs(two_to_53 + 2 * i);
	for (int i = 0; i < 200000; i++)
		check_both_signs(static_cast<double>(reference::next_random(state) >> (i % 64)));
	double power = 1;
	for (int e = 0; e <= 22; e++, power *= 10)
		for (int d = -3; d <= 3; d++)
			check_both_signs(power + d);
}

void check_powers_of_two()
{
	for (int e = -1074; e <= 1023; e++) {
		double p = std::ldexp(1.0, e);
		for (double v : {p, std::nextafter(p, 0.0), std::nextafter(p, DBL_MAX), 1.5 * p})
			if (std::isfinite(v))
				check_both_signs(v);
	}
}

// Every value with at most five decimals up to 10, as typed in inches.
void check_five_decimals()
{
	for (long k = 0; k <= 1000000; k++)
		check_both_signs(k / 100000.0);
}

// The values of the unit tests' tables and the ends of the range.
void check_table_values()
{
	const double values[] = {
		3.0, 76.2, 0.01, 0.03125, 3.03125, 0.79375, 2.00005, 99.99999, 9.99995, 0.99995,
		0.5, 0.00001, 0.00005, 0.000049999, 1e-5 * 4.99999999999, 0.1 + 0.2,
		25.4 * (0.003 + 3.0), 1e23, 1e16, 9007199254740993.0, 123456789012345678.0,
		9999999999999999.0, 1000000000000000.5, 1000000000000002.5, 123456789012.03125,
		999999999999999.25, 9999999999999.96875, 1e307, 76.2 / 25.4, 1e300,
		DBL_MAX, DBL_MIN, DBL_MIN - std::numeric_limits<double>::denorm_min(),
		std::numeric_limits<double>::denorm_min(), 0.0,
	};
	for (double v : values)
		check_both_signs(v);
}

} // namespace

int main()
{
	std::uint64_t state = 0x243f6a8885a308d3u;
	long long counted = 0;
	check_table_values();
	finish_class("table values and range ends", counted);
	check_integers(state);
	finish_class("integers", counted);
	check_five_decimals();
	finish_class("five-decimal values", counted);
	check_ties(state);
	finish_class("ties at the 17th digit", counted);
	check_near_powers_of_ten();
	finish_class("near powers of ten", counted);
	check_powers_of_two();
	finish_class("powers of two and neighbours", counted);
	check_subnormals(state);
	finish_class("subnormals", counted);
	check_random_ordinary(state, 1000000);
	finish_class("random, 2^-20 to 2^60", counted);
	check_random_patterns(state, 2000000);
	finish_class("random bit patterns", counted);
	std::printf("%lld values compared, %lld differences\n", values_compared, differences);
	return differences == 0 ? 0 : 1;
}
