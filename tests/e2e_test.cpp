// What only this machine's own build is run for: a process without
// element 0, standard output that fails or is closed, standard error
// closed, and valgrind's memcheck. The runs that every build shares are in
// e2e_target_test.cpp.
#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <string>
#include <vector>

#include "e2e_cases.h"
#include "e2e_run.h"

namespace {

using namespace e2e;

const char *const kProgram = PISTFIT_PATH;
const char *const kArgv0 = "/usr/local/bin/pistfit";
const std::vector<std::string> kBoreArgs = {"-p", "3", "-c", "0.003"};

Result run(const std::vector<std::string> &argv, const RunSetup &setup = {})
{
	return run_program(kProgram, argv, setup);
}

TEST(ArgumentVector, WithoutElementZeroGivesTheUsageLine)
{
	Result r = run({});
	EXPECT_EQ(r.out, "");
	EXPECT_EQ(r.err, usage_line(""));
	EXPECT_EQ(r.status, 1);
}

// A report that is lost must never end with status 0.
TEST(LostReport, FullDeviceIsReported)
{
	Result r = run(with_argv0(kArgv0, kBoreArgs), stdout_to(Stdout::dev_full));
	EXPECT_EQ(r.err, "Error: The report could not be written: No space left on device\n");
	EXPECT_EQ(r.status, 1);
}

TEST(LostReport, ClosedStandardOutputIsReported)
{
	Result r = run(with_argv0(kArgv0, kBoreArgs), stdout_to(Stdout::closed));
	EXPECT_EQ(r.err, "Error: The report could not be written: Bad file descriptor\n");
	EXPECT_EQ(r.status, 1);
}

TEST(LostReport, BrokenPipeNeverPassesForSuccess)
{
	Result r = run(with_argv0(kArgv0, kBoreArgs), stdout_to(Stdout::broken_pipe));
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
	EXPECT_EQ(r.err, kOverflowFault);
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
	RunSetup setup;
	setup.close_stderr = true;
	for (const auto &[args, status] : cases) {
		Result r = run(with_argv0(kArgv0, args), setup);
		EXPECT_EQ(r.signal, 0);
		EXPECT_EQ(r.status, status);
		EXPECT_EQ(r.out, "");
	}
	Result r = run(with_argv0(kArgv0, kBoreArgs), setup);
	EXPECT_EQ(r.out, kBoreReport);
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
	// Valgrind gives the program the path it is started by as element 0,
	// so the test chooses element 0 by the name of a copy of the program.
	char scratch[] = "/tmp/pistfit-memcheck-XXXXXX";
	check(mkdtemp(scratch) != nullptr, "mkdtemp");
	const std::string program = std::string(scratch) + "/pistfit";
	check(std::system(("cp '" PISTFIT_DYNAMIC_PATH "' '" + program + "'").c_str()) == 0, "cp");
	auto run_memcheck = [&](const std::vector<std::string> &args) {
		std::vector<std::string> argv = {valgrind, "-q", "--error-exitcode=99", "--leak-check=full",
		                                 "--errors-for-leak-kinds=definite", program};
		argv.insert(argv.end(), args.begin(), args.end());
		return run_program(valgrind, argv);
	};
	Result r = run_memcheck({"-m", "-b", "76.2", "-c", "0.05"});
	EXPECT_EQ(r.out, kPistonReport);
	EXPECT_EQ(r.err, "");
	EXPECT_EQ(r.status, 0);

	r = run_memcheck({"-p", "3", "-c"});
	EXPECT_EQ(r.err, argument_missing(program, "c") + usage_line("pistfit"));
	EXPECT_EQ(r.status, 1);

	r = run_memcheck({"-p", "1e307", "-c", "1"});
	EXPECT_EQ(r.err, kOverflowFault);
	EXPECT_EQ(r.status, 132);
	check(std::system(("rm -rf '" + std::string(scratch) + "'").c_str()) == 0, "rm -rf");
}

} // namespace
