// The program's own reader, offered to the page: how much of a field's text
// the program reads and what it reads it as, so that the page explains a
// value without a grammar of its own.
#include "read_value.h"

extern "C" __attribute__((export_name("read_value"))) double
page_read_value(const char *text, const char **end)
{
	return pistfit::read_value(text, end);
}
