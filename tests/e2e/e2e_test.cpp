// The end-to-end tests against one build of the program, named on the
// command line: this machine's own, a build for another architecture under
// qemu-user, the Windows build under Wine (in the prefix given, or the one
// WINEPREFIX names), or the WebAssembly program as a command that Node
// runs. Every run compares both streams and the exit status byte for byte.
// A group of tests that needs what only some builds offer says so beside
// it, and skips itself on the others with the reason.
//
//   e2e_tests --target=native|qemu|wine|node --program=PATH [--emulator=PATH]
//             [--wine-prefix=PATH] [--dynamic-program=PATH] [--sanitized]
#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include <sys/stat.h>

#include "e2e_cases.h"
#include "e2e_run.h"

namespace {

using namespace e2e;

Target target;

const char *const kArgv0 = "/usr/local/bin/pistfit";
const std::vector<std::string> kBoreArgs = {"-p", "3", "-c", "0.003"};

class OnTarget : public ::testing::Test {
protected:
	void SetUp() override
	{
		if (target.program.empty())
			FAIL() << "no --program given";
		if (access(target.program.c_str(), X_OK) != 0)
			FAIL() << target.program << " is not an executable file";
		if ((target.kind == Kind::qemu || target.kind == Kind::wine) &&
		    access(target.emulator.c_str(), X_OK) != 0)
			FAIL() << "the emulator '" << target.emulator << "' is needed and missing";
		if (target.kind == Kind::wine && std::getenv("WINEPREFIX") == nullptr)
			FAIL() << "WINEPREFIX or --wine-prefix must name a Wine prefix made ready by wineboot";
		const std::string reason = reason_to_skip();
		if (!reason.empty())
			GTEST_SKIP() << reason;
	}

	// Why the group's tests cannot run on this build; empty where they can.
	virtual std::string reason_to_skip() const
	{
		return "";
	}

	// Element 0 as the scanner's messages show it, when the test asks for
	// kArgv0.
	static std::string argv0_shown()
	{
		return element_zero(target, target.program, kArgv0);
	}

	// The expected text of a case as this target writes it.
	static std::string expected(const std::string &text, const std::string &program = target.program)
	{
		return line_ends(target, expand(text, element_zero(target, program, kArgv0), "pistfit"));
	}
};

// The shared table, on every build.
class Table : public OnTarget, public ::testing::WithParamInterface<RunCase> {};

TEST_P(Table, GivesExactBytesAndStatus)
{
	const RunCase &c = GetParam();
	Result r = run_on(target, kArgv0, c.args);
	EXPECT_EQ(r.out, expected(c.out));
	EXPECT_EQ(r.err, expected(c.err));
	EXPECT_EQ(r.status, c.status);
}

INSTANTIATE_TEST_SUITE_P(Runs, Table, ::testing::ValuesIn(run_cases()),
                         [](const ::testing::TestParamInfo<RunCase> &info) {
	                         return std::string(info.param.name);
                         });

// Element 0 as a program may be given it, and the name the usage line
// shows.
class ShortName : public OnTarget {
	std::string reason_to_skip() const override
	{
		if (target.kind == Kind::wine || target.kind == Kind::node)
			return "needs element 0 of the caller's choosing";
		return "";
	}
};

TEST_F(ShortName, IsTheBaseNameWithoutExtensionCutToEightCharacters)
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
		Result r = run_on(target, argv0, {});
		EXPECT_EQ(r.err, usage_line(name)) << "element 0: " << argv0;
		EXPECT_EQ(r.status, 1) << "element 0: " << argv0;
	}
}

TEST_F(ShortName, ScannerMessagesShowElementZeroWhole)
{
	const std::string argv0 = "C:\\" + std::string(1000, 'P') + ".EXE";
	Result r = run_on(target, argv0, {"-q"});
	EXPECT_EQ(r.err, unknown_option(argv0, "q") + usage_line("PPPPPPPP"));
	EXPECT_EQ(r.status, 1);
}

// Longer than a Windows command line may be.
class LargeInput : public OnTarget {
	std::string reason_to_skip() const override
	{
		return target.kind == Kind::wine ? "longer than a Windows command line may be" : "";
	}
};

TEST_F(LargeInput, TenThousandArguments)
{
	std::vector<std::string> args(9996, "-i");
	args.insert(args.end(), {"-p", "3", "-c", "0.003"});
	Result r = run_on(target, kArgv0, args);
	EXPECT_EQ(r.out, kBoreReport);
	EXPECT_EQ(r.err, "");
	EXPECT_EQ(r.status, 0);

	r = run_on(target, kArgv0, std::vector<std::string>(10000, "-x"));
	EXPECT_EQ(r.err, unknown_option(argv0_shown(), "x") + usage_line("pistfit"));
	EXPECT_EQ(r.status, 1);
}

