#include "document/pixels/BlendModes.h"

#include <atomic>
#include <cmath>

#include "base/CKpPrefs.h"
#include "base/CKpString.h"
#include "base/EVekErr.h"
#include "base/PrefKeys.h"
#include "document/pixels/BevelProfiles.h"
#include "document/pixels/BlendFormulas_p.h"
#include "document/pixels/CompositingRows_p.h"

const BlendModeName kBlendModeNames[47] = {
    {0, u"normal"},
    {2, u"multiply"},
    {3, u"difference"},
    {4, u"overlay"},
    {5, u"screen"},
    {7, u"dissolve"},
    {8, u"linearburn"},
    {9, u"darken"},
    {10, u"lighten"},
    {11, u"hue"},
    {12, u"saturation"},
    {13, u"color"},
    {14, u"luminosity"},
    {17, u"invert"},
    {18, u"lineardodge"},
    {19, u"vividlight"},
    {20, u"linearlight"},
    {21, u"pinlight"},
    {22, u"hardmix"},
    {25, u"erase"},
    {29, u"tint"},
    {30, u"average"},
    {31, u"negation"},
    {32, u"exclusion"},
    {33, u"hardlight"},
    {34, u"softlight1"},
    {35, u"softlight2"},
    {36, u"colordodge"},
    {37, u"colorBurn"},
    {38, u"inversecolordodge"},
    {39, u"inversecolorburn"},
    {40, u"softdodge"},
    {41, u"softburn"},
    {42, u"reflect"},
    {43, u"glow"},
    {44, u"freeze"},
    {45, u"heat"},
    {46, u"additive"},
    {47, u"subtractive"},
    {48, u"interpolation"},
    {49, u"stamp"},
    {50, u"xor"},
    {51, u"red"},
    {52, u"green"},
    {53, u"blue"},
    {54, u"subtract"},
    {0, nullptr},
};

std::u16string_view BlendModeToName(uint8_t mode) {
  for (const BlendModeName* entry = kBlendModeNames; entry->name; ++entry)
    if (entry->value == mode) return entry->name;
  throw EVekErr(kEBadParam);
}

uint8_t BlendModeFromName(std::u16string_view name) {
  for (const BlendModeName* entry = kBlendModeNames; entry->name; ++entry)
    if (name == entry->name) return static_cast<uint8_t>(entry->value);
  throw EVekErr(kEBadParam);
}

uint8_t CheckElementBlendMode(int32_t value) {
  if (value < 0 || value >= kBlendModeCount || value == kBlendReplaceOutsideMask)
    throw EVekErr(kEBadParam);
  return static_cast<uint8_t>(value);
}

namespace {

// The planes of the table-driven modes, in plane order: plane k holds mode kPlaneModes[k].
constexpr uint8_t kPlaneModes[12] = {36, 37, 38, 39, 40, 41, 34, 35, 42, 43, 44, 45};
constexpr int32_t kPlaneSize = 256 * 256;

using ChannelFormula = int32_t (*)(int32_t, int32_t);
constexpr ChannelFormula kPlaneFormulas[12] = {
    blend_formulas::ColorDodge,        blend_formulas::ColorBurn,
    blend_formulas::InverseColorDodge, blend_formulas::InverseColorBurn,
    blend_formulas::SoftDodge,         blend_formulas::SoftBurn,
    blend_formulas::SoftLight1,        blend_formulas::SoftLight2,
    blend_formulas::Reflect,           blend_formulas::Glow,
    blend_formulas::Freeze,            blend_formulas::Heat,
};

const int32_t* BuildInterpolationCurve() {
  static int32_t curve[256];
  for (int32_t i = 0; i < 256; ++i)
    curve[i] = static_cast<int32_t>(std::lround(64.0 - 64.0 * std::cos(i * 3.1415926535 / 255.0)));
  return curve;
}

const uint8_t* BuildBlendLutPlanes() {
  // 768 KiB of static storage, written once here and only read afterwards.
  static uint8_t planes[12 * kPlaneSize];
  for (int32_t k = 0; k < 12; ++k)
    for (int32_t s = 0; s < 256; ++s)
      for (int32_t d = 0; d < 256; ++d)
        planes[k * kPlaneSize + s * 256 + d] = static_cast<uint8_t>(kPlaneFormulas[k](s, d));
  return planes;
}

const uint8_t* BlendLutPlanes() {
  static const uint8_t* const planes = BuildBlendLutPlanes();
  return planes;
}

// The dissolve generator of the calling thread: a 32-bit xorshift, seeded per thread so that no
// two threads share (or race on) a state.
struct DissolveGenerator {
  uint32_t state;
  uint32_t Next() {
    uint32_t x = state;
    x ^= x << 13;
    x ^= x >> 17;
    x ^= x << 5;
    state = x;
    return x;
  }
};

uint32_t FreshSeed() {
  static std::atomic<uint32_t> counter{0x9E3779B9u};
  uint32_t z = counter.fetch_add(0x9E3779B9u, std::memory_order_relaxed);
  z = (z ^ (z >> 16)) * 0x85EBCA6Bu;
  z = (z ^ (z >> 13)) * 0xC2B2AE35u;
  z ^= z >> 16;
  return z != 0 ? z : 1;
}

DissolveGenerator& ThreadDissolveGenerator() {
  thread_local DissolveGenerator generator{FreshSeed()};
  return generator;
}

}  // namespace

const int32_t* InterpolationCurve() {
  static const int32_t* const curve = BuildInterpolationCurve();
  return curve;
}

const uint8_t* BlendLutPlane(uint8_t mode) {
  for (int32_t k = 0; k < 12; ++k)
    if (kPlaneModes[k] == mode) return BlendLutPlanes() + k * kPlaneSize;
  return nullptr;
}

void InitCompositingTables() {
  AlphaRatioTable();
  InterpolationCurve();
  BlendLutPlanes();
  RepeatOpacity(0, 1);  // builds the repeat-opacity table
  BuildBevelProfiles();
  // A missing key reads false; without a preferences object the vector form is taken. Both forms
  // give the same pixels here.
  compositing_rows::UseVectorNormalRows(!gPrefs || gPrefs->GetBool(prefkey::TryToUseVecOps));
}

ArgbPixel DissolvePixelWithAlpha(ArgbPixel s, uint8_t a, ArgbPixel d) {
  if (a == 255) return s;
  if (a == 0) return d;
  const uint32_t r = ThreadDissolveGenerator().Next() % 255;
  return WithAlpha(a >= r ? s : d, 255);
}

ArgbPixel DissolvePixel(ArgbPixel s, ArgbPixel d) { return DissolvePixelWithAlpha(s, PixelAlpha(s), d); }

void SeedDissolveRandom(uint32_t seed) { ThreadDissolveGenerator().state = seed != 0 ? seed : 1; }
