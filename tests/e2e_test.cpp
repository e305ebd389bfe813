// Runs the built program and compares both streams and the exit status
// byte for byte.
#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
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
// included; an empty vector runs it with no element 0 at all.
Result run(const std::vector<std::string> &argv, Stdout mode = Stdout::capture)
{
	FILE *out = std::tmpfile();
	FILE *err = std::tmpfile();
	int pipe_fds[2] = {-1, -1};
	if (mode == Stdout::broken_pipe) {
		if (pipe(pipe_fds) != 0)
			std::abort();
		close(pipe_fds[0]);
	}
	std::vector<char *> args;
	for (const std::string &a : argv)
		args.push_back(const_cast<char *>(a.c_str()));
	args.push_back(nullptr);

	pid_t pid = fork();
	if (pid == 0) {
		switch (mode) {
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
		dup2(fileno(err), 2);
		execve(kProgram, args.data(), environ);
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
	Result r = run(with_argv0(kArgv0, {"-p", "3", "-c", "0.003"}), Stdout::dev_full);
	EXPECT_EQ(r.err, "Error: The report could not be written: No space left on device\n");
	EXPECT_EQ(r.status, 1);
}

TEST(LostReport, ClosedStandardOutputIsReported)
{
	Result r = run(with_argv0(kArgv0, {"-p", "3", "-c", "0.003"}), Stdout::closed);
	EXPECT_EQ(r.err, "Error: The report could not be written: Bad file descriptor\n");
	EXPECT_EQ(r.status, 1);
}

TEST(LostReport, BrokenPipeNeverPassesForSuccess)
{
	Result r = run(with_argv0(kArgv0, {"-p", "3", "-c", "0.003"}), Stdout::broken_pipe);
	if (r.signal != 0) {
		EXPECT_EQ(r.signal, SIGPIPE);
	} else {
		EXPECT_EQ(r.status, 1);
		EXPECT_EQ(r.err, "Error: The report could not be written: Broken pipe\n");
	}
}

TEST(LostReport, FaultAfterFirstLineKeepsItsStatus)
{
	Result r = run(with_argv0(kArgv0, {"-p", "1e307", "-c", "1"}), Stdout::dev_full);
	EXPECT_EQ(r.err, OVERFLOW_FAULT);
	EXPECT_EQ(r.status, 132);
}

} // namespace