TEST_F(LargeInput, HundredThousandCharacterArguments)
{
	Result r = run_on(target, kArgv0, {"-p3." + std::string(99997, '0'), "-c", "0.003"});
	EXPECT_EQ(r.out, kBoreReport);
	EXPECT_EQ(r.status, 0);

	r = run_on(target, kArgv0, {std::string(100000, '-')});
	EXPECT_EQ(r.err, unknown_option(argv0_shown(), "-") + usage_line("pistfit"));
	EXPECT_EQ(r.status, 1);

	r = run_on(target, kArgv0, {std::string(100000, '7')});
	EXPECT_EQ(r.err, kTwoOfThree);
	EXPECT_EQ(r.status, 1);
}

TEST_F(LargeInput, LongMantissasAndExponents)
{
	const std::string piston = "3" + std::string(99999, '0') + "e-" + std::string(35, '0') + "99999";
	const std::string clearance = "0." + std::string(99997, '0') + "3D+" + std::string(35, '0') + "99995";
	Result r = run_on(target, kArgv0, {"-p", piston, "-m", "-c", clearance, "-i"});
	EXPECT_EQ(r.out, report_lines("3.0000", "3.0001", "0.0001", "76.2000", "76.2030", "0.0030"));
	EXPECT_EQ(r.status, 0);

	r = run_on(target, kArgv0, {"-p", "1e" + std::string(40, '9'), "-c", "1e-" + std::string(40, '9')});
	EXPECT_EQ(r.err, kTwoOfThree);
	EXPECT_EQ(r.status, 1);

	r = run_on(target, kArgv0, {"-p", "1d" + std::string(40, '9'), "-c", "1"});
	EXPECT_EQ(r.out, report_lines("1.#INF", "1.#INF", "1.0000", "1.#INF", "1.#INF", "25.4000"));
	EXPECT_EQ(r.status, 0);
}

// A process without element 0, which only this machine's own program can
// be started as: qemu-user and Wine always pass one.
class ArgumentVector : public OnTarget {
	std::string reason_to_skip() const override
	{
		if (target.kind != Kind::native)
			return "native only: qemu-user and Wine always pass an element 0";
		return "";
	}
};

TEST_F(ArgumentVector, WithoutElementZeroGivesTheUsageLine)
{
	Result r = run_program(target.program, {});
	EXPECT_EQ(r.out, "");
	EXPECT_EQ(r.err, usage_line(""));
	EXPECT_EQ(r.status, 1);
}

// A run whose report cannot reach standard output, and how it must end:
// never with status 0.
struct LostReportCase {
	const char *name;
	Stdout out;
	std::vector<std::string> args; // behind element 0
	std::string err;
	int status;
	int or_killed_by; // a signal that may end the run instead, or 0
};

void PrintTo(const LostReportCase &c, std::ostream *os)
{
	*os << c.name << ": " << shown_command(c.args);
}

const LostReportCase kLostReports[] = {
	{"FullDevice", Stdout::dev_full, kBoreArgs,
	 "Error: The report could not be written: No space left on device\n", 1, 0},
	{"ClosedStandardOutput", Stdout::closed, kBoreArgs,
	 "Error: The report could not be written: Bad file descriptor\n", 1, 0},
	{"BrokenPipe", Stdout::broken_pipe, kBoreArgs,
	 "Error: The report could not be written: Broken pipe\n", 1, SIGPIPE},
	{"FaultAfterFirstLineKeepsItsStatus", Stdout::dev_full, {"-p", "1e307", "-c", "1"},
	 kOverflowFault, 132, 0},
};

// The command that Node runs must lose no report either.
class LostReport : public OnTarget, public ::testing::WithParamInterface<LostReportCase> {
	std::string reason_to_skip() const override
	{
		if (target.kind != Kind::native && target.kind != Kind::node)
			return "native and node only: /dev/full, closed and broken standard output";
		return "";
	}
};

TEST_P(LostReport, NeverPassesForSuccess)
{
	const LostReportCase &c = GetParam();
	// Node opens /dev/null on a descriptor that was closed when it started,
	// before any script of the command runs, so nothing is left to tell.
	if (target.kind == Kind::node && c.out == Stdout::closed)
		GTEST_SKIP() << "node: Node itself reopens a closed standard output on /dev/null";
	Result r = run_on(target, kArgv0, c.args, stdout_to(c.out));
	if (c.or_killed_by != 0 && r.signal != 0) {
		EXPECT_EQ(r.signal, c.or_killed_by);
		return;
	}
	EXPECT_EQ(r.err, c.err);
	EXPECT_EQ(r.status, c.status);
}

