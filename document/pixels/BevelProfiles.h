#pragma once
// Lookup tables for brush strokes: the bevel profiles, which map an alpha byte along one of five
// fixed shapes (each precomputed for profile widths 1 to 50), and the repeat opacities, which tell
// what opacity, laid over itself a number of times, reaches a wanted coverage.
//
// The tables are built once (on first use, or at start-up through InitCompositingTables) and only
// read afterwards. The current profile is one process-wide choice: the stroke look selects it
// right before it blends a stroke in mode 28, and no other thread may select meanwhile.

#include <cstdint>

inline constexpr int32_t kBevelProfileCount = 5;
inline constexpr int32_t kBevelProfileWidths = 50;

// Builds the tables if needed and clears the current profile.
void BuildBevelProfiles();

// Makes the table of profile 1..5 at width floor(49 * widthByte / 255) + 1 current; any other
// profile number clears the current profile.
void SelectBevelProfile(uint8_t profile, uint8_t widthByte);

// The current profile's 256 entries, or null.
const uint8_t* CurrentBevelProfile();

// The 256 entries of profile 1..5 at width 1..50 (the width-50 table is the base profile).
const uint8_t* BevelProfileTable(int32_t profile, int32_t width);

// The smallest opacity that, applied count times over itself, reaches at least coverage. Counts
// above 100 behave as 100; a count below 1 is taken as 1.
uint8_t RepeatOpacity(uint8_t coverage, int32_t count);
