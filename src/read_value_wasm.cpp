// In WebAssembly the correctly rounded conversion from decimal to binary
// comes from the C library's strtod, which the module carries anyway and
// which converts exactly: fast_float's tables and code would add a third to
// the module a page waits for.
#include "read_value_common.h"

#include <cstdlib>

namespace pistfit {

namespace {

// strtod takes only copies, which end where the number does: it would read
// on past the number's end into a hexadecimal number or an infinity's name.
bool converter_reads_as_written(const scanned_number &number)
{
	(void)number;
	return false;
}

// Every copy ends in a null character, where strtod stops.
double convert_exactly(const char *start, const char *end)
{
	(void)end;
	return std::strtod(start, nullptr);
}

} // namespace

} // namespace pistfit
