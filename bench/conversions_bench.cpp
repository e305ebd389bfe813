// Time per call of read_value against strtod, and of format_value against
// snprintf "%.4f", on a fixed set of texts and values; prints each pair, the
// ratios and their medians, and whether the medians stay at or below 1.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "numtext.h"

namespace {

// Dimensions as typed, long mantissas, huge and tiny values.
const char *const kTexts[] = {
	"3", "3.996", "76.2", "0.003", "88.9", "0.03125", "101.6", "2.9980", "0.0762",
	"76.2mm", "3.14159265358979323846", "0.00299999999999999999999",
	"76.20000000000000000000000000001", "1e300", "1.7976931348623157e308",
	"2.2250738585072014e-308", "4.9e-324", "123456789012345678901234567890",
};

// Report values: inches, millimetres, a negative clearance, huge and tiny.
const double kValues[] = {
	3.0, 3.003, 0.003, 76.2, 76.2762, 0.0762, 2.998, 76.15, 101.4984, 0.03125,
	-0.01, -0.254, 25.4 * 3.003, 1e15, 1e300, 1e-300, 5e-324, 123456.789,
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

double median(std::vector<double> v)
{
	std::sort(v.begin(), v.end());
	std::size_t n = v.size();
	return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

// Prints the pairs and returns whether the median ratio is at most 1.
bool table(const char *ours, const char *theirs, const std::vector<std::string> &items)
{
	std::vector<double> ratios;
	std::vector<double> a;
	std::vector<double> b;
	std::printf("\n%-36s %12s %12s %8s\n", "input", ours, theirs, "ratio");
	for (const std::string &item : items) {
		double x = nanoseconds[std::string(ours) + "/" + item];
		double y = nanoseconds[std::string(theirs) + "/" + item];
		a.push_back(x);
		b.push_back(y);
		ratios.push_back(x / y);
		std::printf("%-36s %10.1fns %10.1fns %8.2f\n", item.c_str(), x, y, x / y);
	}
	double m = median(ratios);
	std::printf("%-36s %10.1fns %10.1fns %8.2f  %s\n", "median", median(a), median(b), m,
	            m <= 1.0 ? "target met (<= 1.0)" : "TARGET MISSED (> 1.0)");
	return m <= 1.0;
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
