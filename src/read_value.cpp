// The correctly rounded conversion from decimal to binary comes from
// fast_float, in every build but WebAssembly's (see read_value_wasm.cpp).
#include "read_value_common.h"

#include <fast_float/fast_float.h>

namespace pistfit {

namespace {

// fast_float stops accumulating an exponent's digits beyond this value
// (parse_number_string, in its ascii_number.h).
constexpr long long fast_float_exponent_limit = 0x10000000;

// fast_float knows no d or D exponent, and caps exponents itself.
bool converter_reads_as_written(const scanned_number &number)
{
	return (number.exponent_letter == 0 || number.exponent_letter == 'e' ||
	        number.exponent_letter == 'E') &&
	       number.exponent < fast_float_exponent_limit &&
	       number.exponent > -fast_float_exponent_limit;
}

double convert_exactly(const char *start, const char *end)
{
	double value = 0.0;
	fast_float::from_chars(start, end, value);
	return value;
}

} // namespace

} // namespace pistfit
