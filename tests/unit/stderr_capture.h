// Collects what the code under test writes to file descriptor 2.
#ifndef PISTFIT_TESTS_STDERR_CAPTURE_H
#define PISTFIT_TESTS_STDERR_CAPTURE_H

#include <cstdio>
#include <cstdlib>
#include <string>

#include <unistd.h>

class StderrCapture {
public:
	StderrCapture()
	{
		std::fflush(stderr);
		file_ = std::tmpfile();
		saved_ = dup(2);
		if (file_ == nullptr || saved_ < 0 || dup2(fileno(file_), 2) != 2) {
			std::perror("StderrCapture");
			std::abort();
		}
	}
	~StderrCapture()
	{
		restore();
		std::fclose(file_);
	}
	// Stops capturing and returns everything written meanwhile.
	std::string text()
	{
		restore();
		std::string s;
		std::rewind(file_);
		for (int c; (c = std::fgetc(file_)) != EOF;)
			s.push_back(static_cast<char>(c));
		return s;
	}

private:
	void restore()
	{
		if (saved_ < 0)
			return;
		std::fflush(stderr);
		dup2(saved_, 2);
		close(saved_);
		saved_ = -1;
	}
	std::FILE *file_;
	int saved_;
};

#endif
