// Writes the shared end-to-end runs as JSON to the file named on the command
// line, for the browser tests: each run's name, arguments, and the exact
// bytes and status it must give when element 0 is "pistfit".
//
//   e2e_cases_json OUTPUT
#include <cstdio>
#include <string>

#include "e2e_cases.h"

namespace {

std::string json_string(const std::string &text)
{
	std::string out = "\"";
	for (unsigned char c : text) {
		if (c == '"' || c == '\\') {
			out += '\\';
			out += static_cast<char>(c);
		} else if (c < 0x20) {
			char escape[8];
			std::snprintf(escape, sizeof escape, "\\u%04x", c);
			out += escape;
		} else {
			out += static_cast<char>(c);
		}
	}
	return out + "\"";
}

} // namespace

int main(int argc, char **argv)
{
	if (argc != 2) {
		std::fputs("usage: e2e_cases_json OUTPUT\n", stderr);
		return 2;
	}
	std::string json = "[\n";
	const char *separator = "";
	for (const RunCase &c : run_cases()) {
		json += separator;
		json += "{\"name\": " + json_string(c.name) + ", \"args\": [";
		for (std::size_t i = 0; i < c.args.size(); i++)
			json += (i != 0 ? ", " : "") + json_string(c.args[i]);
		json += "], \"out\": " + json_string(expand(c.out, "pistfit", "pistfit"));
		json += ", \"err\": " + json_string(expand(c.err, "pistfit", "pistfit"));
		json += ", \"status\": " + std::to_string(c.status) + "}";
		separator = ",\n";
	}
	json += "\n]\n";
	// A file cut short would pass for a shorter table: it is removed.
	std::FILE *file = std::fopen(argv[1], "wb");
	bool written = file != nullptr && std::fputs(json.c_str(), file) != EOF;
	if (file != nullptr && std::fclose(file) != 0)
		written = false;
	if (!written) {
		std::perror(argv[1]);
		std::remove(argv[1]);
		return 1;
	}
	return 0;
}