INSTANTIATE_TEST_SUITE_P(Lost, LostReport, ::testing::ValuesIn(kLostReports),
                         [](const ::testing::TestParamInfo<LostReportCase> &info) {
	                         return std::string(info.param.name);
                         });

// To a file the report waits in its buffer until the exit, so that the
// fault's message, written at once, comes before the inch line that was
// written first; with both streams on one file (2>&1) that order shows.
class SharedFile : public OnTarget {
	std::string reason_to_skip() const override
	{
		return target.kind == Kind::wine ? "not under Wine: the Windows runtime buffers its own way" : "";
	}
};

TEST_F(SharedFile, FaultMessageComesBeforeTheBufferedInchLine)
{
	const std::vector<std::string> args = {"-p", "1e307", "-c", "1"};
	Result apart = run_on(target, kArgv0, args);
	ASSERT_EQ(apart.err, kOverflowFault) << shown_command(args);
	ASSERT_NE(apart.out, "") << shown_command(args);
	Result shared = run_on(target, kArgv0, args, stdout_to(Stdout::into_stderr));
	EXPECT_EQ(shared.err, kOverflowFault + apart.out) << shown_command(args);
	EXPECT_EQ(shared.status, 132) << shown_command(args);
}

// Standard error closed when the program starts. Node opens /dev/null on it
// before any script of the command runs, so there the messages are lost
// without a failed write; each run must still end with its own status, and
// the report must still reach standard output.
class ClosedStderr : public OnTarget {
	std::string reason_to_skip() const override
	{
		if (target.kind != Kind::native && target.kind != Kind::node)
			return "native and node only: closed standard error";
		return "";
	}
};

TEST_F(ClosedStderr, FailuresStillEndWithTheirStatus)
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
		Result r = run_on(target, kArgv0, args, setup);
		EXPECT_EQ(r.signal, 0) << shown_command(args);
		EXPECT_EQ(r.status, status) << shown_command(args);
		EXPECT_EQ(r.out, "") << shown_command(args);
	}
	Result r = run_on(target, kArgv0, kBoreArgs, setup);
	EXPECT_EQ(r.out, kBoreReport);
	EXPECT_EQ(r.status, 0);
}

// A folder of the test's own, removed with everything in it at the end.
class ScratchFolder {
public:
	ScratchFolder()
	{
		char dir[] = "/tmp/pistfit-e2e-XXXXXX";
		check(mkdtemp(dir) != nullptr, "mkdtemp");
		path_ = dir;
	}
	~ScratchFolder()
	{
		check(std::system(("rm -rf '" + path_ + "'").c_str()) == 0, "rm -rf");
	}
	ScratchFolder(const ScratchFolder &) = delete;
	ScratchFolder &operator=(const ScratchFolder &) = delete;

	const std::string &path() const
	{
		return path_;
	}

	// Copies program into the folder as name, executable, and returns the
	// copy's path.
	std::string copy_of(const std::string &program, const std::string &name) const
	{
		const std::string copy = path_ + "/" + name;
		std::ifstream in(program, std::ios::binary);
		std::ofstream out(copy, std::ios::binary);
		out << in.rdbuf();
		out.close();
		check(in.good() && out.good(), "copy of the program");
		check(chmod(copy.c_str(), 0755) == 0, "chmod");
		return copy;
	}

private:
	std::string path_;
};

// Memory errors show under valgrind's memcheck as status 99. Memcheck
// cannot follow a statically linked C library, so it runs the same program
// linked dynamically.
class Memcheck : public OnTarget {
	std::string reason_to_skip() const override
	{
		if (target.kind != Kind::native)
			return "native only: valgrind runs this machine's programs";
		if (target.sanitized)
			return "a sanitized program does not run under valgrind";
		if (target.dynamic_program.empty())
			return "needs the program linked dynamically (--dynamic-program)";
		return "";
	}
};

TEST_F(Memcheck, SuccessUsageAndFaultPathsAreClean)
{
	const std::string valgrind = find_program("valgrind");
	if (valgrind.empty()) {
		if (std::getenv("CI") != nullptr)
			FAIL() << "valgrind is needed and missing";
		GTEST_SKIP() << "valgrind is missing";
	}
	// Valgrind gives the program the path it is started by as element 0,
	// so the test chooses element 0 by the name of a copy of the program.
	ScratchFolder scratch;
	const std::string argv0 = scratch.copy_of(target.dynamic_program, "pistfit");
	auto run_memcheck = [&](const std::vector<std::string> &args) {
		std::vector<std::string> argv = {valgrind, "-q", "--error-exitcode=99", "--leak-check=full",
		                                 "--errors-for-leak-kinds=definite", argv0};
		argv.insert(argv.end(), args.begin(), args.end());
		return run_program(valgrind, argv);
	};
	Result r = run_memcheck({"-m", "-b", "76.2", "-c", "0.05"});
	EXPECT_EQ(r.out, kPistonReport);
	EXPECT_EQ(r.err, "");
	EXPECT_EQ(r.status, 0);

	r = run_memcheck({"-p", "3", "-c"});
	EXPECT_EQ(r.err, argument_missing(argv0, "c") + usage_line("pistfit"));
	EXPECT_EQ(r.status, 1);

	r = run_memcheck({"-p", "1e307", "-c", "1"});
	EXPECT_EQ(r.err, kOverflowFault);
	EXPECT_EQ(r.status, 132);
}

