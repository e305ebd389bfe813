// Runs the built program and compares both streams and the exit status
// byte for byte.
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

Result run(const std::vector<std::string> &argv, const RunSetup &setup = {})
{
	return run_program(kProgram, argv, setup);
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
	const std::string program = PISTFIT_DYNAMIC_PATH;
	Result r = run_program(program, with_argv0("pistfit", {"-m", "-b", "76.2", "-c", "0.05"}), setup);
	EXPECT_EQ(r.out, report("2.9980", "3.0000", "0.0020", "76.1500", "76.2000", "0.0500"));
	EXPECT_EQ(r.err, "");
	EXPECT_EQ(r.status, 0);

	r = run_program(program, with_argv0("pistfit", {"-p", "3", "-c"}), setup);
	EXPECT_EQ(r.err, program + ": argument missing for -c\nUsage: pistfit_ -{i|m}p -{i|m}c -{i|m}b\n");
	EXPECT_EQ(r.status, 1);

	r = run_program(program, with_argv0("pistfit", {"-p", "1e307", "-c", "1"}), setup);
	EXPECT_EQ(r.err, OVERFLOW_FAULT);
	EXPECT_EQ(r.status, 132);
}

} // namespace
