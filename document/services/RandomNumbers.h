#pragma once
// The process-wide pseudo-random generator (the minimal-standard multiplicative congruential
// generator, multiplier 48271, modulus 2^31 - 1), normal deviates over a caller-held state, and
// the identifier texts of databases and layers.

#include <cstdint>
#include <string>

// One step of the generator from a state in 1..2^31 - 2 (Schrage's method, no overflow).
int32_t NextRandomState(int32_t state);

// The next value of the shared generator, 1..2^31 - 2. Safe on any thread: one lock guards the
// shared state, which is seeded once from the system's entropy source.
int32_t GetRandomValue();

// A deviate by the polar method from two steps of *state; the second deviate of each pair is kept
// (per thread) and returned by the next call without advancing the state. Both deviates of a pair
// are positive: these are magnitudes of normally distributed values.
double NormalDeviate(int32_t* state);

// A new universally unique identifier in its 36-character lower-case text form (8-4-4-4-12
// hexadecimal digits); EOutOfMem when none can be made.
std::string NewUuidText();

// The fixed identifier every master-page layer carries, by which the document model recognises
// such layers.
const std::string& GetMasterPageLayerId();
