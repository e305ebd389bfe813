// The report's rounding rules are this program's own; the correctly
// rounded conversion from binary to decimal digits comes from
// std::to_chars or, in WebAssembly, the C library's printf.
#include "format_value.h"

#include <cfloat>
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "double_bits.h"

namespace pistfit {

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
		// No double ties at sixteen 9s: 99999999999999995 / 5 exceeds 2^53 and is no multiple of 5.
		int i = significant_digits_shown - 1;
		for (; form.digit[i] == '9'; i--)
			form.digit[i] = '0';
		form.digit[i]++;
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
