// The scanner on arbitrary argument vectors: the input's first byte picks
// opterr and the option string, the rest is split at NUL bytes into the
// arguments, element 0 first.
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

#include "getopt.h"

namespace {

const char *const option_strings[] = {"c:p:b:mi", "a:b", ":x", "ab:a:", ""};

bool inside(const char *p, const std::vector<std::unique_ptr<char[]>> &args,
            const std::vector<std::size_t> &lengths)
{
	for (std::size_t i = 0; i < args.size(); i++)
		if (p >= args[i].get() && p <= args[i].get() + lengths[i])
			return true;
	return false;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
	if (size == 0)
		return 0;
	const int opterr = data[0] & 1;
	const char *optstring = option_strings[(data[0] >> 1) % 5];

	// Each argument in a buffer of its own exact size, so that any read
	// or write outside the argument strings is caught.
	std::vector<std::string> texts(1);
	for (std::size_t i = 1; i < size; i++) {
		if (data[i] == '\0')
			texts.emplace_back();
		else
			texts.back().push_back(static_cast<char>(data[i]));
	}
	std::vector<std::unique_ptr<char[]>> args;
	std::vector<std::size_t> lengths;
	std::vector<char *> argv;
	for (const std::string &t : texts) {
		args.emplace_back(new char[t.size() + 1]);
		std::memcpy(args.back().get(), t.c_str(), t.size() + 1);
		lengths.push_back(t.size());
		argv.push_back(args.back().get());
	}
	argv.push_back(nullptr);
	const int argc = static_cast<int>(texts.size());

	pistfit::reset_getopt();
	pistfit::opterr = opterr;

	// The messages go nowhere; the fuzzer's own reports still reach stderr.
	int saved = dup(2);
	int null = open("/dev/null", O_WRONLY);
	dup2(null, 2);
	close(null);

	std::size_t calls = 0;
	const std::size_t call_limit = size + texts.size() + 2; // each call consumes a letter
	int c;
	while ((c = pistfit::getopt(argc, argv.data(), optstring)) != -1) {
		if (++calls > call_limit)
			__builtin_trap();
		if (pistfit::optind < 1 || pistfit::optind > argc)
			__builtin_trap();
		if (pistfit::optarg != nullptr && !inside(pistfit::optarg, args, lengths))
			__builtin_trap();
		if (c != '?' && (c == ':' || std::strchr(optstring, c) == nullptr))
			__builtin_trap();
		if (c == '?' && pistfit::optopt != '?' && pistfit::optopt != ':' &&
		    std::strchr(optstring, pistfit::optopt) != nullptr &&
		    std::strchr(optstring, pistfit::optopt)[1] != ':')
			__builtin_trap(); // a known letter without a value never fails
	}
	dup2(saved, 2);
	close(saved);

	if (pistfit::optind < 1 || pistfit::optind > argc)
		__builtin_trap();
	for (std::size_t i = 0; i < texts.size(); i++)
		if (std::memcmp(args[i].get(), texts[i].c_str(), texts[i].size() + 1) != 0)
			__builtin_trap();
	return 0;
}
