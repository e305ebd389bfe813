// The reading of a value that every build shares: the text grammar, which
// is this program's own, the conversion of short texts and the bounded copy
// of long ones. The correctly rounded conversion of the rest is each build's
// own, defined by the one file that includes this: read_value.cpp with
// fast_float, read_value_wasm.cpp with the C library's strtod. Both parts
// are compiled as one unit, so that the conversion is inlined into the
// reading and a branch it never takes leaves no code in the module.
#ifndef PISTFIT_READ_VALUE_COMMON_H
#define PISTFIT_READ_VALUE_COMMON_H

#include "read_value.h"

#include <cfloat>
#include <charconv>
#include <cstdint>

#include "double_bits.h"

namespace pistfit {

namespace {

// Decimal exponents of a leading digit beyond which no text needs
// converting: DBL_MAX is below 10^309, and anything below 10^-324 is less
// than half the smallest subnormal.
constexpr long long largest_decimal_exponent = DBL_MAX_10_EXP;
constexpr long long smallest_decimal_exponent = -324;

// Exponents are accumulated only up to here; any larger one already puts
// the value far outside the double range for a text of any possible length.
constexpr long long exponent_limit = 100000000000000000LL;

// Every midpoint between two adjacent doubles has at most 767 significant
// digits, so the first 768 digits of a text and whether any non-zero digit
// follows them decide its rounding exactly.
constexpr int significant_digits_kept = 768;

bool is_space(char c)
{
	return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' ||
	       c == '\r';
}

bool is_digit(char c)
{
	return c >= '0' && c <= '9';
}

// A number as the grammar reads it.
struct scanned_number {
	bool negative;
	const char *mantissa;     // first digit or point
	const char *mantissa_end; // one past the mantissa
	const char *end;          // one past the number, exponent included
	char exponent_letter;     // e, E, d or D; 0 when there is no exponent
	long long exponent;       // the exponent written, saturated at exponent_limit
	const char *first_significant; // first non-zero digit, or mantissa_end
	long long significant_digits;  // digits from there on, trailing zeros included
	long long first_digit_exponent; // decimal exponent of that digit
};

// Reads the number at the start of text; false when its mantissa has no
// digit, which makes the text read as 0.
bool scan_number(const char *text, scanned_number &number)
{
	const char *s = text;
	while (is_space(*s))
		s++;
	number.negative = *s == '-';
	if (*s == '+' || *s == '-')
		s++;

	number.mantissa = s;
	while (is_digit(*s))
		s++;
	long long int_digits = s - number.mantissa;
	long long frac_digits = 0;
	if (*s == '.') {
		const char *fraction = ++s;
		while (is_digit(*s))
			s++;
		frac_digits = s - fraction;
	}
	if (int_digits + frac_digits == 0)
		return false;
	number.mantissa_end = s;
	number.end = s;

	number.exponent_letter = 0;
	number.exponent = 0;
	if (*s == 'e' || *s == 'E' || *s == 'd' || *s == 'D') {
		const char *t = s + 1;
		bool exponent_negative = *t == '-';
		if (*t == '+' || *t == '-')
			t++;
		if (is_digit(*t)) {
			number.exponent_letter = *s;
			for (; is_digit(*t); t++)
				if (number.exponent < exponent_limit)
					number.exponent = number.exponent * 10 + (*t - '0');
			if (exponent_negative)
				number.exponent = -number.exponent;
			number.end = t;
		}
	}

	long long leading_zeros = 0;
	const char *p = number.mantissa;
	for (; p != number.mantissa_end && (*p == '0' || *p == '.'); p++)
		if (*p == '0')
			leading_zeros++;
	number.first_significant = p;
	number.significant_digits = int_digits + frac_digits - leading_zeros;
	number.first_digit_exponent = int_digits - 1 - leading_zeros + number.exponent;
	return true;
}

// Short texts are most of what a user types. Up to 15 significant digits
// and a power of ten up to 10^22 are both exact doubles, so one correctly
// rounded multiply or divide gives the nearest double.
constexpr long long exact_digits_max = 15;
constexpr long long exact_power_max = 22;
const double exact_powers_of_ten[exact_power_max + 1] = {
	1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9, 1e10, 1e11,
	1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22,
};

// The decimal exponent of the last significant digit: the digits read as
// an integer, times ten to this, are the value.
long long last_digit_exponent(const scanned_number &number)
{
	return number.first_digit_exponent - (number.significant_digits - 1);
}

bool is_short(const scanned_number &number)
{
	long long scale = last_digit_exponent(number);
	return FLT_EVAL_METHOD == 0 && number.significant_digits <= exact_digits_max &&
	       scale >= -exact_power_max && scale <= exact_power_max;
}

double convert_short(const scanned_number &number)
{
	std::uint64_t digits = 0;
	for (const char *p = number.first_significant; p != number.mantissa_end; p++)
		if (*p != '.')
			digits = digits * 10 + static_cast<std::uint64_t>(*p - '0');
	long long scale = last_digit_exponent(number);
	double value = static_cast<double>(digits);
	return scale >= 0 ? value * exact_powers_of_ten[scale] : value / exact_powers_of_ten[-scale];
}

// Whether the conversion reads the text of the number, sign left out, as
// the same number and no further.
bool converter_reads_as_written(const scanned_number &number);

// The correctly rounded double nearest the text from start to end, which
// holds digits, a point and an exponent introduced by e.
double convert_exactly(const char *start, const char *end);

// Converts a copy of bounded size in fast_float's own grammar: the first
// significant digits as d.ddd; a 1 standing for any non-zero digit dropped
// behind them, so that the copy lies strictly between the kept digits and
// one unit of the last of them above; and the exponent of the first digit.
double convert_bounded_copy(const scanned_number &number)
{
	char text[significant_digits_kept + 2 + 24 + 1];
	char *out = text;
	char *kept_end = text + 1 + significant_digits_kept;
	const char *p = number.first_significant;
	*out++ = *p++;
	*out++ = '.';
	for (; p != number.mantissa_end && out != kept_end; p++)
		if (*p != '.')
			*out++ = *p;
	for (; p != number.mantissa_end; p++) {
		if (*p != '.' && *p != '0') {
			*out++ = '1';
			break;
		}
	}
	*out++ = 'e';
	out = std::to_chars(out, text + sizeof text - 1, number.first_digit_exponent).ptr;
	*out = '\0';
	return convert_exactly(text, out);
}

// Only a number that converter_reads_as_written comes here, so the
// conversion takes the whole text, as the scan did, and its reading stands.
double convert_as_written(const scanned_number &number)
{
	return convert_exactly(number.mantissa, number.end);
}

} // namespace

double read_value(const char *text)
{
	const char *end;
	return read_value(text, &end);
}

double read_value(const char *text, const char **end)
{
	scanned_number number;
	if (!scan_number(text, number)) {
		*end = text;
		return 0.0;
	}
	*end = number.end;

	std::uint64_t sign = number.negative ? sign_bit : 0;
	if (number.first_significant == number.mantissa_end ||
	    number.first_digit_exponent < smallest_decimal_exponent)
		return from_bits(sign);
	if (number.first_digit_exponent > largest_decimal_exponent)
		return from_bits(sign | infinity_bits);

	double magnitude;
	if (is_short(number))
		magnitude = convert_short(number);
	else if (converter_reads_as_written(number))
		magnitude = convert_as_written(number);
	else
		magnitude = convert_bounded_copy(number);
	return from_bits(sign | bits_of(magnitude));
}

} // namespace pistfit

#endif
