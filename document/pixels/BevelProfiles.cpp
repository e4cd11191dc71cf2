#include "document/pixels/BevelProfiles.h"

#include <algorithm>
#include <atomic>

#include "document/pixels/Compositing.h"

namespace {

constexpr int32_t kTableSize = 256;
constexpr int32_t kRepeatRows = 100;

uint8_t Trunc(double v) { return static_cast<uint8_t>(static_cast<int32_t>(v)); }

// The five shapes at width 50, entry by entry.
void FillBaseProfile(int32_t profile, uint8_t* p) {
  switch (profile) {
    case 1:
    case 5:
      p[0] = 0;
      for (int32_t i = 1; i <= 127; ++i) p[i] = static_cast<uint8_t>(2 * i);
      p[128] = 255;
      for (int32_t j = 1; j <= 63; ++j) p[128 + j] = Trunc(j + 255 - j / 0.19811320755);
      p[192] = 0;
      for (int32_t k = 1; k <= 63; ++k) p[192 + k] = profile == 1 ? Trunc(k / 0.24705882353) : 0;
      break;
    case 2:
      p[0] = 0;
      for (int32_t i = 1; i <= 127; ++i) p[i] = Trunc(1.5 * i);
      p[128] = 191;
      for (int32_t j = 1; j <= 63; ++j) p[128 + j] = Trunc(j + 191 - j / 0.6336336634);
      p[192] = 134;
      for (int32_t i = 193; i <= 255; ++i) p[i] = Trunc((i - 38) / 1.1484375);
      break;
    case 3:
      p[0] = 0;
      p[1] = 1;
      for (int32_t i = 2; i <= 63; ++i) {
        const double d = 10.70347 - 0.29653 * (i - 2);
        p[i] = Trunc(122 - d * d);
      }
      p[64] = 64;
      for (int32_t i = 65; i <= 255; ++i) p[i] = static_cast<uint8_t>(i);
      break;
    case 4:
      p[0] = 0;
      for (int32_t i = 1; i <= 255; ++i) {
        const int32_t m = i % 64;
        p[i] = m <= 31 ? Trunc(7.96875 * m) : Trunc(255 - 7.96875 * (m - 32));
      }
      break;
  }
}

struct BevelTables {
  uint8_t tables[kBevelProfileCount][kBevelProfileWidths][kTableSize];
};

const BevelTables& Bevels() {
  static const BevelTables* const built = [] {
    static BevelTables t;
    for (int32_t profile = 1; profile <= kBevelProfileCount; ++profile) {
      uint8_t* base = t.tables[profile - 1][kBevelProfileWidths - 1];
      FillBaseProfile(profile, base);
      // Narrower widths run through the shape faster and reach proportionally lower values.
      for (int32_t w = 1; w < kBevelProfileWidths; ++w) {
        const double r = 50.0 / w;
        for (int32_t i = 0; i < kTableSize; ++i) {
          const int32_t index = std::min(static_cast<int32_t>(i * r), 255);
          t.tables[profile - 1][w - 1][i] = Trunc(base[index] / r);
        }
      }
    }
    return &t;
  }();
  return *built;
}

std::atomic<const uint8_t*> gCurrentBevelProfile{nullptr};

// Coverage after laying opacity d over itself n times.
uint32_t Repeated(uint32_t d, int32_t n) {
  uint32_t e = 0;
  for (int32_t i = 0; i < n; ++i) e = e + d - MulDiv255(e, d);
  return e;
}

const uint8_t* RepeatOpacityTable() {
  static const uint8_t* const table = [] {
    static uint8_t t[kRepeatRows * kTableSize];
    for (int32_t n = 1; n <= kRepeatRows; ++n) {
      // The candidate only grows along a row: a higher coverage never needs a lower opacity.
      uint32_t d = 0;
      for (uint32_t k = 0; k < 256; ++k) {
        while (Repeated(d, n) < k) ++d;
        t[(n - 1) * kTableSize + k] = static_cast<uint8_t>(d);
      }
    }
    return t;
  }();
  return table;
}

}  // namespace

void BuildBevelProfiles() {
  Bevels();
  gCurrentBevelProfile.store(nullptr, std::memory_order_relaxed);
}

void SelectBevelProfile(uint8_t profile, uint8_t widthByte) {
  if (profile < 1 || profile > kBevelProfileCount) {
    gCurrentBevelProfile.store(nullptr, std::memory_order_relaxed);
    return;
  }
  const int32_t width = 49 * widthByte / 255 + 1;
  gCurrentBevelProfile.store(Bevels().tables[profile - 1][width - 1], std::memory_order_relaxed);
}

const uint8_t* CurrentBevelProfile() { return gCurrentBevelProfile.load(std::memory_order_relaxed); }

const uint8_t* BevelProfileTable(int32_t profile, int32_t width) {
  if (profile < 1 || profile > kBevelProfileCount || width < 1 || width > kBevelProfileWidths)
    return nullptr;
  return Bevels().tables[profile - 1][width - 1];
}

uint8_t RepeatOpacity(uint8_t coverage, int32_t count) {
  const int32_t n = std::clamp(count, 1, kRepeatRows);
  return RepeatOpacityTable()[(n - 1) * kTableSize + coverage];
}
