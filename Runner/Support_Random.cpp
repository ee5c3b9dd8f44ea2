#include "Support_Random.h"

#include <random>

namespace {

std::mt19937 &Generator() {
  static std::mt19937 generator;
  return generator;
}

}  // namespace

void SeedRandom(uint32_t seed) {
  Generator().seed(seed);
}

void ResetRandom() {
  Generator() = std::mt19937();
}

double RandomUnit() {
  // Built from the raw 32-bit outputs (not a library distribution, whose algorithm varies
  // between standard libraries).
  uint64_t high = Generator()() >> 5, low = Generator()() >> 6;
  return double(high * 67108864 + low) / 9007199254740992.0;
}
