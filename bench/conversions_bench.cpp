// Time per call of read_value against strtod, and of format_value against
// snprintf "%.4f", on a fixed set of texts and values; prints each pair and
// their ratio, and whether every ratio stays at or below 1.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "format_value.h"
#include "read_value.h"

namespace {

// Dimensions as typed; 17-digit texts as other programs print doubles;
// 20 to 40 digits; both ends of the range; a d exponent.
const char *const kTexts[] = {
	"3", "3.996", "76.2", "0.003", "88.9", "0.03125", "101.6", "2.9980", "0.0762", "76.2mm",
	"0.30000000000000004", "3.0030000000000001", "76.276200000000003", "2.9980000000000002",
	"0.076200000000000004", "101.49839999999999",
	"3.14159265358979323846", "0.00299999999999999999999", "76.20000000000000000000000000001",
	"123456789012345678901234567890", "2.718281828459045235360287471352662497757",
	"1e300", "1.7976931348623157e308", "1e-300", "2.2250738585072011e-308",
	"2.2250738585072014e-308", "4.9e-324", "4.9406564584124654e-324",
	"7.62d1", "1.7976931348623157d308",
};

// Report values: inches, millimetres, a negative clearance, values exactly
// halfway at the 16th digit, huge and tiny.
const double kValues[] = {
	3.0, 3.003, 0.003, 76.2, 76.2762, 0.0762, 2.998, 76.15, 101.4984, 0.03125,
	-0.01, -0.254, 25.4 * 3.003, 1e15, 1000000000000000.5, 123456789012.03125,
	123456.789, 1e300, 1.7976931348623157e308, 1e-300, 5e-324,
};

std::map<std::string, double> nanoseconds;

class Collector : public benchmark::ConsoleReporter {
public:
	void ReportRuns(const std::vector<Run> &runs) override
	{
		for (const Run &run : runs)
			if (run.run_type == Run::RT_Iteration)
				nanoseconds[run.benchmark_name()] = run.GetAdjustedCPUTime();
		ConsoleReporter::ReportRuns(runs);
	}
};

// Prints the pairs and returns whether every ratio is at most 1.
bool table(const char *ours, const char *theirs, const std::vector<std::string> &items)
{
	double worst = 0;
	std::printf("\n%-42s %12s %12s %8s\n", "input", ours, theirs, "ratio");
	for (const std::string &item : items) {
		double x = nanoseconds[std::string(ours) + "/" + item];
		double y = nanoseconds[std::string(theirs) + "/" + item];
		worst = std::max(worst, x / y);
		std::printf("%-42s %10.1fns %10.1fns %8.2f%s\n", item.c_str(), x, y, x / y,
		            x / y <= 1.0 ? "" : "  > 1.0");
	}
	std::printf("%-42s %34.2f  %s\n", "highest ratio", worst,
	            worst <= 1.0 ? "target met (every row <= 1.0)" : "TARGET MISSED (a row > 1.0)");
	return worst <= 1.0;
}

} // namespace

// --report-only: print the verdicts but end with status 0, for a quick run
// on a busy machine that only shows the benchmark works.
int main(int argc, char **argv)
{
	bool report_only = false;
	int kept = 1;
	for (int i = 1; i < argc; i++) {
		if (std::string(argv[i]) == "--report-only")
			report_only = true;
		else
			argv[kept++] = argv[i];
	}
	argc = kept;

	std::vector<std::string> texts;
	for (const char *text : kTexts) {
		texts.push_back(text);
		benchmark::RegisterBenchmark(("read_value/" + texts.back()).c_str(), [text](benchmark::State &state) {
			for (auto _ : state)
				benchmark::DoNotOptimize(pistfit::read_value(text));
		});
		benchmark::RegisterBenchmark(("strtod/" + texts.back()).c_str(), [text](benchmark::State &state) {
			for (auto _ : state)
				benchmark::DoNotOptimize(std::strtod(text, nullptr));
		});
	}
	std::vector<std::string> values;
	for (double value : kValues) {
		char name[64];
		std::snprintf(name, sizeof name, "%.17g", value);
		values.push_back(name);
		benchmark::RegisterBenchmark(("format_value/" + values.back()).c_str(), [value](benchmark::State &state) {
			char text[pistfit::value_text_size];
			for (auto _ : state) {
				benchmark::DoNotOptimize(pistfit::format_value(value, text));
				benchmark::ClobberMemory();
			}
		});
		benchmark::RegisterBenchmark(("snprintf/" + values.back()).c_str(), [value](benchmark::State &state) {
			char text[pistfit::value_text_size];
			for (auto _ : state) {
				benchmark::DoNotOptimize(std::snprintf(text, sizeof text, "%.4f", value));
				benchmark::ClobberMemory();
			}
		});
	}

	benchmark::Initialize(&argc, argv);
	Collector collector;
	benchmark::RunSpecifiedBenchmarks(&collector);
	benchmark::Shutdown();

	bool read_ok = table("read_value", "strtod", texts);
	bool format_ok = table("format_value", "snprintf", values);
	return read_ok && format_ok ? 0 : report_only ? 0 : 1;
}
