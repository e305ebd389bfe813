// The reader on arbitrary bytes: it must read what the C library's
// correctly rounding strtod reads from the number the grammar accepts, and
// its end must mark exactly that number: the text up to the end, alone,
// reads the same, to its last character.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "read_value.h"
#include "reference.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
	// An exact-size copy, so that a read past the terminator is caught.
	std::vector<char> text(size + 1);
	if (size != 0)
		std::memcpy(text.data(), data, size);
	text[size] = '\0';
	const char *end = nullptr;
	double got = pistfit::read_value(text.data(), &end);
	double want = std::strtod(reference::clean_number(text.data()).c_str(), nullptr);
	if (std::memcmp(&got, &want, sizeof got) != 0)
		__builtin_trap();
	if (end < text.data() || end > text.data() + std::strlen(text.data()))
		__builtin_trap();

	std::vector<char> prefix(static_cast<const char *>(text.data()), end);
	prefix.push_back('\0');
	const char *prefix_end = nullptr;
	double again = pistfit::read_value(prefix.data(), &prefix_end);
	if (std::memcmp(&got, &again, sizeof got) != 0 ||
	    (end != text.data() && prefix_end != prefix.data() + prefix.size() - 1))
		__builtin_trap();
	return 0;
}
