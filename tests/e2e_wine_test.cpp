// The same runs as the native end-to-end tests, of the Windows program
// under Wine: line ends are CR LF, and element 0 is the program file's DOS
// path, as Wine gives it (the Unix root is drive Z:).
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include <sys/stat.h>

#include "e2e_cases.h"
#include "e2e_run.h"

namespace {

using namespace e2e;

const std::string kExe = PISTFIT_EXE_PATH;

std::string wine()
{
	for (const char *candidate : {"/usr/lib/wine/wine64", "/usr/bin/wine64"})
		if (access(candidate, X_OK) == 0)
			return candidate;
	return find_program("wine64");
}

// The file's path as the Windows program sees it.
std::string dos_path(const std::string &unix_path)
{
	std::string path = "Z:" + unix_path;
	for (char &c : path)
		if (c == '/')
			c = '\\';
	return path;
}

// Each line feed not already behind a carriage return becomes CR LF.
std::string crlf(const std::string &text)
{
	std::string out;
	for (std::size_t i = 0; i < text.size(); i++) {
		if (text[i] == '\n' && (i == 0 || text[i - 1] != '\r'))
			out += '\r';
		out += text[i];
	}
	return out;
}

class Wine : public ::testing::Test {
protected:
	void SetUp() override
	{
		wine_ = wine();
		if (wine_.empty())
			FAIL() << "wine64 is needed and missing";
		if (std::getenv("WINEPREFIX") == nullptr)
			FAIL() << "WINEPREFIX must name an initialised Wine prefix (tests/run_all.sh makes one)";
	}
	Result run(const std::string &exe, const std::vector<std::string> &args,
	           const std::string &cwd = "")
	{
		RunSetup setup;
		setup.wrapper = {wine_};
		setup.cwd = cwd;
		std::vector<std::string> argv{"unused"};
		argv.insert(argv.end(), args.begin(), args.end());
		return run_program(exe, argv, setup);
	}
	std::string wine_;
};

class WineTable : public Wine, public ::testing::WithParamInterface<RunCase> {};

TEST_P(WineTable, GivesExactBytesAndStatus)
{
	const RunCase &c = GetParam();
	Result r = run(kExe, c.args);
	EXPECT_EQ(r.out, crlf(expand(c.out, dos_path(kExe), "pistfit")));
	EXPECT_EQ(r.err, crlf(expand(c.err, dos_path(kExe), "pistfit")));
	EXPECT_EQ(r.status, c.status);
}

INSTANTIATE_TEST_SUITE_P(Runs, WineTable, ::testing::ValuesIn(run_cases()),
                         [](const ::testing::TestParamInfo<RunCase> &info) {
	                         return std::string(info.param.name);
                         });

// A scratch folder of the test's own, holding a copy of the program.
std::string scratch_with_program(const std::string &name)
{
	char dir[] = "/tmp/pistfit-wine-XXXXXX";
	if (mkdtemp(dir) == nullptr)
		std::abort();
	std::ifstream in(kExe, std::ios::binary);
	std::ofstream out(std::string(dir) + "/" + name, std::ios::binary);
	out << in.rdbuf();
	out.close();
	chmod((std::string(dir) + "/" + name).c_str(), 0755);
	return dir;
}

TEST_F(Wine, UsageLineShowsTheShortNameAsItStands)
{
	const std::string dir = scratch_with_program("PISTFIT.EXE");
	const std::string exe = dir + "/PISTFIT.EXE";
	Result r = run(exe, {});
	EXPECT_EQ(r.err, "Usage: PISTFIT -{i|m}p -{i|m}c -{i|m}b\r\n");
	EXPECT_EQ(r.status, 1);

	r = run(exe, {"-m", "-q"});
	EXPECT_EQ(r.err, dos_path(exe) + ": unknown option, -q\r\nUsage: PISTFIT -{i|m}p -{i|m}c -{i|m}b\r\n");
	EXPECT_EQ(r.status, 1);
	std::system(("rm -rf '" + dir + "'").c_str());
}

// With the runtime's wildcard expansion, * and -* would become the names
// of the files in the folder where the program runs.
TEST_F(Wine, WildcardsReachTheProgramAsTyped)
{
	const std::string dir = scratch_with_program("pistfit.exe");
	std::ofstream(dir + "/-q").close();
	std::ofstream(dir + "/3").close();
	const std::string exe = dir + "/pistfit.exe";

	Result r = run(exe, {"-*"}, dir);
	EXPECT_EQ(r.err, dos_path(exe) + ": unknown option, -*\r\nUsage: pistfit -{i|m}p -{i|m}c -{i|m}b\r\n");
	r = run(exe, {"-c", "0.003", "-p", "*"}, dir);
	EXPECT_EQ(r.err, crlf(TWO_OF_THREE));
	EXPECT_EQ(r.status, 1);
	std::system(("rm -rf '" + dir + "'").c_str());
}

TEST_F(Wine, QuotedArgumentsStayWhole)
{
	Result r = run(kExe, {"-p", "3 in", "-c", "0.003"});
	EXPECT_EQ(r.out, crlf(report("3.0000", "3.0030", "0.0030", "76.2000", "76.2762", "0.0762")));
	EXPECT_EQ(r.status, 0);

	r = run(kExe, {"-\""});
	EXPECT_EQ(r.err, dos_path(kExe) + ": unknown option, -\"\r\nUsage: pistfit -{i|m}p -{i|m}c -{i|m}b\r\n");
	EXPECT_EQ(r.status, 1);
}

} // namespace
