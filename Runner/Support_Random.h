#pragma once

#include <cstdint>

// The program's one pseudo-random generator, seeded at every game start. Its sequence is
// the same on every machine for the same seed.
void SeedRandom(uint32_t seed);
// The generator as the process starts it.
void ResetRandom();
// Uniform in [0, 1), with 53 random bits.
double RandomUnit();
