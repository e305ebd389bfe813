// The little the program needs from the operating system beyond C stdio.
#ifndef PISTFIT_PLATFORM_H
#define PISTFIT_PLATFORM_H

#include <cstddef>

namespace pistfit {

// Writes the bytes straight to the standard-error handle, past any stdio
// buffer, so that they stand on the stream before whatever follows.
// Failures are ignored: there is nowhere left to report them.
void write_stderr(const char *bytes, std::size_t count);

} // namespace pistfit

#endif
