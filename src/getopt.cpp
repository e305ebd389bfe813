// The option scanner, in the getopt manner: letters grouped or apart, a
// value attached or in the next argument, the options ended by the first
// argument that is not one, by a lone "-" or by "--" (which is taken). Its
// messages show element 0 whole, as the program's usage line does not.
#include "getopt.h"

#include <cstring>

#include "platform.h"

namespace pistfit {

int opterr = 1;
int optind = 1;
int optpos = 1;
char *optarg = nullptr;
int optopt = 0;

namespace {

void write_error(char *const argv[], const char *text, int c)
{
	if (!opterr)
		return;
	// The two closing bytes are assembled here so that nothing of the
	// caller's is written to.
	char tail[2] = {static_cast<char>(c), '\n'};
	if (argv[0] != nullptr)
		write_stderr_text(argv[0], std::strlen(argv[0]));
	write_stderr_text(text, std::strlen(text));
	write_stderr_text(tail, sizeof tail);
}

} // namespace

int getopt(int argc, char *const argv[], const char *optstring)
{
	if (optpos == 1) {
		if (optind >= argc)
			return -1;
		const char *a = argv[optind];
		if (a[0] != '-' || a[1] == '\0')
			return -1;
		if (a[1] == '-' && a[2] == '\0') {
			optind++;
			return -1;
		}
	}

	char *a = argv[optind];
	int c = static_cast<signed char>(a[optpos]);
	optopt = c;

	const char *entry = c == ':' ? nullptr : std::strchr(optstring, c);
	if (entry == nullptr) {
		write_error(argv, ": unknown option, -", c);
		optpos++;
		if (a[optpos] == '\0') {
			optind++;
			optpos = 1;
		}
		return '?';
	}

	if (entry[1] == ':') {
		if (a[optpos + 1] != '\0') {
			optarg = &a[optpos + 1];
			optind++;
			optpos = 1;
			return c;
		}
		optind++;
		if (optind < argc) {
			optarg = argv[optind];
			optind++;
			optpos = 1;
			return c;
		}
		write_error(argv, ": argument missing for -", c);
		optpos = 1;
		return '?';
	}

	optpos++;
	if (a[optpos] == '\0') {
		optpos = 1;
		optind++;
	}
	optarg = nullptr;
	return c;
}

void reset_getopt()
{
	opterr = 1;
	optind = 1;
	optpos = 1;
	optarg = nullptr;
	optopt = 0;
}

} // namespace pistfit
