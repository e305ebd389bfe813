// Reading a value text: the program's own grammar, correctly rounded.
#ifndef PISTFIT_READ_VALUE_H
#define PISTFIT_READ_VALUE_H

namespace pistfit {

// Reads the decimal number at the start of text (after white space) as the
// nearest double. Text that holds no number reads as 0.0; nothing fails.
double read_value(const char *text);

// The same, and sets *end to one past the last character read, or to text
// when no number was read, as strtod does, so that a caller can tell
// whether the whole text was taken.
double read_value(const char *text, const char **end);

} // namespace pistfit

#endif
