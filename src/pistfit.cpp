// pistfit: of a piston's diameter, its cylinder's bore and the clearance
// between them, takes any two and computes the third.
#include <cerrno>
#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "format_value.h"
#include "getopt.h"
#include "platform.h"
#include "read_value.h"

// Each sum, difference, quotient and product is rounded to a double as it
// is formed; x87 arithmetic would keep more bits and round twice.
#if FLT_EVAL_METHOD != 0
#error "doubles must be evaluated as doubles (on 32-bit x86: -msse2 -mfpmath=sse)"
#endif

using pistfit::format_value;
using pistfit::getopt;
using pistfit::optarg;
using pistfit::read_value;
using pistfit::value_text_size;

#ifdef _WIN32
// Arguments reach the program as typed: the runtime expands no wildcards.
extern "C" {
int _dowildcard = 0;
}
#endif

namespace {

// Held in inches, whatever unit they were given in; 0 means not given.
double piston;
double bore;
double clearance;
// Millimetres in an inch, by which a millimetre value is divided as it is
// read and each report value multiplied for the second line.
double mm_per_inch;

// The report's two lines. Their spacing and the tab in the second are
// fixed to the byte: scripts cut the values out by position.
constexpr const char inch_report_format[] = "Piston: %s in., Bore: %s in., Clearance: %s in.\n";
constexpr const char mm_report_format[] = "       (%s mm)      (%s mm)\t        (%s mm)\n";

// The floating-point faults, as the DOS runtime reported them, each with
// the exit status it ends the run with.
struct fp_fault_kind {
	const char *message;
	int status;
};
constexpr fp_fault_kind invalid_fault = {
	"\r\nrun-time error M6101: MATH\r\n- floating-point error: invalid\r\n", 129};
constexpr fp_fault_kind overflow_fault = {
	"\r\nrun-time error M6104: MATH\r\n- floating-point error: overflow\r\n", 132};

[[noreturn]] void usage(const char *progname)
{
	std::fprintf(stderr, "Usage: %s", progname);
	std::fputs(" -{i|m}p -{i|m}c -{i|m}b\n", stderr);
	std::exit(1);
}

// Ends the run the way the DOS runtime reported a math fault, through the
// normal exit so that a report line already written is not lost.
[[noreturn]] void end_with_fault(const fp_fault_kind &fault)
{
	pistfit::write_stderr_bytes(fault.message, std::strlen(fault.message));
	std::exit(fault.status);
}

// Returns the result of an operation on x and y, or ends the run with a
// fault: invalid for a NaN, overflow for an infinity from finite operands.
// Faults are found from the results, not from the floating-point flags,
// which optimisers may fold away or move across the tests.
double result_or_fault_exit(double result, double x, double y)
{
	if (std::isnan(result))
		end_with_fault(invalid_fault);
	if (std::isinf(result) && !std::isinf(x) && !std::isinf(y))
		end_with_fault(overflow_fault);
	return result;
}

// The base name of the program file without its extension, at most 8
// characters, whether the path uses backslashes or slashes.
void short_name(char name[9], const char *path)
{
	name[0] = '\0';
	if (path == nullptr)
		return;
	const char *base = path;
	for (const char *s = path; *s != '\0'; s++)
		if (*s == '\\' || *s == '/')
			base = s + 1;
	const char *end = std::strrchr(base, '.');
	if (end == nullptr || end == base)
		end = base + std::strlen(base);
	std::size_t length = static_cast<std::size_t>(end - base);
	if (length > 8)
		length = 8;
	std::memcpy(name, base, length);
	name[length] = '\0';
}

double read_dimension(const char *text, char metric)
{
	double value = read_value(text);
	if (metric)
		value = value / mm_per_inch;
	return value;
}

// Computes the dimension not given from the two that are, and returns 0;
// or, when the values given fit none of the three cases, says so and
// returns 1.
int solve()
{
	if (bore == 0 && piston > 0 && clearance > 0) {
		bore = result_or_fault_exit(piston + clearance, piston, clearance);
	} else if (clearance == 0 && bore > 0 && piston > 0) {
		clearance = result_or_fault_exit(bore - piston, bore, piston);
	} else if (piston == 0 && bore > 0 && clearance > 0) {
		piston = result_or_fault_exit(bore - clearance, bore, clearance);
	} else {
		std::fputs("Error: Enter any 2 of the 3 dimensions!\n", stderr);
		return 1;
	}
	return 0;
}

// Writes both report lines and returns 0, or 1 when they could not be
// written: a lost report must not pass for a successful run.
int write_report()
{
	char p[value_text_size];
	char b[value_text_size];
	char c[value_text_size];
	int failed_errno = 0;

	if (std::printf(inch_report_format, format_value(piston, p), format_value(bore, b),
	                format_value(clearance, c)) < 0)
		failed_errno = errno;

	double clearance_mm = result_or_fault_exit(mm_per_inch * clearance, mm_per_inch, clearance);
	double bore_mm = result_or_fault_exit(mm_per_inch * bore, mm_per_inch, bore);
	double piston_mm = result_or_fault_exit(mm_per_inch * piston, mm_per_inch, piston);

	if (std::printf(mm_report_format, format_value(piston_mm, p), format_value(bore_mm, b),
	                format_value(clearance_mm, c)) < 0 &&
	    failed_errno == 0)
		failed_errno = errno;
	if (std::fflush(stdout) == EOF && failed_errno == 0)
		failed_errno = errno;
	if (failed_errno == 0 && std::ferror(stdout))
		failed_errno = EIO;
	if (failed_errno == 0)
		return 0;

	std::fprintf(stderr, "Error: The report could not be written: %s\n",
	             std::strerror(failed_errno));
	return 1;
}

} // namespace

int main(int argc, char *argv[])
{
	char metric;
	char progname[9];
	int c;

	metric = 0;
	clearance = piston = bore = 0.0;
	mm_per_inch = 25.4;
	pistfit::opterr = 1;
	short_name(progname, argc > 0 ? argv[0] : nullptr);
	pistfit::buffer_standard_output();

	while ((c = getopt(argc, argv, "c:p:b:mi")) != -1) {
		switch (c) {
		case 'p':
			piston = read_dimension(optarg, metric);
			break;
		case 'b':
			bore = read_dimension(optarg, metric);
			break;
		case 'c':
			clearance = read_dimension(optarg, metric);
			break;
		case 'i':
			metric = 0;
			break;
		case 'm':
			metric = 1;
			break;
		default:
			usage(progname);
		}
	}
	if (argc <= 1)
		usage(progname);

	if (solve() != 0)
		return 1;
	return write_report();
}
