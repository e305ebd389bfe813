// Writes the digest of the exact reference of every value the unit tests'
// largest comparisons walk, in the order of reference_digests.h, for a
// cross build's tests: on the build machine this takes seconds, under an
// emulator the better part of an hour.
//   reference_digests FILE
#include "reference_digests.h"
#include <cstdio>

namespace {

bool write_digest(std::FILE *file, const std::string &text)
{
	std::uint64_t digest = reference::text_digest(text);
	unsigned char bytes[8];
	for (unsigned char &byte : bytes) {
		byte = static_cast<unsigned char>(digest & 0xff);
		digest >>= 8;
	}
	return std::fwrite(bytes, 1, sizeof bytes, file) == sizeof bytes;
}

} // namespace

int main(int argc, char **argv)
{
	if (argc != 2) {
		std::fprintf(stderr, "usage: reference_digests FILE\n");
		return 2;
	}
	std::FILE *file = std::fopen(argv[1], "wb");
	if (file == nullptr) {
		std::perror(argv[1]);
		return 1;
	}
	bool written = true;
	for (int shard = 0; shard < reference::kRandomShards; shard++) {
		std::uint64_t state = reference::random_shard_seed(shard);
		for (int i = 0; i < reference::kRandomValuesPerShard; i++)
			written &= write_digest(file,
				reference::reference_text(reference::bits_value(reference::next_random(state))));
	}
	for (long k = 0; k <= reference::kLastFiveDecimalStep; k++) {
		double v = reference::five_decimal_value(k);
		written &= write_digest(file, reference::reference_text(v));
		written &= write_digest(file, reference::reference_text(-v));
	}
	if (std::fclose(file) != 0 || !written) {
		std::fprintf(stderr, "reference_digests: %s could not be written\n", argv[1]);
		std::remove(argv[1]);
		return 1;
	}
	return 0;
}
