// Gradient looks and ramps.

#include "document/looks/CDbGradientLook.h"

#include <algorithm>

#include "base/CKpString.h"
#include "base/EVekErr.h"
#include "base/OutOfMem.h"
#include "document/services/ColorModels.h"

namespace {

bool SameStops(const TGradientStop* a, const TGradientStop* b, int32_t count) {
  for (int32_t i = 0; i < count; ++i)
    if (a[i].value != b[i].value || !(a[i].position == b[i].position)) return false;
  return true;
}

bool SameStops(const std::vector<TGradientStop>& a, const std::vector<TGradientStop>& b) {
  return a.size() == b.size() && SameStops(a.data(), b.data(), static_cast<int32_t>(a.size()));
}

bool ByPosition(const TGradientStop& a, const TGradientStop& b) { return a.position < b.position; }

bool SameRgb(uint32_t a, uint32_t b) { return (a & 0xFFFFFF00u) == (b & 0xFFFFFF00u); }

}  // namespace

void GradientRampRecord::SetDefault() {
  colorCount = 2;
  colorStops[0] = {0x000000FF, 0.0f};
  colorStops[1] = {0xFFFFFFFF, 1.0f};
  opacityCount = 2;
  opacityStops[0] = {255, 0.0f};
  opacityStops[1] = {255, 1.0f};
  dither = 0;
}

bool GradientRampRecord::IsEqual(const GradientRampRecord& other) const {
  return colorCount == other.colorCount && opacityCount == other.opacityCount &&
         dither == other.dither &&
         SameStops(colorStops.data(), other.colorStops.data(), colorCount) &&
         SameStops(opacityStops.data(), other.opacityStops.data(), opacityCount);
}

void GradientRampRecord::SortStops() {
  std::sort(colorStops.begin(), colorStops.begin() + colorCount, ByPosition);
  std::sort(opacityStops.begin(), opacityStops.begin() + opacityCount, ByPosition);
}

CDbGradientLook::CDbGradientLook(CKpString* category, CKpString* name, CKpString* userName,
                                 uint8_t readOnly)
    : CDbBaseLook(category, name, userName, readOnly) {}

CDbGradientLook::~CDbGradientLook() = default;

P<CDbGradientLook> CDbGradientLook::Create(CKpString* category, CKpString* name,
                                           CKpString* userName, const GradientRampRecord& ramp,
                                           uint8_t readOnly) {
  if (ramp.colorCount < 0 || ramp.colorCount > GradientRampRecord::kMaxStops ||
      ramp.opacityCount < 0 || ramp.opacityCount > GradientRampRecord::kMaxStops)
    throw EBadParam();
  P<CKpString> custom = InternString(u"cn_Custom");
  P<CKpString> lookName = name ? P<CKpString>(name) : custom;
  P<CKpString> lookUser(userName);
  if (lookName == custom && (!userName || userName == GetSpaceString().get()) &&
      ramp.IsEqual(GradientRampRecord())) {
    lookName = InternString(u"cn_BlackWhite");
    lookUser = nullptr;
  }
  P<CDbGradientLook> look = WithOutOfMem([&] {
    return P<CDbGradientLook>::Adopt(
        new CDbGradientLook(category, lookName.get(), lookUser.get(), readOnly));
  });
  look->mColorStops.assign(ramp.colorStops.begin(), ramp.colorStops.begin() + ramp.colorCount);
  look->mOpacityStops.assign(ramp.opacityStops.begin(),
                             ramp.opacityStops.begin() + ramp.opacityCount);
  look->mDither = ramp.dither;
  return look;
}

P<CDbGradientLook> CDbGradientLook::CreateFromRamp(const GradientRampRecord* ramp) {
  const GradientRampRecord defaults;
  return Create(InternString(u"cc_GradientColors").get(), nullptr, nullptr,
                ramp ? *ramp : defaults, 1);
}

P<CDbGradientLook> CDbGradientLook::CreateTwoColor(uint32_t first, uint32_t second) {
  if (first == second) first = first == 0xFFFFFFFF ? 0x000000FF : 0xFFFFFFFF;
  GradientRampRecord ramp;
  ramp.colorStops[0] = {first, 0.0f};
  ramp.colorStops[1] = {second, 1.0f};
  return Create(InternString(u"cc_GradientColors").get(), nullptr, nullptr, ramp, 1);
}

void CDbGradientLook::GetRamp(GradientRampRecord& out) const {
  const auto fill = [](const std::vector<TGradientStop>& stops, int32_t& count, auto& into) {
    count = std::min<int32_t>(static_cast<int32_t>(stops.size()), GradientRampRecord::kMaxStops);
    std::copy(stops.begin(), stops.begin() + count, into.begin());
  };
  fill(mColorStops, out.colorCount, out.colorStops);
  fill(mOpacityStops, out.opacityCount, out.opacityStops);
  out.dither = mDither;
}

int32_t CDbGradientLook::GetStopCount(bool colour) const {
  return static_cast<int32_t>(GetStops(colour).size());
}

const std::vector<TGradientStop>& CDbGradientLook::GetStops(bool colour) const {
  return colour ? mColorStops : mOpacityStops;
}

P<CKpString> CDbGradientLook::GetUserName() const {
  P<CKpString> user = CDbBaseLook::GetUserName();
  if (GetName() == InternString(u"cn_Custom") && !user) return GetSpaceString();
  return user;
}

bool CDbGradientLook::IsEqual(const IDbLook* other) const {
  const auto* gradient = dynamic_cast<const CDbGradientLook*>(other);
  if (!gradient) return false;
  if (gradient == this) return true;
  return GetCategory() == gradient->GetCategory() && GetName() == gradient->GetName() &&
         SameStops(mColorStops, gradient->mColorStops) &&
         SameStops(mOpacityStops, gradient->mOpacityStops) && mDither == gradient->mDither;
}

P<IDbLook> CDbGradientLook::Copy(const CKpMatrix*, int32_t flags) const {
  if ((flags & kLookCopyOnWrite) != kLookCopyOnWrite)
    return P<IDbLook>(const_cast<CDbGradientLook*>(this));
  P<CDbGradientLook> copy = WithOutOfMem([&] {
    return P<CDbGradientLook>::Adopt(new CDbGradientLook(
        GetCategory().get(), GetName().get(), CDbBaseLook::GetUserName().get(),
        GetReadOnlyByte()));
  });
  copy->mColorStops = mColorStops;
  copy->mOpacityStops = mOpacityStops;
  copy->mDither = mDither;
  return copy;
}

bool CDbGradientLook::ReplaceColor(uint32_t oldColor, const uint32_t* newColor) {
  bool found = false;
  for (TGradientStop& stop : mColorStops) {
    if (!SameRgb(stop.value, oldColor)) continue;
    found = true;
    if (newColor) stop.value = (*newColor & 0xFFFFFF00u) | (stop.value & 0xFFu);
  }
  return found;
}

bool CDbGradientLook::SnapToWebSafe(bool apply) {
  bool any = false;
  for (TGradientStop& stop : mColorStops) {
    if (!IsNotWebSafeColor(stop.value)) continue;
    any = true;
    if (apply) SnapToWebSafeColor(stop.value);
  }
  return any;
}
