#include "numtext.h"

#include <cfloat>
#include <cstdint>
#include <cstring>

namespace pistfit {

namespace {

// Exact unsigned integers on the stack, least significant limb first.
// 4096 bits hold every intermediate below: when reading, at most 769 digits
// and a scale of at most 10^1091, each widened by 64 bits; when writing,
// integers below 2^1024.
constexpr int big_limbs = 128;

struct big {
	int n; // limbs in use; limb[n - 1] is non-zero, or n is 0
	std::uint32_t limb[big_limbs];
};

const std::uint32_t pow10_small[10] = {
	1, 10, 100, 1000, 10000, 100000, 1000000, 10000000, 100000000, 1000000000,
};

void big_set(big &x, std::uint64_t v)
{
	x.n = 0;
	while (v != 0) {
		x.limb[x.n++] = static_cast<std::uint32_t>(v);
		v >>= 32;
	}
}

void big_trim(big &x)
{
	while (x.n > 0 && x.limb[x.n - 1] == 0)
		x.n--;
}

// x = x * m + add
void big_mul_add(big &x, std::uint32_t m, std::uint32_t add)
{
	std::uint64_t carry = add;
	for (int i = 0; i < x.n; i++) {
		std::uint64_t t = std::uint64_t{x.limb[i]} * m + carry;
		x.limb[i] = static_cast<std::uint32_t>(t);
		carry = t >> 32;
	}
	if (carry != 0)
		x.limb[x.n++] = static_cast<std::uint32_t>(carry);
}

void big_mul_pow10(big &x, long long k)
{
	for (; k >= 9; k -= 9)
		big_mul_add(x, 1000000000, 0);
	if (k > 0)
		big_mul_add(x, pow10_small[k], 0);
}

int big_bitlen(const big &x)
{
	if (x.n == 0)
		return 0;
	int bits = 32 * (x.n - 1);
	for (std::uint32_t top = x.limb[x.n - 1]; top != 0; top >>= 1)
		bits++;
	return bits;
}

// Bit i of x; 0 below bit 0 and above the top.
std::uint64_t big_bit(const big &x, int i)
{
	if (i < 0 || i >= 32 * x.n)
		return 0;
	return x.limb[i / 32] >> (i % 32) & 1;
}

void big_shl(big &x, int bits)
{
	if (x.n == 0 || bits == 0)
		return;
	int limbs = bits / 32;
	int rest = bits % 32;
	x.limb[x.n + limbs] = 0;
	for (int i = x.n - 1; i >= 0; i--) {
		std::uint64_t t = std::uint64_t{x.limb[i]} << rest;
		x.limb[i + limbs + 1] |= static_cast<std::uint32_t>(t >> 32);
		x.limb[i + limbs] = static_cast<std::uint32_t>(t);
	}
	for (int i = 0; i < limbs; i++)
		x.limb[i] = 0;
	x.n += limbs + 1;
	big_trim(x);
}

void big_shr1(big &x)
{
	for (int i = 0; i < x.n; i++) {
		std::uint32_t next = i + 1 < x.n ? x.limb[i + 1] : 0;
		x.limb[i] = (x.limb[i] >> 1) | (next & 1) << 31;
	}
	big_trim(x);
}

int big_cmp(const big &a, const big &b)
{
	if (a.n != b.n)
		return a.n < b.n ? -1 : 1;
	for (int i = a.n - 1; i >= 0; i--)
		if (a.limb[i] != b.limb[i])
			return a.limb[i] < b.limb[i] ? -1 : 1;
	return 0;
}

// a = a - b, where a >= b
void big_sub(big &a, const big &b)
{
	std::uint64_t borrow = 0;
	for (int i = 0; i < a.n; i++) {
		std::uint64_t sub = std::uint64_t{i < b.n ? b.limb[i] : 0} + borrow;
		std::uint64_t limb = a.limb[i];
		borrow = limb < sub ? 1 : 0;
		a.limb[i] = static_cast<std::uint32_t>((borrow << 32) + limb - sub);
	}
	big_trim(a);
}

// x = x / d; returns the remainder.
std::uint32_t big_div_small(big &x, std::uint32_t d)
{
	std::uint64_t rem = 0;
	for (int i = x.n - 1; i >= 0; i--) {
		std::uint64_t t = (rem << 32) | x.limb[i];
		x.limb[i] = static_cast<std::uint32_t>(t / d);
		rem = t % d;
	}
	big_trim(x);
	return static_cast<std::uint32_t>(rem);
}

const double pow10_double[23] = {
	1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9, 1e10, 1e11,
	1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22,
};

bool is_space(char c)
{
	return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' ||
	       c == '\r';
}

bool is_digit(char c)
{
	return c >= '0' && c <= '9';
}

constexpr std::uint64_t sign_bit = std::uint64_t{1} << 63;
constexpr std::uint64_t infinity_bits = std::uint64_t{0x7ff} << 52;
constexpr std::uint64_t fraction_mask = (std::uint64_t{1} << 52) - 1;

double from_bits(std::uint64_t bits)
{
	double d;
	std::memcpy(&d, &bits, sizeof d);
	return d;
}

// The double nearest to q * 2^(e - 63), ties to even, where q lies in
// [2^63, 2^64) and sticky tells whether the true value lies above it (by
// less than one unit of q). Integer work only, so the rounding mode and the
// floating-point flags play no part.
std::uint64_t round_to_double(std::uint64_t q, long long e, bool sticky)
{
	if (e > 1023)
		return infinity_bits;
	// Bits of q that the double keeps: 53 when normal, fewer when subnormal.
	long long kept = e >= -1022 ? 53 : e + 1075;
	if (kept < 0)
		return 0;
	int drop = 64 - static_cast<int>(kept);
	std::uint64_t mant = drop == 64 ? 0 : q >> drop;
	std::uint64_t rest = drop == 64 ? q : q & ((std::uint64_t{1} << drop) - 1);
	std::uint64_t half = std::uint64_t{1} << (drop - 1);
	if (rest > half || (rest == half && (sticky || (mant & 1) != 0)))
		mant++;
	if (e < -1022)
		return mant; // a carry into bit 52 makes the smallest normal
	if (mant >> 53 != 0) {
		mant >>= 1;
		e++;
	}
	if (e > 1023)
		return infinity_bits;
	return static_cast<std::uint64_t>(e + 1023) << 52 | (mant & fraction_mask);
}

// Every midpoint between two adjacent doubles has at most 767 significant
// digits, so the first 768 digits of a text and whether any non-zero digit
// follows them decide its rounding exactly.
constexpr int max_digits = 768;

// Exponents are accumulated only up to here; any larger one already puts
// the value far outside the double range for a text of any possible length.
constexpr long long exponent_limit = 100000000000000000LL;

#ifndef __SIZEOF_INT128__
#error "the number writer needs a 128-bit integer type (GCC or Clang on a 64-bit target)"
#endif
__extension__ typedef unsigned __int128 uint128;

// The leading digits of f * 2^e, exactly, for the values a report holds
// (2^-72 up to 2^63): the integer part in 64 bits, the fraction digit by
// digit in 128-bit fixed point, until 17 significant digits are out or the
// fraction is spent.
void fraction_digits(std::uint64_t f, int e, char *digit, int &count, int &point)
{
	std::uint64_t integer = e >= 0 ? f << e : e > -64 ? f >> -e : 0;
	int bits = e < 0 ? -e : 0;
	uint128 mask = (uint128{1} << bits) - 1;
	uint128 rest = uint128{f} & mask;

	char reversed[20];
	int n = 0;
	for (; integer != 0; integer /= 10)
		reversed[n++] = static_cast<char>('0' + integer % 10);
	for (count = 0; n > 0;)
		digit[count++] = reversed[--n];
	point = count;
	while (count < 17 && rest != 0) {
		rest *= 10;
		char d = static_cast<char>('0' + static_cast<int>(rest >> bits));
		rest &= mask;
		if (count == 0 && d == '0')
			point--;
		else
			digit[count++] = d;
	}
}

// All the digits of the integer f * 2^e, written at the end of buffer;
// returns where they start.
char *integer_digits(std::uint64_t f, int e, char *buffer, std::size_t size, int &count)
{
	big x;
	big_set(x, f);
	big_shl(x, e);
	std::size_t pos = size;
	while (x.n != 0) {
		std::uint32_t r = big_div_small(x, pow10_small[9]);
		for (int i = 0; i < 9; i++) {
			buffer[--pos] = static_cast<char>('0' + r % 10);
			r /= 10;
		}
	}
	while (buffer[pos] == '0')
		pos++;
	count = static_cast<int>(size - pos);
	return buffer + pos;
}

} // namespace

double read_value(const char *text)
{
	const char *s = text;
	while (is_space(*s))
		s++;
	bool negative = false;
	if (*s == '+' || *s == '-')
		negative = *s++ == '-';

	const char *mantissa = s;
	long long int_digits = 0;
	long long frac_digits = 0;
	while (is_digit(*s)) {
		s++;
		int_digits++;
	}
	if (*s == '.') {
		s++;
		while (is_digit(*s)) {
			s++;
			frac_digits++;
		}
	}
	if (int_digits + frac_digits == 0)
		return 0.0;
	const char *mantissa_end = s;

	long long exponent = 0;
	if (*s == 'e' || *s == 'E' || *s == 'd' || *s == 'D') {
		const char *t = s + 1;
		bool exp_negative = false;
		if (*t == '+' || *t == '-')
			exp_negative = *t++ == '-';
		for (; is_digit(*t); t++)
			if (exponent < exponent_limit)
				exponent = exponent * 10 + (*t - '0');
		if (exp_negative)
			exponent = -exponent;
	}

	const char *p = mantissa;
	long long leading_zeros = 0;
	for (; p != mantissa_end; p++) {
		if (*p == '.')
			continue;
		if (*p != '0')
			break;
		leading_zeros++;
	}
	std::uint64_t sign = negative ? sign_bit : 0;
	if (p == mantissa_end)
		return from_bits(sign);

	// The first significant digit has the weight 10^point.
	long long point = int_digits - 1 - leading_zeros + exponent;
	if (point > 308) // at least 10^309
		return from_bits(sign | infinity_bits);
	if (point < -324) // below 10^-324, less than half the smallest subnormal
		return from_bits(sign);

#if FLT_EVAL_METHOD == 0
	// Most values are short. Up to 15 significant digits and a power of ten
	// up to 10^22 are both exact doubles, so one correctly rounded multiply
	// or divide gives the nearest double.
	{
		std::uint64_t m = 0;
		int digits = 0; // up to the last non-zero one
		long long seen = 0;
		const char *q = p;
		for (; q != mantissa_end; q++) {
			if (*q == '.')
				continue;
			if (++seen > 15 && *q != '0')
				break;
			if (*q != '0') {
				for (; digits < seen - 1; digits++)
					m *= 10;
				m = m * 10 + static_cast<std::uint64_t>(*q - '0');
				digits = static_cast<int>(seen);
			}
		}
		long long scale = point - (digits - 1);
		if (q == mantissa_end && scale >= -22 && scale <= 22) {
			double value = static_cast<double>(m);
			value = scale >= 0 ? value * pow10_double[scale] : value / pow10_double[-scale];
			return negative ? -value : value;
		}
	}
#endif

	big a;
	big_set(a, 0);
	int kept = 0;
	std::uint32_t chunk = 0;
	int chunk_len = 0;
	for (; p != mantissa_end && kept < max_digits; p++) {
		if (*p == '.')
			continue;
		chunk = chunk * 10 + static_cast<std::uint32_t>(*p - '0');
		kept++;
		if (++chunk_len == 9) {
			big_mul_add(a, pow10_small[9], chunk);
			chunk = 0;
			chunk_len = 0;
		}
	}
	for (; p != mantissa_end; p++) {
		if (*p != '.' && *p != '0') {
			// Stands for all the digits dropped: above the kept ones,
			// below the next step of them.
			chunk = chunk * 10 + 1;
			kept++;
			chunk_len++;
			break;
		}
	}
	big_mul_add(a, pow10_small[chunk_len], chunk);

	long long scale = point - (kept - 1); // value = a * 10^scale, exactly
	if (scale >= 0) {
		// An integer: its top 64 bits, and whether any bit below them is set.
		big_mul_pow10(a, scale);
		int low = big_bitlen(a) - 64;
		std::uint64_t q = 0;
		for (int i = 63; i >= 0; i--)
			q = q << 1 | big_bit(a, low + i);
		bool sticky = false;
		for (int i = 0; i < low && !sticky; i++)
			sticky = big_bit(a, i) != 0;
		return from_bits(sign | round_to_double(q, low + 63, sticky));
	}

	// value = a / b, with b = 10^-scale. Align so that a / b lies in
	// (2^62, 2^64), then divide bit by bit.
	big b;
	big_set(b, 1);
	big_mul_pow10(b, -scale);
	int shift = 63 - (big_bitlen(a) - big_bitlen(b));
	if (shift > 0)
		big_shl(a, shift);
	else
		big_shl(b, -shift);
	big_shl(b, 63);
	std::uint64_t q = 0;
	for (int i = 63; i >= 0; i--) {
		if (big_cmp(a, b) >= 0) {
			big_sub(a, b);
			q |= std::uint64_t{1} << i;
		}
		big_shr1(b);
	}
	bool sticky = a.n != 0;

	// value = (q + remainder) * 2^-shift
	long long e = 63 - shift;
	if (q >> 63 == 0) {
		// The bit shifted in is below the rounding bit; sticky covers it.
		q <<= 1;
		e--;
	}
	return from_bits(sign | round_to_double(q, e, sticky));
}

char *format_value(double value, char *text)
{
	std::uint64_t bits;
	std::memcpy(&bits, &value, sizeof bits);
	int biased = static_cast<int>(bits >> 52 & 0x7ff);
	std::uint64_t fraction = bits & fraction_mask;

	char *out = text;
	if (biased == 0 && fraction == 0) {
		std::strcpy(out, "0.0000");
		return text;
	}
	if ((bits & sign_bit) != 0)
		*out++ = '-';
	if (biased == 0x7ff) {
		std::strcpy(out, "1.#INF");
		return text;
	}

	// value = f * 2^e; its leading decimal digits, and how many of them
	// stand before the decimal point.
	std::uint64_t f = biased != 0 ? fraction | std::uint64_t{1} << 52 : fraction;
	int e = biased != 0 ? biased - 1075 : -1074;
	char expansion[320]; // 2^1024 has 309 digits, made in groups of nine
	char *digit = expansion;
	int count;
	int point;
	if (e < -124) {
		// Below 2^-72: even rounded to 16 digits, far below the 0.00005
		// that would show in the fourth decimal.
		std::strcpy(out, "0.0000");
		return text;
	}
	if (e <= 10) {
		fraction_digits(f, e, digit, count, point);
	} else {
		digit = integer_digits(f, e, expansion, sizeof expansion, count);
		point = count;
	}

	// First rounding: to 16 significant digits; nothing beyond them exists.
	if (count > 16) {
		if (digit[16] >= '5') {
			int i = 15;
			for (; i >= 0 && digit[i] == '9'; i--)
				digit[i] = '0';
			if (i >= 0) {
				digit[i]++;
			} else {
				digit[0] = '1';
				point++;
			}
		}
		count = 16;
	}

	// Second rounding: to four decimals, a 5 in the fifth place rounding up.
	// fixed[0] takes a carry out of the integer digits.
	int int_digits = point > 0 ? point : 0;
	int length = int_digits + 4;
	char fixed[value_text_size];
	fixed[0] = '0';
	for (int t = 0; t < length; t++) {
		int i = point - int_digits + t;
		fixed[1 + t] = i >= 0 && i < count ? digit[i] : '0';
	}
	int fifth = point + 4;
	if (fifth >= 0 && fifth < count && digit[fifth] >= '5') {
		int i = length;
		for (; fixed[i] == '9'; i--)
			fixed[i] = '0';
		fixed[i]++;
	}

	// The integer part is fixed[0 .. int_digits]; a single 0 when empty.
	int start = fixed[0] == '0' && int_digits > 0 ? 1 : 0;
	for (int i = start; i <= int_digits; i++)
		*out++ = fixed[i];
	*out++ = '.';
	for (int i = int_digits + 1; i <= length; i++)
		*out++ = fixed[i];
	*out = '\0';
	return text;
}

} // namespace pistfit
