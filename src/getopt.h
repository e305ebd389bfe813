// Option scanner: one option letter per call, in the getopt manner.
#ifndef PISTFIT_GETOPT_H
#define PISTFIT_GETOPT_H

// Kept in a namespace of our own so that the platform's getopt and its
// variables, declared by some system headers, never collide with ours.
namespace pistfit {

extern int opterr;   // non-zero: the scanner writes its own messages
extern int optind;   // argument being scanned, or to be scanned next
extern int optpos;   // next letter within argument optind; 1 starts a new one
extern char *optarg; // value of the last letter that takes one, or null
extern int optopt;   // letter examined by the last call that reached one

// The program never reads optpos; it is visible because the unit tests
// check it after each call, where it shows the scanner's place within a
// group of letters (after the m of -mi it is 2).

// Returns the next option letter, 63 ('?') after an error it has already
// reported, or -1 when the options have ended.
int getopt(int argc, char *const argv[], const char *optstring);

// Puts the five variables back to their values at the start of a run, so
// that another argument vector is scanned from its beginning. The program
// scans only its own and never calls it.
void reset_getopt();

} // namespace pistfit

#endif
