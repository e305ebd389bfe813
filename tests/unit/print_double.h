// How the unit tests of the conversions show a double in a failure: with
// enough digits to tell it from its neighbours, and in hexadecimal.
#ifndef PISTFIT_TESTS_PRINT_DOUBLE_H
#define PISTFIT_TESTS_PRINT_DOUBLE_H

#include <cstdio>
#include <ostream>

inline void print_double(double v, std::ostream *os)
{
	char text[64];
	std::snprintf(text, sizeof text, "%.17g (%a)", v, v);
	*os << text;
}

#endif
