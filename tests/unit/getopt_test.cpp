/*
 * Runs the option scanner over tables of argument vectors and checks, after each call, the value
 * it returns and the state it leaves in the variables of namespace pistfit. Those variables are
 * shared by all tests and carry a scan from one call to the next, so each scan here has to begin
 * from a reset. The vectors are built as writable strings owned by the test, which lets it check
 * optarg by address and notice changes to the arguments. What reaches stderr is compared as well
 * where messages matter.
 */
#include "getopt.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "stderr_capture.h"

namespace {

using pistfit::getopt;

// Both markers are negative so that they cannot be taken for an argv index in Step::arg.
constexpr int kNull = -1;     // optarg is null
constexpr int kUnset = -2;    // optarg still holds what it held before the scan
constexpr const char *kProg = "D:\\UTIL\\PISTFIT.EXE";

// optarg is expected at argv[arg] + offset.
struct Step {
	int ret;
	int optind;
	// Stays above 1 while letters of a group remain: after the m of -mi, optind is still 1 and
	// optpos is 2; after the i they are 2 and 1.
	int optpos;
	// Counts the program name as element 0, so the value of {"-p", "3.5"} has arg 2.
	int arg;
	// In -mp3.5 the value starts behind the dash and two letters, at offset 3.
	int offset;
	// The letter last looked at, also when ret is '?'; a call that returns -1 leaves it as it was.
	int optopt;
};

struct Case {
	const char *name;
	std::vector<const char *> args; // behind element 0
	std::vector<Step> steps;
	const char *messages; // with opterr 1; element 0 is kProg
};

// Must stay in the namespace of Case, since googletest finds it by argument-dependent lookup.
void PrintTo(const Case &c, std::ostream *os)
{
	*os << c.name << ":";
	for (const char *arg : c.args)
		*os << " '" << arg << "'";
}

// The steps assume the option string "c:p:b:mi": c, p and b take a value, m and i are flags. Only
// a bare -- ends the options; in --x the second dash is itself looked up as a letter and is
// unknown.
const Case kCases[] = {
	{"NoArguments", {}, {{-1, 1, 1, kUnset, 0, 0}}, ""},
	{"Operand", {"3.5"}, {{-1, 1, 1, kUnset, 0, 0}}, ""},
	{"OptionsAfterOperandAreNotRead",
	 {"-m", "3.5", "-p", "1"},
	 {{'m', 2, 1, kNull, 0, 'm'}, {-1, 2, 1, kNull, 0, 'm'}, {-1, 2, 1, kNull, 0, 'm'}},
	 ""},
	{"LoneDash", {"-"}, {{-1, 1, 1, kUnset, 0, 0}}, ""},
	{"DoubleDashIsConsumed", {"--"}, {{-1, 2, 1, kUnset, 0, 0}}, ""},
	// The end is not latched: a further call scans behind the --.
	{"DoubleDashThenOption",
	 {"--", "-p", "1"},
	 {{-1, 2, 1, kUnset, 0, 0}, {'p', 4, 1, 3, 0, 'p'}},
	 ""},
	{"EmptyArgument", {""}, {{-1, 1, 1, kUnset, 0, 0}}, ""},
	{"DoubleDashWithLetters",
	 {"--x"},
	 {{'?', 1, 2, kUnset, 0, '-'}, {'?', 2, 1, kUnset, 0, 'x'}, {-1, 2, 1, kUnset, 0, 'x'}},
	 "D:\\UTIL\\PISTFIT.EXE: unknown option, --\n"
	 "D:\\UTIL\\PISTFIT.EXE: unknown option, -x\n"},
	{"UnknownLetter",
	 {"-x", "-m"},
	 {{'?', 2, 1, kUnset, 0, 'x'}, {'m', 3, 1, kNull, 0, 'm'}},
	 "D:\\UTIL\\PISTFIT.EXE: unknown option, -x\n"},
	{"ColonIsNeverALetter",
	 {"-:"},
	 {{'?', 2, 1, kUnset, 0, ':'}},
	 "D:\\UTIL\\PISTFIT.EXE: unknown option, -:\n"},
	{"UnknownThenKnownInOneArgument",
	 {"-xm"},
	 {{'?', 1, 2, kUnset, 0, 'x'}, {'m', 2, 1, kNull, 0, 'm'}},
	 "D:\\UTIL\\PISTFIT.EXE: unknown option, -x\n"},
	{"GroupedFlags",
	 {"-mi"},
	 {{'m', 1, 2, kNull, 0, 'm'}, {'i', 2, 1, kNull, 0, 'i'}, {-1, 2, 1, kNull, 0, 'i'}},
	 ""},
	{"FlagThenValueInOneArgument",
	 {"-mp3.5"},
	 {{'m', 1, 2, kNull, 0, 'm'}, {'p', 2, 1, 1, 3, 'p'}},
	 ""},
	{"AttachedValue", {"-p3.5"}, {{'p', 2, 1, 1, 2, 'p'}}, ""},
	{"SeparateValue", {"-p", "3.5"}, {{'p', 3, 1, 2, 0, 'p'}, {-1, 3, 1, 2, 0, 'p'}}, ""},
	{"AttachedLetterIsAValue", {"-pm"}, {{'p', 2, 1, 1, 2, 'p'}}, ""},
	{"ValueMayBeginWithDash", {"-p", "-3"}, {{'p', 3, 1, 2, 0, 'p'}}, ""},
	{"DoubleDashAsValue",
	 {"-p", "--", "-m"},
	 {{'p', 3, 1, 2, 0, 'p'}, {'m', 4, 1, kNull, 0, 'm'}, {-1, 4, 1, kNull, 0, 'm'}},
	 ""},
	{"MissingValue",
	 {"-p"},
	 {{'?', 2, 1, kUnset, 0, 'p'}, {-1, 2, 1, kUnset, 0, 'p'}},
	 "D:\\UTIL\\PISTFIT.EXE: argument missing for -p\n"},
	{"MissingValueAfterFlag",
	 {"-mp"},
	 {{'m', 1, 2, kNull, 0, 'm'}, {'?', 2, 1, kNull, 0, 'p'}},
	 "D:\\UTIL\\PISTFIT.EXE: argument missing for -p\n"},
	{"ErrorsLeaveTheLastValue",
	 {"-p3", "-x", "-c"},
	 {{'p', 2, 1, 1, 2, 'p'}, {'?', 3, 1, 1, 2, 'x'}, {'?', 4, 1, 1, 2, 'c'}},
	 "D:\\UTIL\\PISTFIT.EXE: unknown option, -x\n"
	 "D:\\UTIL\\PISTFIT.EXE: argument missing for -c\n"},
	{"FlagClearsTheLastValue",
	 {"-p3", "-m"},
	 {{'p', 2, 1, 1, 2, 'p'}, {'m', 3, 1, kNull, 0, 'm'}},
	 ""},
	// A byte above 127 is a negative letter, and unknown here.
	{"HighByteLetter",
	 {"-\xe9"},
	 {{'?', 2, 1, kUnset, 0, -23}},
	 "D:\\UTIL\\PISTFIT.EXE: unknown option, -\xe9\n"},
};

char sentinel[] = "before";

// The scanner as a run starts it, but with the given opterr and with
// optarg holding a sentinel, so that a call which leaves optarg alone shows.
void start_scan(int opterr)
{
	// The reset comes first because it sets opterr to 1 and optarg to null, which would undo the
	// two assignments below.
	pistfit::reset_getopt();
	pistfit::opterr = opterr;
	pistfit::optarg = sentinel;
}

// The returned pointers lead into storage, so the caller must keep it alive and leave it unchanged
// for as long as argv is used.
std::vector<char *> make_argv(const char *prog, const std::vector<const char *> &args,
                              std::vector<std::string> &storage)
{
	storage.assign(1, prog);
	storage.insert(storage.end(), args.begin(), args.end());
	// Pointers are taken only once storage is complete, as growing the vector could move the
	// strings.
	std::vector<char *> argv;
	for (std::string &s : storage)
		argv.push_back(&s[0]);
	// The closing null is not counted in argc, hence the size minus one at the callers.
	argv.push_back(nullptr);
	return argv;
}

// The int is the opterr value the case runs with.
class GetoptTable : public ::testing::TestWithParam<std::tuple<Case, int>> {};

TEST_P(GetoptTable, ReturnsStateAndMessages)
{
	const Case &c = std::get<0>(GetParam());
	const int opterr = std::get<1>(GetParam());
	std::vector<std::string> storage;
	std::vector<char *> argv = make_argv(kProg, c.args, storage);
	const int argc = static_cast<int>(argv.size()) - 1;
	const std::vector<std::string> before = storage;

	start_scan(opterr);
	StderrCapture capture;
	// Nothing is reset between steps, so each one depends on the state left by those before it.
	for (std::size_t i = 0; i < c.steps.size(); i++) {
		const Step &s = c.steps[i];
		SCOPED_TRACE("call " + std::to_string(i + 1));
		EXPECT_EQ(getopt(argc, argv.data(), "c:p:b:mi"), s.ret);
		EXPECT_EQ(pistfit::optind, s.optind);
		EXPECT_EQ(pistfit::optpos, s.optpos);
		EXPECT_EQ(pistfit::optopt, s.optopt);
		// Pointers are compared, not characters: a value has to lie in the argument vector itself,
		// and a copy with equal text fails.
		if (s.arg == kNull)
			EXPECT_EQ(pistfit::optarg, nullptr);
		else if (s.arg == kUnset)
			EXPECT_EQ(pistfit::optarg, sentinel);
		else
			EXPECT_EQ(pistfit::optarg, argv[s.arg] + s.offset);
	}
	// Covers the messages of all steps together. With opterr 0 nothing may be written, though the
	// steps expect the same results.
	EXPECT_EQ(capture.text(), opterr ? c.messages : "");
	EXPECT_EQ(storage, before) << "the argument strings were changed";
}

INSTANTIATE_TEST_SUITE_P(
	Scanner, GetoptTable,
	::testing::Combine(::testing::ValuesIn(kCases), ::testing::Values(1, 0)),
	[](const ::testing::TestParamInfo<GetoptTable::ParamType> &info) {
		// Googletest needs unique names of letters, digits and underscores, so every Case name has
		// to be unique and keep to these.
		return std::string(std::get<0>(info.param).name) +
		       (std::get<1>(info.param) ? "_Opterr1" : "_Opterr0");
	});

TEST(Getopt, LooksUpTheFirstOccurrenceOfALetter)
{
	std::vector<std::string> storage;
	std::vector<char *> argv = make_argv(kProg, {"-a", "x"}, storage);
	start_scan(1);
	// The first a in the option string has no colon and the later one has; the flag wins, so x is
	// not taken as a value and optind stops at 2.
	EXPECT_EQ(getopt(3, argv.data(), "ab:a:"), 'a');
	EXPECT_EQ(pistfit::optarg, nullptr);
	EXPECT_EQ(pistfit::optind, 2);
}

TEST(Getopt, ReturnsAHighByteLetterAsNegative)
{
	std::vector<std::string> storage;
	std::vector<char *> argv = make_argv(kProg, {"-\xe9"}, storage);
	start_scan(1);
	// As a signed char, 0xe9 is 233 - 256 = -23.
	EXPECT_EQ(getopt(2, argv.data(), "\xe9"), -23);
	EXPECT_EQ(pistfit::optopt, -23);
}

TEST(Getopt, WritesElementZeroWhole)
{
	std::string prog(1000, 'p');
	std::vector<std::string> storage;
	std::vector<char *> argv = make_argv(prog.c_str(), {"-z"}, storage);
	start_scan(1);
	StderrCapture capture;
	EXPECT_EQ(getopt(2, argv.data(), "c:p:b:mi"), '?');
	EXPECT_EQ(capture.text(), prog + ": unknown option, -z\n");
}

// Wherever a scan stopped, the reset puts every variable back as a run
// starts, and a new argument vector is then scanned from its beginning.
TEST(Getopt, ResetStartsANewScan)
{
	// One call leaves these at different points: -mi in the middle of a group, -p 3 behind a
	// separate value, -p after an error.
	const std::vector<std::vector<const char *>> scanned = {
		{"-mi"}, {"-p", "3"}, {"-p3"}, {"--", "-m"}, {"-x"}, {"-p"}, {"3.5"},
	};
	for (const std::vector<const char *> &args : scanned) {
		std::string trace = "after one call on";
		for (const char *arg : args)
			trace += std::string(" '") + arg + "'";
		SCOPED_TRACE(trace);
		std::vector<std::string> storage;
		std::vector<char *> argv = make_argv(kProg, args, storage);
		// With opterr 0 the failing vectors stay silent, and the return to 1 after the reset can
		// be seen.
		start_scan(0);
		getopt(static_cast<int>(argv.size()) - 1, argv.data(), "c:p:b:mi");

		pistfit::reset_getopt();
		EXPECT_EQ(pistfit::opterr, 1);
		EXPECT_EQ(pistfit::optind, 1);
		EXPECT_EQ(pistfit::optpos, 1);
		EXPECT_EQ(pistfit::optarg, nullptr);
		EXPECT_EQ(pistfit::optopt, 0);

		std::vector<std::string> next_storage;
		std::vector<char *> next = make_argv(kProg, {"-c", "1.5"}, next_storage);
		// No start_scan here: the second scan relies on reset_getopt alone.
		EXPECT_EQ(getopt(3, next.data(), "c:p:b:mi"), 'c');
		EXPECT_EQ(pistfit::optarg, next[2]);
		EXPECT_EQ(pistfit::optind, 3);
	}
}

} // namespace
