#include "platform.h"

#include <cerrno>

#include <unistd.h>

namespace pistfit {

void write_stderr(const char *bytes, std::size_t count)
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

} // namespace pistfit
