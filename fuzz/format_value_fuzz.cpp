// The writer on any double against the exact expansion; a NaN is written
// like an infinity.
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>

#include "format_value.h"
#include "reference.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
	if (size != sizeof(double))
		return 0;
	double value;
	std::memcpy(&value, data, sizeof value);
	char text[pistfit::value_text_size];
	pistfit::format_value(value, text);
	std::string want = std::isinf(value) || std::isnan(value)
	                            ? (std::signbit(value) ? "-1.#INF" : "1.#INF")
	                            : reference::reference_format(value);
	if (want != text || std::strlen(text) >= sizeof text)
		__builtin_trap();
	return 0;
}
