#include "base/tables/WaitCursorFrames.h"

#include <cstring>

#include "platform/MacMemory.h"
#include "platform/Resources.h"

namespace {

constexpr uint32_t kAnimatedCursorType = 0x61637572;  // 'acur'
constexpr uint32_t kCursorType = 0x43555253;          // 'CURS'
constexpr int16_t kWaitCursorId = 256;

int16_t BigEndian16(const std::vector<uint8_t>& bytes, size_t at) {
  return static_cast<int16_t>((bytes[at] << 8) | bytes[at + 1]);
}

}  // namespace

WaitCursorFrames& GetWaitCursorFrames() {
  static WaitCursorFrames table;
  return table;
}

void LoadWaitCursorFramesFrom(WaitCursorFrames& table, const ResourceReader& read) {
  std::vector<uint8_t> animated;
  if (!read(kAnimatedCursorType, kWaitCursorId, animated) || animated.size() < 4) return;
  int32_t declared = BigEndian16(animated, 0);
  int32_t count = declared < 0 ? 0 : (declared < kWaitCursorFrameMax ? declared : kWaitCursorFrameMax);
  // Only entries present in the data are read.
  int32_t present = static_cast<int32_t>((animated.size() - 4) / 4);
  table.count = count;
  for (int32_t i = 0; i < count && i < present; ++i) {
    std::vector<uint8_t> cursor;
    int16_t id = BigEndian16(animated, 4 + 4 * static_cast<size_t>(i));
    if (read(kCursorType, id, cursor) && cursor.size() >= kWaitCursorRecordSize) {
      std::memcpy(table.frames[i], cursor.data(), kWaitCursorRecordSize);
    }
  }
}

void LoadWaitCursorFrames() {
  LoadWaitCursorFramesFrom(GetWaitCursorFrames(), [](uint32_t type, int16_t id, std::vector<uint8_t>& bytes) {
    Handle resource = GetResource(type, id);
    if (!resource) return false;
    Size size = GetHandleSize(resource);
    bytes.assign(reinterpret_cast<const uint8_t*>(*resource), reinterpret_cast<const uint8_t*>(*resource) + size);
    ReleaseResource(resource);
    return true;
  });
}
