// The whole program on arbitrary argument vectors: the input is split at
// NUL bytes into the arguments, element 0 first, and the program's own
// main runs on them, solving and writing its report into memory. What must
// always hold: the status is 0, 1, 129 or 132; after 0 the report is its two
// lines in their fixed shape and nothing else is written; otherwise each
// message is one of the documented ones, in the documented order.
#include <csetjmp>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <regex>
#include <string>
#include <vector>

#include "getopt.h"
#include "platform.h"

// The program's main, compiled under this name for the fuzzer.
int pistfit_main(int argc, char *argv[]);

namespace {

std::string written_to_stderr;

// Where the program's exit returns to while it runs here.
std::jmp_buf run_end;
bool running = false;

const char *const kUsageTail = " -{i|m}p -{i|m}c -{i|m}b\n";
const char *const kTwoOfThree = "Error: Enter any 2 of the 3 dimensions!\n";
const char *const kInvalid = "\r\nrun-time error M6101: MATH\r\n- floating-point error: invalid\r\n";
const char *const kOverflow = "\r\nrun-time error M6104: MATH\r\n- floating-point error: overflow\r\n";

// A number as the report writes it.
const char *const kNumber = R"((-?[0-9]+\.[0-9]{4}|-?1\.#INF))";

const std::regex &first_line()
{
	static const std::regex line(std::string("Piston: ") + kNumber + " in\\., Bore: " + kNumber +
	                             " in\\., Clearance: " + kNumber + " in\\.\n");
	return line;
}

const std::regex &second_line()
{
	static const std::regex line(std::string("       \\(") + kNumber + " mm\\)      \\(" + kNumber +
	                             " mm\\)\t        \\(" + kNumber + " mm\\)\n");
	return line;
}

// The short name the usage line shows: at most 8 characters, none of them
// a path separator.
bool is_usage_line(const std::string &text)
{
	const std::string head = "Usage: ";
	const std::string tail = kUsageTail;
	if (text.size() < head.size() + tail.size() || text.compare(0, head.size(), head) != 0 ||
	    text.compare(text.size() - tail.size(), tail.size(), tail) != 0)
		return false;
	std::string name = text.substr(head.size(), text.size() - head.size() - tail.size());
	return name.size() <= 8 && name.find_first_of("\\/") == std::string::npos;
}

// A scanner message for element 0 and one letter, then the usage line.
bool is_scanner_error(const std::string &text, const std::string &argv0)
{
	for (const char *fixed : {": unknown option, -", ": argument missing for -"}) {
		std::string head = argv0 + fixed;
		if (text.size() > head.size() + 2 && text.compare(0, head.size(), head) == 0 &&
		    text[head.size() + 1] == '\n' && is_usage_line(text.substr(head.size() + 2)))
			return true;
	}
	return false;
}

bool holds(int status, const std::string &out, const std::string &err, const std::string &argv0)
{
	switch (status) {
	case 0:
		return err.empty() && out.find('\n') != std::string::npos &&
		       std::regex_match(out.substr(0, out.find('\n') + 1), first_line()) &&
		       std::regex_match(out.substr(out.find('\n') + 1), second_line());
	case 1:
		return out.empty() && (err == kTwoOfThree || is_usage_line(err) || is_scanner_error(err, argv0));
	case 129:
		return out.empty() && err == kInvalid;
	case 132:
		return err == kOverflow && (out.empty() || std::regex_match(out, first_line()));
	default:
		return false;
	}
}

} // namespace

// The platform layer in memory: the program's messages that bypass stdio,
// kept here instead.
namespace pistfit {

void write_stderr_bytes(const char *bytes, std::size_t count)
{
	written_to_stderr.append(bytes, count);
}

void write_stderr_text(const char *text, std::size_t count)
{
	written_to_stderr.append(text, count);
}

// Standard output is a memory stream here, whose buffering is its own.
void buffer_standard_output()
{
}

} // namespace pistfit

// The program ends its run with exit; here that ends only the run.
extern "C" [[noreturn]] void __real_exit(int status);
extern "C" [[noreturn]] void __wrap_exit(int status)
{
	if (!running)
		__real_exit(status);
	std::longjmp(run_end, 256 + (status & 0xff));
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
	// Each argument in a buffer of its own exact size, so that any read
	// outside the argument strings is caught.
	std::vector<std::string> texts(1);
	for (std::size_t i = 0; i < size; i++) {
		if (data[i] == '\0')
			texts.emplace_back();
		else
			texts.back() += static_cast<char>(data[i]);
	}
	std::vector<std::unique_ptr<char[]>> args;
	std::vector<char *> argv;
	for (const std::string &text : texts) {
		args.emplace_back(new char[text.size() + 1]);
		std::memcpy(args.back().get(), text.c_str(), text.size() + 1);
		argv.push_back(args.back().get());
	}
	argv.push_back(nullptr);

	// The program's streams go to memory for the run.
	char *out_text = nullptr;
	std::size_t out_size = 0;
	char *err_text = nullptr;
	std::size_t err_size = 0;
	FILE *saved_stdout = stdout;
	FILE *saved_stderr = stderr;
	stdout = open_memstream(&out_text, &out_size);
	stderr = open_memstream(&err_text, &err_size);
	if (stdout == nullptr || stderr == nullptr)
		__builtin_trap();
	written_to_stderr.clear();
	pistfit::reset_getopt();

	int status;
	running = true;
	int ended = setjmp(run_end);
	if (ended == 0)
		status = pistfit_main(static_cast<int>(texts.size()), argv.data()) & 0xff;
	else
		status = ended - 256;
	running = false;

	// Standard error is unbuffered, so its bytes stand in the order written;
	// the program never writes through stdio to it before an unbuffered
	// message, so those come first.
	std::fclose(stdout);
	std::fclose(stderr);
	stdout = saved_stdout;
	stderr = saved_stderr;
	std::string out(out_text, out_size);
	std::string err = written_to_stderr + std::string(err_text, err_size);
	std::free(out_text);
	std::free(err_text);

	if (!holds(status, out, err, texts[0])) {
		std::fprintf(stderr, "status %d\nstdout:\n%s\nstderr:\n%s\n", status, out.c_str(), err.c_str());
		__builtin_trap();
	}
	return 0;
}
