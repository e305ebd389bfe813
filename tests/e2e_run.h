// Running the program as a child process with a chosen argument vector
// and standard streams, and collecting its bytes and status.
#ifndef PISTFIT_TESTS_E2E_RUN_H
#define PISTFIT_TESTS_E2E_RUN_H

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

extern char **environ;

namespace e2e {

enum class Stdout { capture, dev_full, closed, broken_pipe };

struct RunSetup {
	Stdout out = Stdout::capture;
	bool close_stderr = false;
	std::vector<std::string> wrapper; // a program that runs ours, and its options
	std::string cwd;                  // where it runs, when not here
};

struct Result {
	std::string out;
	std::string err;
	int status = -1; // exit status, or -1 when killed
	int signal = 0;
};

inline std::string slurp(int fd)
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
inline Result run_program(const std::string &program, const std::vector<std::string> &argv,
                          const RunSetup &setup = {})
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
		full.push_back(program);
	full.insert(full.end(), argv.begin() + (full.empty() || argv.empty() ? 0 : 1), argv.end());
	std::vector<char *> args;
	for (const std::string &a : full)
		args.push_back(const_cast<char *>(a.c_str()));
	args.push_back(nullptr);
	const char *path = setup.wrapper.empty() ? program.c_str() : setup.wrapper[0].c_str();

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
		if (!setup.cwd.empty() && chdir(setup.cwd.c_str()) != 0)
			_exit(126);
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

inline std::string expand(std::string text, const std::string &argv0, const std::string &name)
{
	for (const auto &[key, value] : {std::pair<std::string, std::string>{"@ARGV0@", argv0},
	                                  {"@NAME@", name}}) {
		for (std::size_t at; (at = text.find(key)) != std::string::npos;)
			text.replace(at, key.size(), value);
	}
	return text;
}

inline std::vector<std::string> with_argv0(const std::string &argv0, const std::vector<std::string> &args)
{
	std::vector<std::string> argv{argv0};
	argv.insert(argv.end(), args.begin(), args.end());
	return argv;
}

} // namespace e2e

#endif
