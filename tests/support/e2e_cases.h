// Runs of the program and the exact bytes and status each must give. In
// the expected texts, @ARGV0@ stands for element 0 of the argument vector
// and @NAME@ for the short name the program makes of it; line ends are
// written as "\n".
#ifndef PISTFIT_TESTS_E2E_CASES_H
#define PISTFIT_TESTS_E2E_CASES_H

#include <ostream>
#include <string>
#include <utility>
#include <vector>

struct RunCase {
	const char *name;
	std::vector<std::string> args; // behind element 0
	std::string out;
	std::string err;
	int status;
};

// The run as a command line, each argument quoted, for failure messages.
inline std::string shown_command(const std::vector<std::string> &args)
{
	std::string line = "pistfit";
	for (const std::string &arg : args)
		line += " '" + arg + "'";
	return line;
}

inline void PrintTo(const RunCase &c, std::ostream *os)
{
	*os << c.name << ": " << shown_command(c.args);
}

// The two lines a successful run writes, from the values as they are
// printed: piston, bore and clearance in inches, then in millimetres.
inline std::string report_lines(const char *p, const char *b, const char *c,
                                const char *p_mm, const char *b_mm, const char *c_mm)
{
	return std::string("Piston: ") + p + " in., Bore: " + b + " in., Clearance: " + c +
	       " in.\n       (" + p_mm + " mm)      (" + b_mm + " mm)\t        (" + c_mm +
	       " mm)\n";
}

inline std::string unknown_option(const std::string &argv0, const std::string &letter)
{
	return argv0 + ": unknown option, -" + letter + "\n";
}

inline std::string argument_missing(const std::string &argv0, const std::string &letter)
{
	return argv0 + ": argument missing for -" + letter + "\n";
}

// The texts that recur: the usage line, the error line, the two fault
// messages, and the reports of the worked examples -p 3 -c 0.003 and
// -m -b 76.2 -c 0.05.
constexpr const char *kUsage = "Usage: @NAME@ -{i|m}p -{i|m}c -{i|m}b\n";
constexpr const char *kTwoOfThree = "Error: Enter any 2 of the 3 dimensions!\n";
constexpr const char *kOverflowFault =
	"\r\nrun-time error M6104: MATH\r\n- floating-point error: overflow\r\n";
constexpr const char *kInvalidFault =
	"\r\nrun-time error M6101: MATH\r\n- floating-point error: invalid\r\n";
constexpr const char *kBoreReport =
	"Piston: 3.0000 in., Bore: 3.0030 in., Clearance: 0.0030 in.\n"
	"       (76.2000 mm)      (76.2762 mm)\t        (0.0762 mm)\n";
constexpr const char *kPistonReport =
	"Piston: 2.9980 in., Bore: 3.0000 in., Clearance: 0.0020 in.\n"
	"       (76.1500 mm)      (76.2000 mm)\t        (0.0500 mm)\n";

// The text with its placeholders filled in.
inline std::string expand(std::string text, const std::string &argv0, const std::string &name)
{
	for (const auto &[key, value] : {std::pair<std::string, std::string>{"@ARGV0@", argv0},
	                                  {"@NAME@", name}}) {
		for (std::size_t at = 0; (at = text.find(key, at)) != std::string::npos; at += value.size())
			text.replace(at, key.size(), value);
	}
	return text;
}

inline std::string usage_line(const std::string &name)
{
	return expand(kUsage, "", name);
}

