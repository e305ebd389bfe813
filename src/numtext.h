// Number text conversions: reading a value text, writing a value with four
// decimals.
#ifndef PISTFIT_NUMTEXT_H
#define PISTFIT_NUMTEXT_H

#include <cstddef>

namespace pistfit {

// Room for the longest text format_value writes: a minus sign, the 309
// integer digits of the largest double, the point, four decimals and a NUL.
constexpr std::size_t value_text_size = 320;

// Reads the decimal number at the start of text (after white space) as the
// nearest double. Text that holds no number reads as 0.0; nothing fails.
double read_value(const char *text);

// The same, and sets *end to one past the last character read, or to text
// when no number was read, as strtod does, so that a caller can tell
// whether the whole text was taken.
double read_value(const char *text, const char **end);

// Writes value with four decimals into text, which has room for
// value_text_size characters, and returns text.
char *format_value(double value, char *text);

} // namespace pistfit

#endif
