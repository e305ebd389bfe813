// The writer on any double but a NaN, against the exact expansion.
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>

#include "numtext.h"
#include "reference.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
	if (size != sizeof(double))
		return 0;
	double value;
	std::memcpy(&value, data, sizeof value);
	if (std::isnan(value))
		return 0;
	char text[pistfit::value_text_size];
	pistfit::format_value(value, text);
	std::string want = std::isinf(value) ? (value < 0 ? "-1.#INF" : "1.#INF")
	                                     : reference::reference_format(value);
	if (want != text || std::strlen(text) >= sizeof text)
		__builtin_trap();
	return 0;
}
