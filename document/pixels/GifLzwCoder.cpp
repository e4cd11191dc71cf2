#include "document/pixels/GifLzwCoder.h"

#include "base/EVekErr.h"

TLzwStringTable::TLzwStringTable(int32_t paletteSize) {
  rootBits = 2;
  while ((1 << rootBits) < paletteSize && rootBits < 8) ++rootBits;
  Reset();
}

void TLzwStringTable::Reset() {
  slots.fill(-1);
  nextCode = GetClearCode() + 2;
}

bool TLzwStringTable::Add(int32_t emptySlot, int32_t suffixIndex, int32_t prefixCode) {
  if (nextCode >= kMaxCodes) {
    Reset();
    return false;
  }
  suffix[static_cast<size_t>(nextCode)] = static_cast<int16_t>(suffixIndex);
  prefix[static_cast<size_t>(nextCode)] = static_cast<int16_t>(prefixCode);
  slots[static_cast<size_t>(emptySlot)] = static_cast<int16_t>(nextCode);
  ++nextCode;
  return true;
}

namespace {

// Packs codes low bit first into GIF sub-blocks.
class GifCodeWriter {
 public:
  explicit GifCodeWriter(std::vector<uint8_t>& out) : out(out) {}

  void Put(int32_t code, int32_t width) {
    bits |= static_cast<uint64_t>(code) << pending;
    pending += width;
    while (pending >= 8) {
      PutByte(static_cast<uint8_t>(bits & 0xFF));
      bits >>= 8;
      pending -= 8;
    }
  }

  void Finish() {
    if (pending > 0) PutByte(static_cast<uint8_t>(bits & 0xFF));
    bits = 0;
    pending = 0;
    FlushBlock();
    out.push_back(0);
  }

 private:
  void PutByte(uint8_t byte) {
    block[static_cast<size_t>(blockLength++)] = byte;
    if (blockLength == 255) FlushBlock();
  }
  void FlushBlock() {
    if (blockLength == 0) return;
    out.push_back(static_cast<uint8_t>(blockLength));
    out.insert(out.end(), block.begin(), block.begin() + blockLength);
    blockLength = 0;
  }

  std::vector<uint8_t>& out;
  uint64_t bits = 0;
  int32_t pending = 0;
  std::array<uint8_t, 255> block{};
  int32_t blockLength = 0;
};

}  // namespace

int32_t EncodeGifLzw(const uint8_t* indices, size_t count, int32_t paletteSize,
                     std::vector<uint8_t>& out) {
  TLzwStringTable table(paletteSize);
  const int32_t rootBits = table.GetRootBits();
  const int32_t roots = 1 << rootBits;
  out.push_back(static_cast<uint8_t>(rootBits));
  GifCodeWriter writer(out);

  // The code width grows once the next free code no longer fits, checked after each code is
  // written: the decoder adds its string one code later, and so grows at the same point.
  int32_t width = rootBits + 1;
  const auto emit = [&](int32_t code) {
    writer.Put(code, width);
    if (table.GetNextCode() > (1 << width) - 1 && width < 12) ++width;
  };

  emit(table.GetClearCode());
  int32_t codes = 0;
  if (count > 0) {
    if (indices[0] >= roots) throw EBadParam();
    int32_t current = indices[0];
    for (size_t i = 1; i < count; ++i) {
      const int32_t u = indices[i];
      if (u >= roots) throw EBadParam();
      int32_t found = -1;
      const int32_t slot = table.Probe(current, [&](int32_t code, int32_t s) {
        if (s != u) return true;
        found = code;
        return false;
      });
      if (found >= 0) {
        current = found;
        continue;
      }
      emit(current);
      ++codes;
      if (!table.Add(slot, u, current)) {
        emit(table.GetClearCode());
        width = rootBits + 1;
      }
      current = u;
    }
    emit(current);
    ++codes;
  }
  emit(table.GetEndCode());
  writer.Finish();
  return codes;
}
