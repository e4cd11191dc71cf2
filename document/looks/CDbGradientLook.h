#pragma once
// The gradient look: one gradient ramp, shared by the gradient fills that refer to it. A ramp is
// a list of colour stops and a separate list of opacity stops, each a value at a position from 0
// to 1 (in an opacity stop only the low byte counts), and a dither setting. Stops keep the order
// they were given in: whoever builds a ramp sorts it.

#include <array>
#include <cstdint>
#include <vector>

#include "document/looks/CDbBaseLook.h"

struct TGradientStop {
  uint32_t value = 0;
  float position = 0.0f;
};

// The plain fixed-size form in which ramps travel between looks, tools, scripts and files.
struct GradientRampRecord {
  static constexpr int32_t kMaxStops = 256;

  GradientRampRecord() { SetDefault(); }
  // Opaque black at 0 to opaque white at 1, fully opaque, no dither.
  void SetDefault();
  // Counts, values, positions (a NaN position is never equal) and dither.
  bool IsEqual(const GradientRampRecord& other) const;
  // Ascending by position, colour stops and opacity stops apart.
  void SortStops();

  int32_t colorCount = 0;
  std::array<TGradientStop, kMaxStops> colorStops{};
  int32_t opacityCount = 0;
  std::array<TGradientStop, kMaxStops> opacityStops{};
  uint8_t dither = 0;
};

class CDbGradientLook : public CDbBaseLook {
 public:
  // A null name is "cn_Custom"; a custom, unnamed look of the default ramp is named
  // "cn_BlackWhite". EBadParam for stop counts outside 0 .. 256.
  static P<CDbGradientLook> Create(CKpString* category, CKpString* name, CKpString* userName,
                                   const GradientRampRecord& ramp, uint8_t readOnly);
  // Category "cc_GradientColors" with the ramp, or the default ramp without one.
  static P<CDbGradientLook> CreateFromRamp(const GradientRampRecord* ramp);
  // From the first colour to the second; equal colours are made to differ (white, or black to
  // white).
  static P<CDbGradientLook> CreateTwoColor(uint32_t first, uint32_t second);
  ~CDbGradientLook() override;

  // The first 256 stops of each list go into the record.
  void GetRamp(GradientRampRecord& out) const;
  int32_t GetStopCount(bool colour) const;
  const std::vector<TGradientStop>& GetStops(bool colour) const;

  // A custom look without a user name shows a single space.
  P<CKpString> GetUserName() const override;
  bool IsEqual(const IDbLook* other) const override;
  // A new look only for flags with bits 0 and 3; otherwise the look itself.
  P<IDbLook> Copy(const CKpMatrix* matrix, int32_t flags) const override;
  bool ReplaceColor(uint32_t oldColor, const uint32_t* newColor) override;
  bool SnapToWebSafe(bool apply) override;

 private:
  CDbGradientLook(CKpString* category, CKpString* name, CKpString* userName, uint8_t readOnly);

  std::vector<TGradientStop> mColorStops;
  std::vector<TGradientStop> mOpacityStops;
  uint8_t mDither = 0;
};
