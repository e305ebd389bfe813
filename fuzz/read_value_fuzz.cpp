// The reader on arbitrary bytes: it must read what the C library's
// correctly rounding strtod reads from the number the grammar accepts.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "numtext.h"
#include "reference.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
	// An exact-size copy, so that a read past the terminator is caught.
	std::vector<char> text(size + 1);
	if (size != 0)
		std::memcpy(text.data(), data, size);
	text[size] = '\0';
	double got = pistfit::read_value(text.data());
	double want = std::strtod(reference::clean_number(text.data()).c_str(), nullptr);
	if (std::memcmp(&got, &want, sizeof got) != 0)
		__builtin_trap();
	return 0;
}
