// The fields of an IEEE 754 double, shared by the reader and the writer,
// which both work on a double's bits.
#ifndef PISTFIT_DOUBLE_BITS_H
#define PISTFIT_DOUBLE_BITS_H

#include <cstdint>
#include <cstring>

namespace pistfit {

// Sign, biased exponent, fraction.
constexpr int fraction_bits = 52;
constexpr int exponent_bias = 1023;
constexpr int biased_exponent_max = 0x7ff; // infinity or NaN
constexpr std::uint64_t fraction_mask = (std::uint64_t{1} << fraction_bits) - 1;
constexpr std::uint64_t implicit_bit = std::uint64_t{1} << fraction_bits;
constexpr std::uint64_t sign_bit = std::uint64_t{1} << 63;
constexpr std::uint64_t infinity_bits = std::uint64_t{biased_exponent_max} << fraction_bits;

inline double from_bits(std::uint64_t bits)
{
	double d;
	std::memcpy(&d, &bits, sizeof d);
	return d;
}

inline std::uint64_t bits_of(double d)
{
	std::uint64_t bits;
	std::memcpy(&bits, &d, sizeof bits);
	return bits;
}

} // namespace pistfit

#endif
