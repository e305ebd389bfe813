// Writing to standard error as the program's own runtime did: on Windows
// with the line ends as given or turned into CR LF, on Linux every byte in
// order however the kernel splits the write.
#include "platform.h"

#include <cstdio>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#else
#include <cerrno>
#include <unistd.h>
#endif

namespace pistfit {

#ifdef _WIN32

// Handle 2 is open in text mode, so the runtime's own write turns each line
// feed into CR LF; binary mode, for the moment of one write, keeps bytes as
// they stand.
void write_stderr_text(const char *text, std::size_t count)
{
	_write(2, text, static_cast<unsigned>(count));
}

void write_stderr_bytes(const char *bytes, std::size_t count)
{
	int mode = _setmode(2, _O_BINARY);
	_write(2, bytes, static_cast<unsigned>(count));
	if (mode != -1)
		_setmode(2, mode);
}

#else

void write_stderr_bytes(const char *bytes, std::size_t count)
{
	while (count > 0) {
		ssize_t n = ::write(2, bytes, count);
		if (n < 0 && errno == EINTR)
			continue;
		if (n <= 0)
			return;
		bytes += n;
		count -= static_cast<std::size_t>(n);
	}
}

void write_stderr_text(const char *text, std::size_t count)
{
	write_stderr_bytes(text, count);
}

#endif

#ifdef __wasi__
void buffer_standard_output()
{
	if (!isatty(1))
		std::setvbuf(stdout, nullptr, _IOFBF, BUFSIZ);
}
#else
void buffer_standard_output()
{
}
#endif

} // namespace pistfit
