// Slow, plainly correct references for the number text conversions,
// written apart from the code they check: decimal digit strings and
// base-10^9 integers instead of binary limbs.
#ifndef PISTFIT_TESTS_REFERENCE_H
#define PISTFIT_TESTS_REFERENCE_H

#include <cmath>
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace reference {

// The exact decimal expansion of m * 2^e, as "integer.fraction": m times
// 2^e, or times 5^-e with the point moved -e places, in base 10^9.
inline std::string exact_decimal(std::uint64_t m, int e)
{
	const std::uint64_t base = 1000000000;
	std::vector<std::uint64_t> limbs; // least significant first
	for (; m != 0; m /= base)
		limbs.push_back(m % base);
	auto multiply = [&](std::uint64_t factor) {
		std::uint64_t carry = 0;
		for (std::uint64_t &limb : limbs) {
			std::uint64_t t = limb * factor + carry;
			limb = t % base;
			carry = t / base;
		}
		for (; carry != 0; carry /= base)
			limbs.push_back(carry % base);
	};
	for (int k = e; k > 0; k -= 29)
		multiply(std::uint64_t{1} << (k < 29 ? k : 29));
	for (int k = -e; k > 0; k -= 13) {
		std::uint64_t p = 1;
		for (int i = 0; i < (k < 13 ? k : 13); i++)
			p *= 5;
		multiply(p);
	}
	std::string digits;
	char chunk[16];
	for (std::size_t i = limbs.size(); i > 0; i--) {
		std::snprintf(chunk, sizeof chunk, "%09llu", static_cast<unsigned long long>(limbs[i - 1]));
		digits += chunk;
	}
	std::size_t decimals = e < 0 ? static_cast<std::size_t>(-e) : 0;
	if (digits.size() <= decimals)
		digits.insert(0, decimals + 1 - digits.size(), '0');
	return digits.substr(0, digits.size() - decimals) + "." + digits.substr(digits.size() - decimals);
}

// The two roundings done on the exact expansion as a digit string.
inline std::string reference_format(double v)
{
	if (v == 0)
		return "0.0000";
	int e;
	double m = std::frexp(std::fabs(v), &e);
	std::string exact = exact_decimal(static_cast<std::uint64_t>(std::ldexp(m, 64 - 11)), e - 53);
	std::size_t point = exact.find('.');
	std::string digits = exact.substr(0, point) + exact.substr(point + 1);
	long weight = static_cast<long>(point); // digits before the point
	std::size_t first = digits.find_first_not_of('0');
	digits = digits.substr(first);
	weight -= static_cast<long>(first);

	// Adds one at digit i, carrying to the left; true if a digit was added in front.
	auto increment = [](std::string &d, long i) {
		for (; i >= 0; i--) {
			if (d[i] != '9') {
				d[i]++;
				return false;
			}
			d[i] = '0';
		}
		d.insert(d.begin(), '1');
		return true;
	};
	if (digits.size() > 16) {
		bool up = digits[16] >= '5';
		digits.resize(16);
		if (up && increment(digits, 15)) {
			digits.resize(16);
			weight++;
		}
	}
	// Pad so that the digit string covers the integer digits and five decimals.
	if (weight < 1) {
		digits.insert(0, static_cast<std::size_t>(1 - weight), '0');
		weight = 1;
	}
	digits.resize(static_cast<std::size_t>(weight) + 5, '0');
	bool up = digits.back() >= '5';
	digits.pop_back();
	if (up && increment(digits, static_cast<long>(digits.size()) - 1))
		weight++;
	std::string text = digits.substr(0, weight) + "." + digits.substr(weight);
	return (v < 0 ? "-" : "") + text;
}

// The number at the start of text as the grammar has it, with its
// exponent letter made an e, ready for the C library's strtod; "0" when
// the text holds no number.
inline std::string clean_number(const char *text)
{
	auto digit = [](char c) { return c >= '0' && c <= '9'; };
	const char *s = text;
	while (*s == ' ' || (*s >= '\t' && *s <= '\r'))
		s++;
	std::string out;
	if (*s == '+' || *s == '-')
		out += *s++;
	std::size_t digits = 0;
	for (; digit(*s); s++, digits++)
		out += *s;
	if (*s == '.') {
		out += *s++;
		for (; digit(*s); s++, digits++)
			out += *s;
	}
	if (digits == 0)
		return "0";
	if (*s == 'e' || *s == 'E' || *s == 'd' || *s == 'D') {
		std::string exponent = "e";
		const char *t = s + 1;
		if (*t == '+' || *t == '-')
			exponent += *t++;
		if (digit(*t)) {
			for (; digit(*t); t++)
				exponent += *t;
			out += exponent;
		}
	}
	return out;
}

// xorshift64: a fixed, repeatable stream of bits for randomised checks.
inline std::uint64_t next_random(std::uint64_t &state)
{
	// masked so that no bit is shifted out
	state ^= (state & (~std::uint64_t{0} >> 13)) << 13;
	state ^= state >> 7;
	state ^= (state & (~std::uint64_t{0} >> 17)) << 17;
	return state;
}

// The odd mantissas m, below 2^53, for which m * 2^-k lies exactly halfway
// between two 16-digit decimals, that is m * 5^k has 17 digits: the first
// and the last of them (none when first > last).
struct TieMantissas {
	std::uint64_t first;
	std::uint64_t last;
};

inline TieMantissas tie_mantissas(int k)
{
	const std::uint64_t low = 10000000000000000u;
	const std::uint64_t high = 100000000000000000u;
	std::uint64_t power = 1;
	for (int i = 0; i < k; i++)
		power *= 5;
	std::uint64_t first = ((low + power - 1) / power) | 1;
	std::uint64_t last = std::min((high - 1) / power, (std::uint64_t{1} << 53) - 1);
	if ((last & 1) == 0)
		last--;
	return {first, last};
}

} // namespace reference

#endif
