// The text grammar and the report's rounding rules are this program's own;
// the correctly rounded conversions between decimal and binary come from
// fast_float (text to double, but for short texts) and std::to_chars or,
// in WebAssembly, the C library's printf (double to digits).
#include "numtext.h"

#include <cfloat>
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include <fast_float/fast_float.h>

namespace pistfit {

namespace {

// The fields of an IEEE 754 double: sign, biased exponent, fraction.
constexpr int fraction_bits = 52;
constexpr int exponent_bias = 1023;
constexpr int biased_exponent_max = 0x7ff; // infinity or NaN
constexpr std::uint64_t fraction_mask = (std::uint64_t{1} << fraction_bits) - 1;
constexpr std::uint64_t implicit_bit = std::uint64_t{1} << fraction_bits;
constexpr std::uint64_t sign_bit = std::uint64_t{1} << 63;
constexpr std::uint64_t infinity_bits = std::uint64_t{biased_exponent_max} << fraction_bits;

// Decimal exponents of a leading digit beyond which no text needs
// converting: DBL_MAX is below 10^309, and anything below 10^-324 is less
// than half the smallest subnormal.
constexpr long long largest_decimal_exponent = DBL_MAX_10_EXP;
constexpr long long smallest_decimal_exponent = -324;

// Exponents are accumulated only up to here; any larger one already puts
// the value far outside the double range for a text of any possible length.
constexpr long long exponent_limit = 100000000000000000LL;

// fast_float stops accumulating an exponent's digits beyond this value
// (parse_number_string, in its ascii_number.h).
constexpr long long fast_float_exponent_limit = 0x10000000;

// Every midpoint between two adjacent doubles has at most 767 significant
// digits, so the first 768 digits of a text and whether any non-zero digit
// follows them decide its rounding exactly.
constexpr int significant_digits_kept = 768;

double from_bits(std::uint64_t bits)
{
	double d;
	std::memcpy(&d, &bits, sizeof d);
	return d;
}

std::uint64_t bits_of(double d)
{
	std::uint64_t bits;
	std::memcpy(&bits, &d, sizeof bits);
	return bits;
}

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

// Whether fast_float reads the text of the number, sign left out, as the
// same number: it knows no d or D exponent, and caps exponents itself.
bool fast_float_reads_as_written(const scanned_number &number)
{
	return (number.exponent_letter == 0 || number.exponent_letter == 'e' ||
	        number.exponent_letter == 'E') &&
	       number.exponent < fast_float_exponent_limit &&
	       number.exponent > -fast_float_exponent_limit;
}

// Converts a copy of bounded size in fast_float's own grammar: the first
// significant digits as d.ddd; a 1 standing for any non-zero digit dropped
// behind them, so that the copy lies strictly between the kept digits and
// one unit of the last of them above; and the exponent of the first digit.
double convert_bounded_copy(const scanned_number &number)
{
	char text[significant_digits_kept + 2 + 24];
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
	out = std::to_chars(out, text + sizeof text, number.first_digit_exponent).ptr;
	double value = 0.0;
	fast_float::from_chars(text, out, value);
	return value;
}

// Should fast_float ever read the text otherwise than the scan did, the
// copy in its own grammar decides.
double convert_as_written(const scanned_number &number)
{
	double value = 0.0;
	fast_float::from_chars_result read = fast_float::from_chars(number.mantissa, number.end, value);
	if (read.ec != std::errc() || read.ptr != number.end)
		return convert_bounded_copy(number);
	return value;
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
	else if (fast_float_reads_as_written(number))
		magnitude = convert_as_written(number);
	else
		magnitude = convert_bounded_copy(number);
	return from_bits(sign | bits_of(magnitude));
}

namespace {

// A value rounded to 16 significant digits: digit[0] has the weight
// 10^first_digit_exponent, each following digit a tenth of the one before.
constexpr int significant_digits_shown = 16;

struct decimal_form {
	char digit[significant_digits_shown];
	int first_digit_exponent;
};

// The fixed-point digits of a report value: a carry digit, the 309 integer
// digits of the largest double and four decimals.
constexpr int fixed_digits_max = 1 + DBL_MAX_10_EXP + 1 + 4;

// Whether a positive finite double lies exactly halfway between two
// 16-digit decimals, which is when its exact expansion has 17 significant
// digits (the last then being a 5). Written as m * 2^-k with m odd, the
// expansion's digits are those of m * 5^k. An integer-valued double never
// does: to end in a 5 its digits would be m / 5^j, below 2^53 and so at
// most 16 digits long.
bool is_halfway_at_sixteen_digits(std::uint64_t bits)
{
	int biased = static_cast<int>(bits >> fraction_bits);
	std::uint64_t m = bits & fraction_mask;
	int e = biased != 0 ? biased - exponent_bias - fraction_bits : 1 - exponent_bias - fraction_bits;
	if (biased != 0)
		m |= implicit_bit;
	for (; (m & 1) == 0; m >>= 1)
		e++;
	if (e >= 0)
		return false;

	const std::uint64_t seventeen_digits_min = 10000000000000000u;
	const std::uint64_t seventeen_digits_end = 100000000000000000u;
	std::uint64_t expansion = m;
	for (int k = -e; k > 0; k--) {
		if (expansion > (seventeen_digits_end - 1) / 5)
			return false;
		expansion *= 5;
	}
	return expansion >= seventeen_digits_min;
}

// The 16-digit form of a positive finite double, rounded to nearest with
// a tie going away from zero. The conversion rounds exactly but takes a
// tie to even, so a tie is read with its 17th digit and rounded here.
void round_to_sixteen_digits(double magnitude, decimal_form &form)
{
	bool halfway = is_halfway_at_sixteen_digits(bits_of(magnitude));
	int precision = halfway ? significant_digits_shown : significant_digits_shown - 1;
	// d.dddddddddddddddde-324 at the most
	char text[32];
#if defined(__wasm__)
	// A WebAssembly module carries its own C library, whose printf is
	// linked in for the report anyway and converts exactly (to nearest,
	// WebAssembly having no other rounding mode); the precision form of
	// std::to_chars would add over 100 kB of tables to the module.
	char *end = text + std::snprintf(text, sizeof text, "%.*e", precision, magnitude);
#else
	char *end = std::to_chars(text, text + sizeof text, magnitude, std::chars_format::scientific,
	                          precision).ptr;
#endif
	form.digit[0] = text[0];
	std::memcpy(form.digit + 1, text + 2, significant_digits_shown - 1);
	const char *exponent_text = text + 2 + precision + 1; // behind the e
	std::from_chars(exponent_text + (*exponent_text == '+'), end, form.first_digit_exponent);

	if (halfway) {
		int i = significant_digits_shown - 1;
		for (; i >= 0 && form.digit[i] == '9'; i--)
			form.digit[i] = '0';
		if (i >= 0) {
			form.digit[i]++;
		} else {
			form.digit[0] = '1';
			form.first_digit_exponent++;
		}
	}
}

// Writes the 16-digit form with four decimals, a 5 in the fifth place
// rounding up, at out.
void write_four_decimals(const decimal_form &form, char *out)
{
	// The digits in fixed point: fixed[0] takes a carry out of the integer
	// digits, then the integer digits, then the four decimals.
	int digits_before_point = form.first_digit_exponent + 1;
	int int_digits = digits_before_point > 0 ? digits_before_point : 0;
	int length = int_digits + 4;
	char fixed[fixed_digits_max];
	fixed[0] = '0';
	for (int t = 0; t < length; t++) {
		int i = digits_before_point - int_digits + t;
		fixed[1 + t] = i >= 0 && i < significant_digits_shown ? form.digit[i] : '0';
	}
	int fifth = digits_before_point + 4;
	if (fifth >= 0 && fifth < significant_digits_shown && form.digit[fifth] >= '5') {
		int i = length;
		for (; fixed[i] == '9'; i--)
			fixed[i] = '0';
		fixed[i]++;
	}

	// The integer part is fixed[0 .. int_digits]; a single 0 when empty.
	int start = fixed[0] == '0' && int_digits > 0 ? 1 : 0;
	for (int i = start; i <= int_digits; i++)
		*out++ = fixed[i];
	*out++ = '.';
	for (int i = int_digits + 1; i <= length; i++)
		*out++ = fixed[i];
	*out = '\0';
}

} // namespace

char *format_value(double value, char *text)
{
	std::uint64_t bits = bits_of(value);
	std::uint64_t magnitude_bits = bits & ~sign_bit;
	char *out = text;
	if (magnitude_bits == 0) {
		std::strcpy(out, "0.0000");
		return text;
	}
	if ((bits & sign_bit) != 0)
		*out++ = '-';
	// No value of the program's is a NaN; should one come, it is written
	// as an infinity, like every value whose exponent field is all ones.
	if ((magnitude_bits >> fraction_bits) == biased_exponent_max) {
		std::strcpy(out, "1.#INF");
		return text;
	}

	decimal_form form;
	round_to_sixteen_digits(from_bits(magnitude_bits), form);
	write_four_decimals(form, out);
	return text;
}

} // namespace pistfit