// The Windows program's own ways, under Wine.
class Windows : public OnTarget {
	std::string reason_to_skip() const override
	{
		return target.kind != Kind::wine ? "Windows only" : "";
	}
};

TEST_F(Windows, UsageLineShowsTheShortNameAsItStands)
{
	ScratchFolder scratch;
	const std::string exe = scratch.copy_of(target.program, "PISTFIT.EXE");
	Result r = run_on(target, exe, kArgv0, {});
	EXPECT_EQ(r.err, crlf(usage_line("PISTFIT")));
	EXPECT_EQ(r.status, 1);

	r = run_on(target, exe, kArgv0, {"-m", "-q"});
	EXPECT_EQ(r.err, crlf(unknown_option(dos_path(exe), "q") + usage_line("PISTFIT")));
	EXPECT_EQ(r.status, 1);
}

// With the runtime's wildcard expansion, * and -* would become the names
// of the files in the folder where the program runs.
TEST_F(Windows, WildcardsReachTheProgramAsTyped)
{
	ScratchFolder scratch;
	const std::string exe = scratch.copy_of(target.program, "pistfit.exe");
	for (const char *name : {"-q", "3"}) {
		std::ofstream file(scratch.path() + "/" + name);
		check(file.good(), "create a file in the scratch folder");
	}
	RunSetup in_scratch;
	in_scratch.cwd = scratch.path();

	Result r = run_on(target, exe, kArgv0, {"-*"}, in_scratch);
	EXPECT_EQ(r.err, crlf(unknown_option(dos_path(exe), "*") + usage_line("pistfit")));
	EXPECT_EQ(r.status, 1);
	r = run_on(target, exe, kArgv0, {"-c", "0.003", "-p", "*"}, in_scratch);
	EXPECT_EQ(r.err, crlf(kTwoOfThree));
	EXPECT_EQ(r.status, 1);
}

TEST_F(Windows, QuotedArgumentsStayWhole)
{
	Result r = run_on(target, kArgv0, {"-p", "3 in", "-c", "0.003"});
	EXPECT_EQ(r.out, crlf(kBoreReport));
	EXPECT_EQ(r.status, 0);

	r = run_on(target, kArgv0, {"-\""});
	EXPECT_EQ(r.err, crlf(unknown_option(dos_path(target.program), "\"") + usage_line("pistfit")));
	EXPECT_EQ(r.status, 1);
}

bool starts_with(const std::string &s, const std::string &prefix, std::string &rest)
{
	if (s.compare(0, prefix.size(), prefix) != 0)
		return false;
	rest = s.substr(prefix.size());
	return true;
}

} // namespace

int main(int argc, char **argv)
{
	::testing::InitGoogleTest(&argc, argv);
	const std::map<std::string, Kind> kinds = {
		{"native", Kind::native}, {"qemu", Kind::qemu}, {"wine", Kind::wine}, {"node", Kind::node}};
	for (int i = 1; i < argc; i++) {
		std::string arg = argv[i];
		std::string value;
		if (starts_with(arg, "--program=", value)) {
			target.program = value;
		} else if (starts_with(arg, "--emulator=", value)) {
			target.emulator = value;
		} else if (starts_with(arg, "--dynamic-program=", value)) {
			target.dynamic_program = value;
		} else if (starts_with(arg, "--wine-prefix=", value)) {
			// A quiet Wine that starts no .NET or HTML engine.
			setenv("WINEPREFIX", value.c_str(), 1);
			setenv("WINEDEBUG", "-all", 1);
			setenv("WINEDLLOVERRIDES", "mscoree,mshtml=", 1);
		} else if (arg == "--sanitized") {
			target.sanitized = true;
		} else if (starts_with(arg, "--target=", value) && kinds.count(value) == 1) {
			target.kind = kinds.at(value);
		} else {
			std::fprintf(stderr, "e2e_tests: unknown argument %s\n", argv[i]);
			return 2;
		}
	}
	return RUN_ALL_TESTS();
}
