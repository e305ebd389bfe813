// The little the program needs from the operating system beyond C stdio.
#ifndef PISTFIT_PLATFORM_H
#define PISTFIT_PLATFORM_H

#include <cstddef>

namespace pistfit {

// Both write straight to the standard-error handle, past any stdio buffer,
// so that the bytes stand on the stream before whatever follows. Failures
// are ignored: there is nowhere left to report them.

// Text: each line feed goes out as the platform's line end (CR LF on
// Windows, as on DOS).
void write_stderr_text(const char *text, std::size_t count);

// Bytes exactly as given, for texts that hold their own CR LF.
void write_stderr_bytes(const char *bytes, std::size_t count);

// Makes standard output wait in its buffer until the exit when it is not a
// terminal, decided before the first write, as the C libraries of Linux and
// Windows decide it. WebAssembly's decides only at its first flush, after a
// first line has already gone out ahead of any message that follows.
void buffer_standard_output();

} // namespace pistfit

#endif
