// Runs of the program and the exact bytes and status each must give. In
// the expected texts, @ARGV0@ stands for element 0 of the argument vector
// and @NAME@ for the short name the program makes of it; line ends are
// written as "\n".
#ifndef PISTFIT_TESTS_E2E_CASES_H
#define PISTFIT_TESTS_E2E_CASES_H

#include <string>
#include <vector>

// Gives the end-to-end tests their table of runs: the options to pass, and the exact output, error
// text and exit status that must come back. The test suite makes one test of each entry, fills in
// the placeholders and the target's line ends, and compares the bytes. Reports are put together by
// one helper, while the error texts are macros, so that they can be joined to a string literal
// before them. The expected digits are written out, so the program's arithmetic and rounding are
// checked and not merely repeated.
struct RunCase {
	// Becomes part of the googletest name, so it must be unique in the table and hold only
	// letters, digits and underscores.
	const char *name;
	std::vector<std::string> args; // behind element 0
	std::string out;
	std::string err;
	int status;
};

#define USAGE "Usage: @NAME@ -{i|m}p -{i|m}c -{i|m}b\n"
#define TWO_OF_THREE "Error: Enter any 2 of the 3 dimensions!\n"
// The table pairs this fault with status 132, and the invalid one below with 129.
#define OVERFLOW_FAULT "\r\nrun-time error M6104: MATH\r\n- floating-point error: overflow\r\n"
#define INVALID_FAULT "\r\nrun-time error M6101: MATH\r\n- floating-point error: invalid\r\n"

// Takes the values as text in printed order, piston, bore, clearance, which is not the -p, -c, -b
// order of the usage line.
inline std::string report(const char *p, const char *b, const char *c,
                          const char *p_mm, const char *b_mm, const char *c_mm)
{
	return std::string("Piston: ") + p + " in., Bore: " + b + " in., Clearance: " + c +
	       " in.\n       (" + p_mm + " mm)      (" + b_mm + " mm)\t        (" + c_mm +
	       " mm)\n";
}

