#pragma once
// The frames of the animated wait cursor: up to 16 cursor records of 68 bytes (a 16x16 one-bit
// image, its mask, and the hot spot as two 16-bit values), loaded at start-up from the 'acur'
// resource 256 and the 'CURS' resources it names.

#include <cstdint>
#include <functional>
#include <vector>

inline constexpr int32_t kWaitCursorFrameMax = 16;
inline constexpr int32_t kWaitCursorRecordSize = 68;

struct WaitCursorFrames {
  uint8_t frames[kWaitCursorFrameMax][kWaitCursorRecordSize] = {};
  int32_t count = 0;
};

WaitCursorFrames& GetWaitCursorFrames();

// A resource's bytes, or false when it is missing.
using ResourceReader = std::function<bool(uint32_t type, int16_t id, std::vector<uint8_t>& bytes)>;
// Fills the frames from the resources the reader gives: the 'acur' (a big-endian 16-bit frame
// count, an unused 16-bit field, then per frame a 'CURS' id and an unused 16-bit field) decides
// the count (at most 16; none for 0 or less) and each 'CURS' of at least 68 bytes fills its slot
// (a missing or short one leaves the slot as it was). Entries beyond the data are not read.
void LoadWaitCursorFramesFrom(WaitCursorFrames& table, const ResourceReader& read);
// The same from the application's resources.
void LoadWaitCursorFrames();
