// The end-to-end runs against one build of the program, named on the
// command line: this machine's own, a build for another architecture under
// qemu-user, or the Windows build under Wine. Every run compares both
// streams and the exit status byte for byte.
//
//   e2e_target_tests --target=native|qemu|wine --program=PATH [--emulator=PATH]
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include <sys/stat.h>

#include "e2e_cases.h"
#include "e2e_run.h"

namespace {

using namespace e2e;

// Runs one build of the program with many argument vectors and compares what it writes and how it
// ends with the expected bytes and status. The global below describes that build; main fills it
// from the command line before it starts the tests, and the fixture checks it before each test
// body. Table runs take their texts from the shared list, and the other tests build theirs with
// helpers. The Windows tests work on a renamed copy of the program in a temporary folder, which
// they remove at the end.
Target target;

const char *const kArgv0 = "/usr/local/bin/pistfit";

class OnTarget : public ::testing::Test {
protected:
	// FAIL() returns from SetUp with a fatal failure, and googletest then leaves out the test
	// body, so a wrong setup is reported by its reason and not by mismatched output.
	void SetUp() override
	{
		if (target.program.empty())
			FAIL() << "no --program given";
		if (access(target.program.c_str(), X_OK) != 0)
			FAIL() << target.program << " is not an executable file";
		if (target.kind != Kind::native && access(target.emulator.c_str(), X_OK) != 0)
			FAIL() << "the emulator '" << target.emulator << "' is needed and missing";
		// Without the variable Wine would fall back to the prefix in the user's home folder.
		if (target.kind == Kind::wine && std::getenv("WINEPREFIX") == nullptr)
			FAIL() << "WINEPREFIX must name an initialised Wine prefix (tests/run_all.sh makes one)";
	}