inline const std::vector<RunCase> &run_cases()
{
	static const std::string big = "1" + std::string(307, '0') + ".0000"; // 1e307
	static const std::string half = "5" + std::string(306, '0') + ".0000"; // 5e306
	static const std::vector<RunCase> cases = {
		// The worked examples.
		{"BoreFromPistonAndClearance", {"-p", "3", "-c", "0.003"},
		 kBoreReport, "", 0},
		{"ClearanceFromBoreAndPiston", {"-b", "4", "-p", "3.996"},
		 report_lines("3.9960", "4.0000", "0.0040", "101.4984", "101.6000", "0.1016"), "", 0},
		{"PistonFromMillimetres", {"-m", "-b", "76.2", "-c", "0.05"},
		 kPistonReport, "", 0},
		{"UnitChangesBetweenValues", {"-c", "0.004", "-m", "-b", "88.9"},
		 report_lines("3.4960", "3.5000", "0.0040", "88.7984", "88.9000", "0.1016"), "", 0},
		{"NegativeClearance", {"-b", "3", "-p", "3.01"},
		 report_lines("3.0100", "3.0000", "-0.0100", "76.4540", "76.2000", "-0.2540"), "", 0},
		{"HalvesRoundAwayFromZero", {"-p", "3", "-c", "0.03125"},
		 report_lines("3.0000", "3.0313", "0.0313", "76.2000", "76.9937", "0.7938"), "", 0},
		// Millimetres are divided by 25.4, not multiplied by its reciprocal,
		// which here would come back as 0.0004 mm.
		{"MillimetresComeBackAsGiven", {"-m", "-p", "76.2", "-c", "0.00045"},
		 report_lines("3.0000", "3.0000", "0.0000", "76.2000", "76.2005", "0.0005"), "", 0},

		// How the options are taken.
		{"GroupedOptionsAndAttachedValues", {"-mb76.2", "-c0.05"},
		 kPistonReport, "", 0},
		{"LaterValueReplacesEarlier", {"-p", "2", "-p", "3", "-c", "0.003"},
		 kBoreReport, "", 0},
		{"UnitPerValue", {"-m", "-p", "76.2", "-i", "-c", "0.003"},
		 kBoreReport, "", 0},
		{"UnitAfterLastValueChangesNothing", {"-p", "3", "-c", "0.003", "-m"},
		 kBoreReport, "", 0},
		{"UnitTextInValueIsIgnored", {"-p", "76.2mm", "-c", "0.003"},
		 report_lines("76.2000", "76.2030", "0.0030", "1935.4800", "1935.5562", "0.0762"), "", 0},
		{"ZeroCountsAsNotGiven", {"-p", "3", "-c", "0.003", "-b", "0"},
		 kBoreReport, "", 0},
		{"NegativeZeroAndWordsCountAsNotGiven", {"-b", "inf", "-p", "3", "-c", "0.003", "-b", "-0"},
		 kBoreReport, "", 0},
		{"ArgumentsAfterOptionsAreIgnored", {"-p", "3", "-c", "0.003", "extra", "-x"},
		 kBoreReport, "", 0},
		{"BoreEqualToPiston", {"-b", "3", "-p", "3"},
		 report_lines("3.0000", "3.0000", "0.0000", "76.2000", "76.2000", "0.0000"), "", 0},
		{"TinyNegativeClearance", {"-b", "1.00001", "-p", "1.00002"},
		 report_lines("1.0000", "1.0000", "-0.0000", "25.4005", "25.4003", "-0.0003"), "", 0},
		// An infinity given for either operand of each of the three
		// computations is carried through, not taken for an overflow.
		{"InfiniteValueIsNoFault", {"-p", "1e400", "-c", "0.003"},
		 report_lines("1.#INF", "1.#INF", "0.0030", "1.#INF", "1.#INF", "0.0762"), "", 0},
		{"InfinitePistonGivesNegativeInfinity", {"-b", "3", "-p", "1e400"},
		 report_lines("1.#INF", "3.0000", "-1.#INF", "1.#INF", "76.2000", "-1.#INF"), "", 0},
		{"InfiniteClearanceGivesInfiniteBore", {"-p", "3", "-c", "1e400"},
		 report_lines("3.0000", "1.#INF", "1.#INF", "76.2000", "1.#INF", "1.#INF"), "", 0},
		{"InfiniteClearanceGivesNegativeInfinity", {"-b", "3", "-c", "1e400"},
		 report_lines("-1.#INF", "3.0000", "1.#INF", "-1.#INF", "76.2000", "1.#INF"), "", 0},
		{"InfiniteBoreGivesInfiniteClearance", {"-b", "1e400", "-p", "3"},
		 report_lines("3.0000", "1.#INF", "1.#INF", "76.2000", "1.#INF", "1.#INF"), "", 0},
		{"InfiniteBoreGivesInfinitePiston", {"-b", "1e400", "-c", "3"},
		 report_lines("1.#INF", "1.#INF", "3.0000", "1.#INF", "1.#INF", "76.2000"), "", 0},

		// Usage errors: the scanner's message where it has one, then the usage line.
		{"NoArguments", {}, "", kUsage, 1},
		{"UnknownOption", {"-x"}, "", unknown_option("@ARGV0@", "x") + kUsage, 1},
		{"UnknownOptionAfterValues", {"-p", "3", "-c", "0.003", "-x"}, "",
		 unknown_option("@ARGV0@", "x") + kUsage, 1},
		{"DashDashLetters", {"--p"}, "", unknown_option("@ARGV0@", "-") + kUsage, 1},
		{"MissingValue", {"-p", "3", "-c"}, "", argument_missing("@ARGV0@", "c") + kUsage, 1},

		// Not exactly one dimension missing.
		{"OperandOnly", {"3"}, "", kTwoOfThree, 1},
		{"OptionsAfterOperandAreNotRead", {"x", "-p", "3", "-c", "0.003"}, "", kTwoOfThree, 1},
		{"EndOfOptionsMarker", {"--", "-p", "3", "-c", "0.003"}, "", kTwoOfThree, 1},
		{"UnitsOnly", {"-i", "-m"}, "", kTwoOfThree, 1},
		{"OneValue", {"-p", "3"}, "", kTwoOfThree, 1},
		{"OnlyBore", {"-b", "3"}, "", kTwoOfThree, 1},
		{"OnlyClearance", {"-c", "0.003"}, "", kTwoOfThree, 1},
		{"OnlyPistonInMillimetres", {"-m", "-p", "76.2"}, "", kTwoOfThree, 1},
		{"AllThreeValues", {"-p", "3", "-c", "0.003", "-b", "3.003"}, "", kTwoOfThree, 1},
		// Each dimension that takes part must be above zero, not just given,
		// and a negative one is not taken for the one to compute.
		{"NegativeValue", {"-p", "-3", "-c", "0.003"}, "", kTwoOfThree, 1},
		{"NegativeClearanceWithPiston", {"-p", "3", "-c", "-0.001"}, "", kTwoOfThree, 1},
		{"NegativeBoreWithPiston", {"-b", "-3", "-p", "3"}, "", kTwoOfThree, 1},
		{"NegativePistonWithBore", {"-b", "3", "-p", "-3"}, "", kTwoOfThree, 1},
		{"NegativeBoreWithClearance", {"-b", "-3", "-c", "0.001"}, "", kTwoOfThree, 1},
		{"NegativeClearanceWithBore", {"-b", "3", "-c", "-0.001"}, "", kTwoOfThree, 1},
		{"AllThreeWithNegativeBore", {"-p", "3", "-c", "0.003", "-b", "-3.003"}, "", kTwoOfThree, 1},
		{"AllThreeWithNegativeClearance", {"-p", "3", "-b", "3.01", "-c", "-0.01"}, "", kTwoOfThree, 1},
		{"AllThreeWithNegativePiston", {"-b", "3", "-c", "0.003", "-p", "-2.997"}, "", kTwoOfThree, 1},
		{"ValueWithoutDigits", {"-p", "3", "-c", "abc"}, "", kTwoOfThree, 1},

		// Floating-point faults.
		{"InfinityMinusInfinity", {"-b", "1e400", "-p", "1e400"}, "", kInvalidFault, 129},
		{"InfinityMinusInfiniteClearance", {"-b", "1e400", "-c", "1e400"}, "", kInvalidFault, 129},
		{"SumOverflows", {"-p", "1e308", "-c", "1e308"}, "", kOverflowFault, 132},
		{"ProductOverflowsAfterFirstLine", {"-p", "1e307", "-c", "1"},
		 "Piston: " + big + " in., Bore: " + big + " in., Clearance: 1.0000 in.\n",
		 kOverflowFault, 132},
		// Only the clearance overflows in millimetres: the bore and the
		// negative piston stay in range there.
		{"OnlyClearanceOverflowsInMillimetres", {"-b", "5e306", "-c", "1e307"},
		 "Piston: -" + half + " in., Bore: " + half + " in., Clearance: " + big + " in.\n",
		 kOverflowFault, 132},
		// Each product is checked: the clearance's, formed first, stays in
		// range, and then the bore's or the piston's overflows.
		{"BoreOverflowsInMillimetres", {"-b", "1e307", "-c", "5e306"},
		 "Piston: " + half + " in., Bore: " + big + " in., Clearance: " + half + " in.\n",
		 kOverflowFault, 132},
		{"PistonOverflowsInMillimetres", {"-b", "5e306", "-p", "1e307"},
		 "Piston: " + big + " in., Bore: " + half + " in., Clearance: -" + half + " in.\n",
		 kOverflowFault, 132},
	};
	return cases;
}

#endif
