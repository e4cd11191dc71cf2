#pragma once
// The string table of GIF's LZW coding, and a coder that writes GIF image data with it. The lossy
// pass and the frame optimiser walk the same table to learn which pixels continue the current
// string, so what they count is what the coder emits.
//
// Codes: 2^b roots for the colour indices (b = 2 grown while 2^b is below the palette size), the
// clear code 2^b, the end code 2^b + 1, then strings up to 4096 codes. The table is found by
// prefix alone: a prefix's strings lie on one probe chain of a 5003-slot hash table (prime, so a
// chain visits every slot, and 4096 strings always leave an empty slot to end on).

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

class TLzwStringTable {
 public:
  static constexpr int32_t kMaxCodes = 4096;
  static constexpr int32_t kHashSlots = 5003;

  explicit TLzwStringTable(int32_t paletteSize);

  int32_t GetRootBits() const { return rootBits; }
  int32_t GetClearCode() const { return 1 << rootBits; }
  int32_t GetEndCode() const { return (1 << rootBits) + 1; }
  int32_t GetNextCode() const { return nextCode; }
  bool IsRoot(int32_t code) const { return code < GetClearCode(); }
  int32_t SuffixOf(int32_t code) const { return suffix[static_cast<size_t>(code)]; }
  int32_t PrefixOf(int32_t code) const { return prefix[static_cast<size_t>(code)]; }

  // Back to the roots alone.
  void Reset();
  // Calls visit(code, suffix) for each string with this prefix along its probe chain, until visit
  // answers false (the result is then -1) or an empty slot is reached (the result is that slot).
  template <typename Visit>
  int32_t Probe(int32_t prefixCode, Visit&& visit) const {
    const int32_t step = prefixCode == 0 ? 1 : kHashSlots - prefixCode;
    int32_t slot = prefixCode;
    for (;;) {
      const int32_t code = slots[static_cast<size_t>(slot)];
      if (code < 0) return slot;
      if (prefix[static_cast<size_t>(code)] == prefixCode &&
          !visit(code, suffix[static_cast<size_t>(code)]))
        return -1;
      slot -= step;
      if (slot < 0) slot += kHashSlots;
    }
  }
  // Enters the string (suffix, prefix) at the next free code in the empty slot Probe answered;
  // when all 4096 codes are in use the table is reset instead and the answer is false.
  bool Add(int32_t emptySlot, int32_t suffixIndex, int32_t prefixCode);

 private:
  int32_t rootBits;
  int32_t nextCode;
  std::array<int16_t, kMaxCodes> suffix{};
  std::array<int16_t, kMaxCodes> prefix{};
  std::array<int16_t, kHashSlots> slots{};
};

// GIF image data for the indices (each below 2^b of the table for paletteSize): the minimum code
// size byte, the codes packed low bit first in sub-blocks of at most 255 bytes, and the empty
// block that ends them. Starts with a clear code and ends with the end code. Returns the number
// of string codes emitted (clear and end codes not counted). EBadParam for an index out of range.
int32_t EncodeGifLzw(const uint8_t* indices, size_t count, int32_t paletteSize,
                     std::vector<uint8_t>& out);
