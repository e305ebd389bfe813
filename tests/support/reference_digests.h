// The unit tests' two largest comparisons with the exact reference, whose
// inputs the build machine's reference_digests walks too. Under an
// emulator the reference's arithmetic takes nearly all of a cross build's
// test time, so there each reference is worked out ahead, on the build
// machine, and only its digest handed to the tests (see
// tests/unit/references/).
#ifndef PISTFIT_TESTS_REFERENCE_DIGESTS_H
#define PISTFIT_TESTS_REFERENCE_DIGESTS_H

#include "reference.h"
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

namespace reference {

// Random bit patterns, in shards that run side by side.
constexpr int kRandomShards = 8;
constexpr int kRandomValuesPerShard = 131072;

inline std::uint64_t random_shard_seed(int shard)
{
	return 88172645463325252u + static_cast<std::uint64_t>(shard);
}

inline double bits_value(std::uint64_t bits)
{
	double v;
	std::memcpy(&v, &bits, sizeof v);
	return v;
}

// The text a value is written as, a NaN as the infinity of its sign.
inline std::string reference_text(double v)
{
	if (std::isnan(v))
		return std::signbit(v) ? "-1.#INF" : "1.#INF";
	return reference_format(v);
}

// Every value of five decimals up to 10: k / 100000 for k = 0 to this.
constexpr long kLastFiveDecimalStep = 1000000;

inline double five_decimal_value(long k)
{
	return static_cast<double>(k) / 100000.0;
}

// The digests' file holds them in the order the tests walk the values: the
// random shards, then each five-decimal value and its negative; each as
// eight bytes, least significant first, whatever the machine.
inline std::size_t random_index(int shard, int i)
{
	return static_cast<std::size_t>(shard) * kRandomValuesPerShard + static_cast<std::size_t>(i);
}

inline std::size_t five_decimal_index(long k, bool negative)
{
	return random_index(kRandomShards, 0) + 2 * static_cast<std::size_t>(k) + (negative ? 1 : 0);
}

constexpr std::size_t kDigestCount = std::size_t{kRandomShards} * kRandomValuesPerShard +
	2 * (std::size_t{kLastFiveDecimalStep} + 1);

// FNV-1a, 64 bits: a text's digest.
inline std::uint64_t text_digest(const std::string &text)
{
	std::uint64_t digest = 14695981039346656037u;
	for (unsigned char c : text) {
		digest ^= c;
		digest *= 1099511628211u;
	}
	return digest;
}

} // namespace reference

#endif
