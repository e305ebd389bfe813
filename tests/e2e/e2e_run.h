// Running a build of the program as a child process, directly or under an
// emulator, with a chosen argument vector and standard streams, and
// collecting its bytes and status.
#ifndef PISTFIT_TESTS_E2E_RUN_H
#define PISTFIT_TESTS_E2E_RUN_H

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

extern char **environ;

namespace e2e {

// into_stderr: standard output onto standard error's file, as 2>&1 does.
enum class Stdout { capture, dev_full, closed, broken_pipe, into_stderr };

struct RunSetup {
	Stdout out = Stdout::capture;
	bool close_stderr = false;
	std::string cwd; // where it runs, when not here
};

struct Result {
	std::string out;
	std::string err;
	int status = -1; // exit status, or -1 when killed
	int signal = 0;
};

// A system call of the harness that fails ends the test run at once, since
// no result it gives would mean anything.
inline void check(bool ok, const char *what)
{
	if (ok)
		return;
	std::fprintf(stderr, "e2e harness: %s: %s\n", what, std::strerror(errno));
	std::abort();
}

// The same in the child, between fork and exec: a distinct status and a
// line on whatever standard error is by then, which the test shows.
constexpr int kHarnessStatus = 125;

inline void child_check(bool ok, const char *what)
{
	if (ok)
		return;
	const char *reason = std::strerror(errno);
	std::string line = std::string("e2e harness: ") + what + ": " + reason + "\n";
	ssize_t ignored = write(2, line.data(), line.size());
	(void)ignored;
	_exit(kHarnessStatus);
}

inline std::string slurp(int fd)
{
	std::string s;
	char buf[4096];
	check(lseek(fd, 0, SEEK_SET) == 0, "lseek");
	ssize_t n;
	while ((n = read(fd, buf, sizeof buf)) > 0)
		s.append(buf, static_cast<std::size_t>(n));
	check(n == 0, "read");
	return s;
}

// Runs the file at path with exactly the argument vector given, element 0
// included; an empty vector runs it with no element 0 at all.
inline Result run_program(const std::string &path, const std::vector<std::string> &argv,
                          const RunSetup &setup = {})
{
	FILE *out = std::tmpfile();
	check(out != nullptr, "tmpfile");
	FILE *err = std::tmpfile();
	check(err != nullptr, "tmpfile");
	int pipe_fds[2] = {-1, -1};
	if (setup.out == Stdout::broken_pipe) {
		check(pipe(pipe_fds) == 0, "pipe");
		check(close(pipe_fds[0]) == 0, "close");
	}
	std::vector<char *> args;
	for (const std::string &a : argv)
		args.push_back(const_cast<char *>(a.c_str()));
	args.push_back(nullptr);

	pid_t pid = fork();
	check(pid >= 0, "fork");
	if (pid == 0) {
		switch (setup.out) {
		case Stdout::capture:
			child_check(dup2(fileno(out), 1) == 1, "dup2 standard output");
			break;
		case Stdout::dev_full: {
			int full_fd = open("/dev/full", O_WRONLY);
			child_check(full_fd >= 0, "open /dev/full");
			child_check(dup2(full_fd, 1) == 1, "dup2 /dev/full");
			break;
		}
		case Stdout::closed:
			child_check(close(1) == 0, "close standard output");
			break;
		case Stdout::broken_pipe:
			child_check(dup2(pipe_fds[1], 1) == 1, "dup2 pipe");
			child_check(signal(SIGPIPE, SIG_DFL) != SIG_ERR, "signal");
			break;
		case Stdout::into_stderr:
			child_check(dup2(fileno(err), 1) == 1, "dup2 standard output onto standard error");
			break;
		}
		if (!setup.cwd.empty())
			child_check(chdir(setup.cwd.c_str()) == 0, "chdir");
		if (setup.close_stderr)
			child_check(close(2) == 0, "close standard error");
		else
			child_check(dup2(fileno(err), 2) == 2, "dup2 standard error");
		execve(path.c_str(), args.data(), environ);
		child_check(false, path.c_str());
	}
	if (pipe_fds[1] >= 0)
		check(close(pipe_fds[1]) == 0, "close");
	Result r;
	int wstatus = 0;
	pid_t waited;
	while ((waited = waitpid(pid, &wstatus, 0)) < 0 && errno == EINTR) {
	}
	check(waited == pid, "waitpid");
	if (WIFEXITED(wstatus))
		r.status = WEXITSTATUS(wstatus);
	else if (WIFSIGNALED(wstatus))
		r.signal = WTERMSIG(wstatus);
	r.out = slurp(fileno(out));
	r.err = slurp(fileno(err));
	check(std::fclose(out) == 0, "fclose");
	check(std::fclose(err) == 0, "fclose");
	return r;
}

inline RunSetup stdout_to(Stdout mode)
{
	RunSetup setup;
	setup.out = mode;
	return setup;
}

// The path of a program found on PATH, or "" when there is none.
inline std::string find_program(const std::string &name)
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

// A build of the program and how it is started: directly, under qemu-user
// (which sets element 0 with -0), under Wine (which makes element 0 the
// program file's DOS path, and whose program writes CR LF line ends), or
// as a command that Node runs (started directly, and which gives the
// module the element 0 "pistfit" whatever its own is).
enum class Kind { native, qemu, wine, node };

struct Target {
	Kind kind = Kind::native;
	std::string program;
	std::string emulator;         // qemu-<arch> or wine64; empty for native and node
	std::string dynamic_program;  // the same program linked dynamically, for valgrind; may be empty
	bool sanitized = false;       // built with AddressSanitizer and UndefinedBehaviorSanitizer
};

// The file's path as a Windows program under Wine sees it.
inline std::string dos_path(const std::string &unix_path)
{
	std::string path = "Z:" + unix_path;
	for (char &c : path)
		if (c == '/')
			c = '\\';
	return path;
}

// Each line feed not already behind a carriage return becomes CR LF.
inline std::string crlf(const std::string &text)
{
	std::string out;
	for (std::size_t i = 0; i < text.size(); i++) {
		if (text[i] == '\n' && (i == 0 || text[i - 1] != '\r'))
			out += '\r';
		out += text[i];
	}
	return out;
}

// Element 0 as the program will receive it when the test asks for argv0.
inline std::string element_zero(const Target &target, const std::string &program,
                                const std::string &argv0)
{
	switch (target.kind) {
	case Kind::wine:
		return dos_path(program);
	case Kind::node:
		return "pistfit";
	default:
		return argv0;
	}
}

// A text as the target writes it.
inline std::string line_ends(const Target &target, const std::string &text)
{
	return target.kind == Kind::wine ? crlf(text) : text;
}

// The file to start and the whole argument vector it is given.
struct Command {
	std::string path;
	std::vector<std::string> argv;
};

// The command that runs program (the target's own, or a copy of it) with
// args behind element 0, and element 0 set to argv0 where the target lets
// the caller choose it.
inline Command command_on(const Target &target, const std::string &program,
                          const std::string &argv0, const std::vector<std::string> &args)
{
	Command command;
	switch (target.kind) {
	case Kind::native:
	case Kind::node:
		command = {program, {argv0}};
		break;
	case Kind::qemu:
		command = {target.emulator, {target.emulator, "-0", argv0, program}};
		break;
	case Kind::wine:
		command = {target.emulator, {target.emulator, program}};
		break;
	}
	command.argv.insert(command.argv.end(), args.begin(), args.end());
	return command;
}

inline Result run_on(const Target &target, const std::string &program, const std::string &argv0,
                     const std::vector<std::string> &args, const RunSetup &setup = {})
{
	const Command command = command_on(target, program, argv0, args);
	return run_program(command.path, command.argv, setup);
}

inline Result run_on(const Target &target, const std::string &argv0,
                     const std::vector<std::string> &args, const RunSetup &setup = {})
{
	return run_on(target, target.program, argv0, args, setup);
}

} // namespace e2e

#endif
