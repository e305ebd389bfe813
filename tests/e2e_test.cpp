// Runs the built program and compares both streams and the exit status
// byte for byte.
#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include "e2e_cases.h"

extern char **environ;

namespace {

const char *const kProgram = PISTFIT_PATH;
const char *const kArgv0 = "/usr/local/bin/pistfit";

enum class Stdout { capture, dev_full, closed, broken_pipe };

struct RunSetup {
	Stdout out = Stdout::capture;
	bool close_stderr = false;
	std::vector<std::string> wrapper; // a program that runs ours, and its options
};

struct Result {
	std::string out;
	std::string err;
	int status = -1; // exit status, or -1 when killed
	int signal = 0;
};

std::string slurp(int fd)
{
	std::string s;
	char buf[4096];
	lseek(fd, 0, SEEK_SET);
	for (ssize_t n; (n = read(fd, buf, sizeof buf)) > 0;)
		s.append(buf, static_cast<std::size_t>(n));
	return s;
}

// Runs the program with exactly the argument vector given, element 0
// included; an empty vector runs it with no element 0 at all. Under a
// wrapper, element 0 is the program's path.
Result run(const std::vector<std::string> &argv, const RunSetup &setup = {})
{
	FILE *out = std::tmpfile();
	FILE *err = std::tmpfile();
	int pipe_fds[2] = {-1, -1};
	if (setup.out == Stdout::broken_pipe) {
		if (pipe(pipe_fds) != 0)
			std::abort();
		close(pipe_fds[0]);
	}
	std::vector<std::string> full = setup.wrapper;
	if (!full.empty())
		full.push_back(kProgram);
	full.insert(full.end(), argv.begin() + (full.empty() || argv.empty() ? 0 : 1), argv.end());
	std::vector<char *> args;
	for (const std::string &a : full)
		args.push_back(const_cast<char *>(a.c_str()));
	args.push_back(nullptr);
	const char *path = setup.wrapper.empty() ? kProgram : setup.wrapper[0].c_str();

	pid_t pid = fork();
	if (pid == 0) {
		switch (setup.out) {
		case Stdout::capture:
			dup2(fileno(out), 1);
			break;
		case Stdout::dev_full:
			dup2(open("/dev/full", O_WRONLY), 1);
			break;
		case Stdout::closed:
			close(1);
			break;
		case Stdout::broken_pipe:
			dup2(pipe_fds[1], 1);
			signal(SIGPIPE, SIG_DFL);
			break;
		}
		if (setup.close_stderr)
			close(2);
		else
			dup2(fileno(err), 2);
		execve(path, args.data(), environ);
		_exit(127);
	}
	if (pipe_fds[1] >= 0)
		close(pipe_fds[1]);
	Result r;
	int wstatus = 0;
	while (waitpid(pid, &wstatus, 0) < 0 && errno == EINTR) {
	}
	if (WIFEXITED(wstatus))
		r.status = WEXITSTATUS(wstatus);
	else if (WIFSIGNALED(wstatus))
		r.signal = WTERMSIG(wstatus);
	r.out = slurp(fileno(out));
	r.err = slurp(fileno(err));
	std::fclose(out);
	std::fclose(err);
	return r;
}

RunSetup stdout_to(Stdout mode)
{
	RunSetup setup;
	setup.out = mode;
	return setup;
}

// The path of a program found on PATH, or "" when there is none.
std::string find_program(const std::string &name)
{
	const char *path = std::getenv("PATH");
	std::string dirs = path != nullptr ? path : "/usr/bin:/bin";
	for (std::size_t start = 0; start <= dirs.size();) {
		std::size_t end = dirs.find(':', start);
		if (end == std::string::npos)
			end = dirs.size();
		std::string candidate = dirs.substr(start, end - start) + "/" + name;
		if (access(candidate.c_str(), X_OK) == 0)
			return candidate;
		start = end + 1;
	}
	return "";
}

std::string expand(std::string text, const std::string &argv0, const std::string &name)
{
	for (const auto &[key, value] : {std::pair<std::string, std::string>{"@ARGV0@", argv0},
	                                  {"@NAME@", name}}) {
		for (std::size_t at; (at = text.find(key)) != std::string::npos;)
			text.replace(at, key.size(), value);
	}
	return text;
}

std::vector<std::string> with_argv0(const std::string &argv0, const std::vector<std::string> &args)
{
	std::vector<std::string> argv{argv0};
	argv.insert(argv.end(), args.begin(), args.end());
	return argv;
}

class RunTable : public ::testing::TestWithParam<RunCase> {};

TEST_P(RunTable, GivesExactBytesAndStatus)
{
	const RunCase &c = GetParam();
	Result r = run(with_argv0(kArgv0, c.args));
	EXPECT_EQ(r.out, expand(c.out, kArgv0, "pistfit"));
	EXPECT_EQ(r.err, expand(c.err, kArgv0, "pistfit"));
	EXPECT_EQ(r.status, c.status);
}

INSTANTIATE_TEST_SUITE_P(Runs, RunTable, ::testing::ValuesIn(run_cases()),
                         [](const ::testing::TestParamInfo<RunCase> &info) {
	                         return std::string(info.param.name);
                         });

// Element 0 as a program may be given it, and the name the usage line shows.
TEST(ShortName, IsTheBaseNameWithoutExtensionCutToEightCharacters)
{
	const std::string long_path = std::string(490, '.') + std::string(500, '\\') + "PISTFIT.EXE";
	const std::pair<std::string, std::string> cases[] = {
		{"D:\\UTIL\\CALC.EXE", "CALC"},
		{"Z:\\TOOLS\\PISTFIT.EXE", "PISTFIT"},
		{"/usr/local/bin/pistfit", "pistfit"},
		{"C:\\DIR.X\\PROG", "PROG"},
		{"C:/DOS\\sub/pf.com", "pf"},
		{"PISTFIT.EXE", "PISTFIT"},
		{"pistfit", "pistfit"},
		{"./pistfit.sh.bak", "pistfit."},
		{"LONGFILENAME.EXE", "LONGFILE"},
		{"ABCDEFGH.EXE", "ABCDEFGH"},
		{"ABCDEFGHI", "ABCDEFGH"},
		{".profile", ".profile"},
		{"name.", "name"},
		{".", "."},
		{"C:\\TOOLS\\", ""},
		{"bin/", ""},
		{"", ""},
		{long_path, "PISTFIT"},
		{std::string(1000, 'x'), "xxxxxxxx"},
		{std::string(1000, '.'), "........"},
		{std::string(1000, '\\'), ""},
	};
	for (const auto &[argv0, name] : cases) {
		Result r = run({argv0});
		EXPECT_EQ(r.err, "Usage: " + name + " -{i|m}p -{i|m}c -{i|m}b\n") << argv0;
		EXPECT_EQ(r.status, 1) << argv0;
	}
}

TEST(ShortName, ScannerMessagesShowElementZeroWhole)
{
	const std::string argv0 = "C:\\" + std::string(1000, 'P') + ".EXE";
	Result r = run({argv0, "-q"});
	EXPECT_EQ(r.err, argv0 + ": unknown option, -q\nUsage: PPPPPPPP -{i|m}p -{i|m}c -{i|m}b\n");
	EXPECT_EQ(r.status, 1);
}

TEST(ArgumentVector, WithoutElementZeroGivesTheUsageLine)
{
	Result r = run({});
	EXPECT_EQ(r.out, "");
	EXPECT_EQ(r.err, "Usage:  -{i|m}p -{i|m}c -{i|m}b\n");
	EXPECT_EQ(r.status, 1);
}

// A report that is lost must never end with status 0.
TEST(LostReport, FullDeviceIsReported)
{
	Result r = run(with_argv0(kArgv0, {"-p", "3", "-c", "0.003"}), stdout_to(Stdout::dev_full));
	EXPECT_EQ(r.err, "Error: The report could not be written: No space left on device\n");
	EXPECT_EQ(r.status, 1);
}

TEST(LostReport, ClosedStandardOutputIsReported)
{
	Result r = run(with_argv0(kArgv0, {"-p", "3", "-c", "0.003"}), stdout_to(Stdout::closed));
	EXPECT_EQ(r.err, "Error: The report could not be written: Bad file descriptor\n");
	EXPECT_EQ(r.status, 1);
}

TEST(LostReport, BrokenPipeNeverPassesForSuccess)
{
	Result r = run(with_argv0(kArgv0, {"-p", "3", "-c", "0.003"}), stdout_to(Stdout::broken_pipe));
	if (r.signal != 0) {
		EXPECT_EQ(r.signal, SIGPIPE);
	} else {
		EXPECT_EQ(r.status, 1);
		EXPECT_EQ(r.err, "Error: The report could not be written: Broken pipe\n");
	}
}

TEST(LostReport, FaultAfterFirstLineKeepsItsStatus)
{
	Result r = run(with_argv0(kArgv0, {"-p", "1e307", "-c", "1"}), stdout_to(Stdout::dev_full));
	EXPECT_EQ(r.err, OVERFLOW_FAULT);
	EXPECT_EQ(r.status, 132);
}

TEST(ClosedStderr, FailuresStillEndWithTheirStatus)
{
	const std::pair<std::vector<std::string>, int> cases[] = {
		{{}, 1},
		{{"-x"}, 1},
		{{"-p", "3"}, 1},
		{{"-p", "1e308", "-c", "1e308"}, 132},
		{{"-b", "1e400", "-p", "1e400"}, 129},
	};
	for (const auto &[args, status] : cases) {
		RunSetup setup;
		setup.close_stderr = true;
		Result r = run(with_argv0(kArgv0, args), setup);
		EXPECT_EQ(r.signal, 0);
		EXPECT_EQ(r.status, status);
		EXPECT_EQ(r.out, "");
	}
	RunSetup setup;
	setup.close_stderr = true;
	Result r = run(with_argv0(kArgv0, {"-p", "3", "-c", "0.003"}), setup);
	EXPECT_EQ(r.out, report("3.0000", "3.0030", "0.0030", "76.2000", "76.2762", "0.0762"));
	EXPECT_EQ(r.status, 0);
}

const std::string kExample = report("3.0000", "3.0030", "0.0030", "76.2000", "76.2762", "0.0762");

TEST(LargeInput, TenThousandArguments)
{
	std::vector<std::string> args(9996, "-i");
	args.insert(args.end(), {"-p", "3", "-c", "0.003"});
	Result r = run(with_argv0(kArgv0, args));
	EXPECT_EQ(r.out, kExample);
	EXPECT_EQ(r.err, "");
	EXPECT_EQ(r.status, 0);

	std::vector<std::string> unknown(10000, "-x");
	r = run(with_argv0(kArgv0, unknown));
	EXPECT_EQ(r.err, "/usr/local/bin/pistfit: unknown option, -x\nUsage: pistfit -{i|m}p -{i|m}c -{i|m}b\n");
	EXPECT_EQ(r.status, 1);
}

TEST(LargeInput, HundredThousandCharacterArguments)
{
	Result r = run(with_argv0(kArgv0, {"-p3." + std::string(99997, '0'), "-c", "0.003"}));
	EXPECT_EQ(r.out, kExample);
	EXPECT_EQ(r.status, 0);

	r = run(with_argv0(kArgv0, {std::string(100000, '-')}));
	EXPECT_EQ(r.err, "/usr/local/bin/pistfit: unknown option, --\nUsage: pistfit -{i|m}p -{i|m}c -{i|m}b\n");
	EXPECT_EQ(r.status, 1);

	r = run(with_argv0(kArgv0, {std::string(100000, '7')}));
	EXPECT_EQ(r.err, TWO_OF_THREE);
	EXPECT_EQ(r.status, 1);
}

TEST(LargeInput, LongMantissasAndExponents)
{
	const std::string piston = "3" + std::string(99999, '0') + "e-" + std::string(35, '0') + "99999";
	const std::string clearance = "0." + std::string(99997, '0') + "3e+" + std::string(35, '0') + "99995";
	Result r = run(with_argv0(kArgv0, {"-p", piston, "-m", "-c", clearance, "-i"}));
	EXPECT_EQ(r.out, report("3.0000", "3.0001", "0.0001", "76.2000", "76.2030", "0.0030"));
	EXPECT_EQ(r.status, 0);

	r = run(with_argv0(kArgv0, {"-p", "1e" + std::string(40, '9'), "-c", "1e-" + std::string(40, '9')}));
	EXPECT_EQ(r.err, TWO_OF_THREE);
	EXPECT_EQ(r.status, 1);

	r = run(with_argv0(kArgv0, {"-p", "1e" + std::string(40, '9'), "-c", "1"}));
	EXPECT_EQ(r.out, report("1.#INF", "1.#INF", "1.0000", "1.#INF", "1.#INF", "25.4000"));
	EXPECT_EQ(r.status, 0);
}

// Memory errors show under valgrind's memcheck as status 99.
TEST(Memcheck, SuccessUsageAndFaultPathsAreClean)
{
#ifdef PISTFIT_SANITIZED
	GTEST_SKIP() << "a sanitized program does not run under valgrind";
#endif
	std::string valgrind = find_program("valgrind");
	if (valgrind.empty()) {
		if (std::getenv("CI") != nullptr)
			FAIL() << "valgrind is needed and missing";
		GTEST_SKIP() << "valgrind is missing";
	}
	RunSetup setup;
	setup.wrapper = {valgrind, "-q", "--error-exitcode=99", "--leak-check=full",
	                 "--errors-for-leak-kinds=definite"};
	Result r = run(with_argv0("pistfit", {"-m", "-b", "76.2", "-c", "0.05"}), setup);
	EXPECT_EQ(r.out, report("2.9980", "3.0000", "0.0020", "76.1500", "76.2000", "0.0500"));
	EXPECT_EQ(r.err, "");
	EXPECT_EQ(r.status, 0);

	r = run(with_argv0("pistfit", {"-p", "3", "-c"}), setup);
	EXPECT_EQ(r.err, std::string(kProgram) + ": argument missing for -c\nUsage: pistfit -{i|m}p -{i|m}c -{i|m}b\n");
	EXPECT_EQ(r.status, 1);

	r = run(with_argv0("pistfit", {"-p", "1e307", "-c", "1"}), setup);
	EXPECT_EQ(r.err, OVERFLOW_FAULT);
	EXPECT_EQ(r.status, 132);
}

} // namespace
