// Writing a value with four decimals, by the report's rounding rules.
#ifndef PISTFIT_FORMAT_VALUE_H
#define PISTFIT_FORMAT_VALUE_H

#include <cstddef>

namespace pistfit {

// Room for the longest text format_value writes: a minus sign, the 309
// integer digits of the largest double, the point, four decimals and a NUL.
constexpr std::size_t value_text_size = 320;

// Writes value with four decimals into text, which has room for
// value_text_size characters, and returns text.
char *format_value(double value, char *text);

} // namespace pistfit

#endif