	// The expected text of a case as this target writes it.
	static std::string expected(const std::string &text, const std::string &program = target.program)
	{
		// The short name is fixed, so kArgv0 must keep pistfit as its base name.
		return line_ends(target, expand(text, element_zero(target, program, kArgv0), "pistfit"));
	}
};

class Table : public OnTarget, public ::testing::WithParamInterface<RunCase> {};

TEST_P(Table, GivesExactBytesAndStatus)
{
	const RunCase &c = GetParam();
	Result r = run_on(target, kArgv0, c.args);
	EXPECT_EQ(r.out, expected(c.out));
	EXPECT_EQ(r.err, expected(c.err));
	EXPECT_EQ(r.status, c.status);
}

// googletest evaluates the list inside InitGoogleTest, before main has filled target; anything
// that depends on the target has to wait for expected().
INSTANTIATE_TEST_SUITE_P(Runs, Table, ::testing::ValuesIn(run_cases()),
                         [](const ::testing::TestParamInfo<RunCase> &info) {
	                         return std::string(info.param.name);
                         });

// Element 0 as a program may be given it, and the name the usage line
// shows; only where the caller chooses element 0.
using ShortName = OnTarget;

TEST_F(ShortName, IsTheBaseNameWithoutExtensionCutToEightCharacters)
{
	const std::string long_path = std::string(490, '.') + std::string(500, '\\') + "PISTFIT.EXE";
	// The name starts behind the last slash, backslash or drive colon and ends at its last dot,
	// unless that dot comes first; then it is cut to eight. So ./pistfit.sh.bak gives pistfit.sh
	// and then "pistfit.", while .profile stays whole.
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

// Longer than a Windows command line may be, so not run under Wine.
using LargeInput = OnTarget;

TEST_F(LargeInput, TenThousandArguments)
{
	std::vector<std::string> args(9996, "-i");
	args.insert(args.end(), {"-p", "3", "-c", "0.003"});
	Result r = run_on(target, kArgv0, args);
	EXPECT_EQ(r.out, kBoreReport);
	EXPECT_EQ(r.err, "");
	EXPECT_EQ(r.status, 0);

	r = run_on(target, kArgv0, std::vector<std::string>(10000, "-x"));
	EXPECT_EQ(r.err, unknown_option(kArgv0, "x") + usage_line("pistfit"));
	EXPECT_EQ(r.status, 1);
}

TEST_F(LargeInput, HundredThousandCharacterArguments)
{
	// Linux limits a single argument to 128 KiB, which these lengths stay below.
	Result r = run_on(target, kArgv0, {"-p3." + std::string(99997, '0'), "-c", "0.003"});
	EXPECT_EQ(r.out, kBoreReport);
	EXPECT_EQ(r.status, 0);

	// Only "--" alone ends the options; here the second dash is read as an option letter.
	r = run_on(target, kArgv0, {std::string(100000, '-')});
	EXPECT_EQ(r.err, unknown_option(kArgv0, "-") + usage_line("pistfit"));
	EXPECT_EQ(r.status, 1);

	r = run_on(target, kArgv0, {std::string(100000, '7')});
	EXPECT_EQ(r.err, kTwoOfThree);
	EXPECT_EQ(r.status, 1);
}

TEST_F(LargeInput, LongMantissasAndExponents)
{
	// 3 followed by 99999 zeros, times 1e-99999, is 3. The digits alone would overflow a double,
	// so they must be scaled together with the exponent.
	const std::string piston = "3" + std::string(99999, '0') + "e-" + std::string(35, '0') + "99999";
	// The 3 stands at decimal place 99998, so with the exponent 99995 the value is 0.003, in
	// millimetres because of the -m before it.
	const std::string clearance = "0." + std::string(99997, '0') + "3D+" + std::string(35, '0') + "99995";
	Result r = run_on(target, kArgv0, {"-p", piston, "-m", "-c", clearance, "-i"});
	EXPECT_EQ(r.out, report_lines("3.0000", "3.0001", "0.0001", "76.2000", "76.2030", "0.0030"));
	EXPECT_EQ(r.status, 0);

	// The second value underflows to zero, which counts as not given, so only the piston is left.
	r = run_on(target, kArgv0, {"-p", "1e" + std::string(40, '9'), "-c", "1e-" + std::string(40, '9')});
	EXPECT_EQ(r.err, kTwoOfThree);
	EXPECT_EQ(r.status, 1);

	r = run_on(target, kArgv0, {"-p", "1d" + std::string(40, '9'), "-c", "1"});
	EXPECT_EQ(r.out, report_lines("1.#INF", "1.#INF", "1.0000", "1.#INF", "1.#INF", "25.4000"));
	EXPECT_EQ(r.status, 0);
}

// The Windows program's own ways, under Wine.
class Windows : public OnTarget {
protected:
	// A scratch folder of the test's own, holding a copy of the program.
	static std::string scratch_with_program(const std::string &name)
	{
		char dir[] = "/tmp/pistfit-wine-XXXXXX";
		check(mkdtemp(dir) != nullptr, "mkdtemp");
		const std::string copy = std::string(dir) + "/" + name;
		std::ifstream in(target.program, std::ios::binary);
		std::ofstream out(copy, std::ios::binary);
		out << in.rdbuf();
		// Closing flushes the copy, so that a failed write shows in the check below; Linux also
		// refuses to run a file still open for writing.
		out.close();
		check(in.good() && out.good(), "copy of the program");
		check(chmod(copy.c_str(), 0755) == 0, "chmod");
		return dir;
	}
	static void remove_scratch(const std::string &dir)
	{
		check(std::system(("rm -rf '" + dir + "'").c_str()) == 0, "rm -rf");
	}
};

TEST_F(Windows, UsageLineShowsTheShortNameAsItStands)
{
	const std::string dir = scratch_with_program("PISTFIT.EXE");
	const std::string exe = dir + "/PISTFIT.EXE";
	Result r = run_on(target, exe, kArgv0, {});
	EXPECT_EQ(r.err, crlf(usage_line("PISTFIT")));
	EXPECT_EQ(r.status, 1);

	r = run_on(target, exe, kArgv0, {"-m", "-q"});
	EXPECT_EQ(r.err, crlf(unknown_option(dos_path(exe), "q") + usage_line("PISTFIT")));
	EXPECT_EQ(r.status, 1);
	remove_scratch(dir);
}

// With the runtime's wildcard expansion, * and -* would become the names
// of the files in the folder where the program runs.
TEST_F(Windows, WildcardsReachTheProgramAsTyped)
{
	const std::string dir = scratch_with_program("pistfit.exe");
	// Each name matches one of the patterns used below, so an expansion would change the
	// arguments.
	for (const char *name : {"-q", "3"}) {
		std::ofstream file(dir + "/" + name);
		check(file.good(), "create a file in the scratch folder");
	}
	const std::string exe = dir + "/pistfit.exe";
	RunSetup in_scratch;
	in_scratch.cwd = dir;

	Result r = run_on(target, exe, kArgv0, {"-*"}, in_scratch);
	EXPECT_EQ(r.err, crlf(unknown_option(dos_path(exe), "*") + usage_line("pistfit")));
	EXPECT_EQ(r.status, 1);
	r = run_on(target, exe, kArgv0, {"-c", "0.003", "-p", "*"}, in_scratch);
	EXPECT_EQ(r.err, crlf(kTwoOfThree));
	EXPECT_EQ(r.status, 1);
	remove_scratch(dir);
}

TEST_F(Windows, QuotedArgumentsStayWhole)
{
	// Split at the space, "in" would be an operand and end the options, so the clearance would go
	// unread.
	Result r = run_on(target, kArgv0, {"-p", "3 in", "-c", "0.003"});
	EXPECT_EQ(r.out, crlf(kBoreReport));
	EXPECT_EQ(r.status, 0);

	r = run_on(target, kArgv0, {"-\""});
	EXPECT_EQ(r.err, crlf(unknown_option(dos_path(target.program), "\"") + usage_line("pistfit")));
	EXPECT_EQ(r.status, 1);
}

// Sets rest only on a match; it is empty when nothing follows the prefix.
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
	// InitGoogleTest has already taken its own flags out of argv, so whatever is left must be one
	// of ours.
	for (int i = 1; i < argc; i++) {
		std::string arg = argv[i];
		std::string value;
		if (starts_with(arg, "--program=", value)) {
			target.program = value;
		} else if (starts_with(arg, "--emulator=", value)) {
			target.emulator = value;
		} else if (starts_with(arg, "--target=", value) &&
		           (value == "native" || value == "qemu" || value == "wine")) {
			target.kind = value == "native" ? Kind::native : value == "qemu" ? Kind::qemu : Kind::wine;
		} else {
			std::fprintf(stderr, "e2e_target_tests: unknown argument %s\n", argv[i]);
			// Differs from the 1 that RUN_ALL_TESTS returns when tests fail.
			return 2;
		}
	}
	return RUN_ALL_TESTS();
}