inline const std::vector<RunCase> &run_cases()
{
	// The double nearest to 1e307 is not exactly that number, so its full decimal expansion has
	// other digits; the program must print zeros instead. It also serves as the bore, since adding
	// a clearance of 1 is far below the precision of a double.
	static const std::string big = "1" + std::string(307, '0') + ".0000"; // 1e307
	// A unit option holds for the values behind it: in -c 0.004 -m -b 88.9 the clearance stays in
	// inches, the bore is 88.9 / 25.4 = 3.5, and the piston 3.496. An infinity typed in is no
	// fault, but one that arises is: 1e308 + 1e308 overflows before any output, while 1e307 + 1
	// fits and only 1e307 * 25.4 overflows, after the inch line is out.
	static const std::vector<RunCase> cases = {
		// The worked examples.
		{"BoreFromPistonAndClearance", {"-p", "3", "-c", "0.003"},
		 report("3.0000", "3.0030", "0.0030", "76.2000", "76.2762", "0.0762"), "", 0},
		{"ClearanceFromBoreAndPiston", {"-b", "4", "-p", "3.996"},
		 report("3.9960", "4.0000", "0.0040", "101.4984", "101.6000", "0.1016"), "", 0},
		{"PistonFromMillimetres", {"-m", "-b", "76.2", "-c", "0.05"},
		 report("2.9980", "3.0000", "0.0020", "76.1500", "76.2000", "0.0500"), "", 0},
		{"UnitChangesBetweenValues", {"-c", "0.004", "-m", "-b", "88.9"},
		 report("3.4960", "3.5000", "0.0040", "88.7984", "88.9000", "0.1016"), "", 0},
		{"NegativeClearance", {"-b", "3", "-p", "3.01"},
		 report("3.0100", "3.0000", "-0.0100", "76.4540", "76.2000", "-0.2540"), "", 0},
		{"HalvesRoundAwayFromZero", {"-p", "3", "-c", "0.03125"},
		 report("3.0000", "3.0313", "0.0313", "76.2000", "76.9937", "0.7938"), "", 0},

		// How the options are taken.
		{"GroupedOptionsAndAttachedValues", {"-mb76.2", "-c0.05"},
		 report("2.9980", "3.0000", "0.0020", "76.1500", "76.2000", "0.0500"), "", 0},
		{"LaterValueReplacesEarlier", {"-p", "2", "-p", "3", "-c", "0.003"},
		 report("3.0000", "3.0030", "0.0030", "76.2000", "76.2762", "0.0762"), "", 0},
		{"UnitPerValue", {"-m", "-p", "76.2", "-i", "-c", "0.003"},
		 report("3.0000", "3.0030", "0.0030", "76.2000", "76.2762", "0.0762"), "", 0},
		{"UnitAfterLastValueChangesNothing", {"-p", "3", "-c", "0.003", "-m"},
		 report("3.0000", "3.0030", "0.0030", "76.2000", "76.2762", "0.0762"), "", 0},
		{"UnitTextInValueIsIgnored", {"-p", "76.2mm", "-c", "0.003"},
		 report("76.2000", "76.2030", "0.0030", "1935.4800", "1935.5562", "0.0762"), "", 0},
		{"ZeroCountsAsNotGiven", {"-p", "3", "-c", "0.003", "-b", "0"},
		 report("3.0000", "3.0030", "0.0030", "76.2000", "76.2762", "0.0762"), "", 0},
		{"NegativeZeroAndWordsCountAsNotGiven", {"-b", "inf", "-p", "3", "-c", "0.003", "-b", "-0"},
		 report("3.0000", "3.0030", "0.0030", "76.2000", "76.2762", "0.0762"), "", 0},
		{"ArgumentsAfterOptionsAreIgnored", {"-p", "3", "-c", "0.003", "extra", "-x"},
		 report("3.0000", "3.0030", "0.0030", "76.2000", "76.2762", "0.0762"), "", 0},
		{"BoreEqualToPiston", {"-b", "3", "-p", "3"},
		 report("3.0000", "3.0000", "0.0000", "76.2000", "76.2000", "0.0000"), "", 0},
		{"TinyNegativeClearance", {"-b", "1.00001", "-p", "1.00002"},
		 report("1.0000", "1.0000", "-0.0000", "25.4005", "25.4003", "-0.0003"), "", 0},
		{"InfiniteValueIsNoFault", {"-p", "1e400", "-c", "0.003"},
		 report("1.#INF", "1.#INF", "0.0030", "1.#INF", "1.#INF", "0.0762"), "", 0},
		{"InfinitePistonGivesNegativeInfinity", {"-b", "3", "-p", "1e400"},
		 report("1.#INF", "3.0000", "-1.#INF", "1.#INF", "76.2000", "-1.#INF"), "", 0},

		// Usage errors: the scanner's message where it has one, then the usage line.
		{"NoArguments", {}, "", USAGE, 1},
		{"UnknownOption", {"-x"}, "", "@ARGV0@: unknown option, -x\n" USAGE, 1},
		{"UnknownOptionAfterValues", {"-p", "3", "-c", "0.003", "-x"}, "",
		 "@ARGV0@: unknown option, -x\n" USAGE, 1},
		{"DashDashLetters", {"--p"}, "", "@ARGV0@: unknown option, --\n" USAGE, 1},
		{"MissingValue", {"-p", "3", "-c"}, "", "@ARGV0@: argument missing for -c\n" USAGE, 1},

		// Not exactly one dimension missing.
		{"OperandOnly", {"3"}, "", TWO_OF_THREE, 1},
		{"OptionsAfterOperandAreNotRead", {"x", "-p", "3", "-c", "0.003"}, "", TWO_OF_THREE, 1},
		{"EndOfOptionsMarker", {"--", "-p", "3", "-c", "0.003"}, "", TWO_OF_THREE, 1},
		{"UnitsOnly", {"-i", "-m"}, "", TWO_OF_THREE, 1},
		{"OneValue", {"-p", "3"}, "", TWO_OF_THREE, 1},
		{"AllThreeValues", {"-p", "3", "-c", "0.003", "-b", "3.003"}, "", TWO_OF_THREE, 1},
		{"NegativeValue", {"-p", "-3", "-c", "0.003"}, "", TWO_OF_THREE, 1},
		{"ValueWithoutDigits", {"-p", "3", "-c", "abc"}, "", TWO_OF_THREE, 1},

		// Floating-point faults.
		{"InfinityMinusInfinity", {"-b", "1e400", "-p", "1e400"}, "", INVALID_FAULT, 129},
		{"InfinityMinusInfiniteClearance", {"-b", "1e400", "-c", "1e400"}, "", INVALID_FAULT, 129},
		{"SumOverflows", {"-p", "1e308", "-c", "1e308"}, "", OVERFLOW_FAULT, 132},
		{"ProductOverflowsAfterFirstLine", {"-p", "1e307", "-c", "1"},
		 "Piston: " + big + " in., Bore: " + big + " in., Clearance: 1.0000 in.\n",
		 OVERFLOW_FAULT, 132},
	};
	return cases;
}

#endif
