// Writes the end-to-end table's runs as seeds for the whole-program fuzz
// target, one file each into the folder given: element 0 and the
// arguments, each ended by a NUL but the last.
#include <cstdio>
#include <string>

#include "e2e_cases.h"

int main(int argc, char *argv[])
{
	if (argc != 2) {
		std::fputs("usage: program_corpus FOLDER\n", stderr);
		return 2;
	}
	for (const RunCase &c : run_cases()) {
		std::string input = "pistfit";
		for (const std::string &arg : c.args)
			input += std::string(1, '\0') + arg;
		std::string path = std::string(argv[1]) + "/" + c.name;
		std::FILE *f = std::fopen(path.c_str(), "wb");
		if (f == nullptr || std::fwrite(input.data(), 1, input.size(), f) != input.size() ||
		    std::fclose(f) != 0) {
			std::perror(path.c_str());
			return 1;
		}
	}
	return 0;
}
