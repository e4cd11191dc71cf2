// The solid colour fill effect.

#include "document/elements/CDbColorFill.h"

#include <algorithm>
#include <atomic>
#include <new>
#include <vector>

#include "base/CKpDict.h"
#include "base/CKpMatrix.h"
#include "base/EVekErr.h"
#include "base/Rounding.h"
#include "base/resources/ResourceStrings.h"
#include "document/images/CDbImage.h"
#include "document/looks/BlendProcessors.h"
#include "document/pixels/Compositing.h"
#include "document/services/ColorModels.h"

namespace {

constexpr int32_t kColorAdjustCategoryString = 12532;
constexpr int32_t kColorFillNameString = 10311;
constexpr uint32_t kDefaultColor = 0x0000FFFF;  // opaque red

const char16_t kKeyId[] = u"EffectVekID";
const char16_t kKeyVisible[] = u"EffectIsVisible";
const char16_t kKeyColor[] = u"Color";
const char16_t kKeyOpacity[] = u"Opacity";
const char16_t kKeyBlend[] = u"Blendmode";

bool Has(CKpDict& dict, const char16_t* key) { return static_cast<bool>(dict.GetValue(key)); }

// The colour blended into every pixel that shows, each pixel keeping its own alpha.
class StBlendConstPreserveAlpha final : public TPixelReadWriteProcessor {
 public:
  StBlendConstPreserveAlpha(ArgbPixel colour, uint8_t opacity, uint8_t blendMode)
      : blend(colour, opacity, blendMode) {}
  bool Process(const IntRect& part, uint32_t* pixels, int32_t rowBytes) override {
    const int32_t width = part.right - part.left;
    std::vector<uint32_t> row(static_cast<size_t>(width));
    auto* base = reinterpret_cast<uint8_t*>(pixels);
    for (int32_t y = 0; y < part.bottom - part.top; ++y) {
      auto* line = reinterpret_cast<uint32_t*>(base + static_cast<ptrdiff_t>(y) * rowBytes);
      std::copy(line, line + width, row.begin());
      const IntRect one{part.left, part.top + y, part.right, part.top + y + 1};
      blend.Process(one, row.data(), width * 4);
      for (int32_t x = 0; x < width; ++x) {
        const uint32_t alpha = line[x] & 0xFF;
        if (alpha == 0) continue;
        line[x] = (row[x] & 0xFFFFFF00u) | alpha;
      }
    }
    return true;
  }

 private:
  StBlendPixelsConstSrcNoMask blend;
};

}  // namespace

const VekClassID& CDbColorFill::ClassID() {
  static const VekClassID id{0xDD54ADC0, 0xA279, 0x11D3,
                             {0xB9, 0x2A, 0x00, 0x05, 0x02, 0xF3, 0xFD, 0xBE}};
  return id;
}

CDbColorFill::CDbColorFill(CKpString* category, CKpString* name, CKpString* userName)
    : IDbEffectLook(category, name, userName, 0) {}

CDbColorFill::~CDbColorFill() = default;

P<CDbColorFill> CDbColorFill::Create(CKpDict* parameters) {
  P<CKpString> category = GetResourceString(0, kColorAdjustCategoryString);
  P<CKpString> name = GetResourceString(0, kColorFillNameString);
  P<CKpString> userName = GetResourceString(0, kColorFillNameString);
  P<CDbColorFill> fill = P<CDbColorFill>::Adopt(
      ThrowIfNull(new (std::nothrow) CDbColorFill(category.get(), name.get(), userName.get())));
  fill->SetParameters(parameters);
  return fill;
}

P<CKpString> CDbColorFill::GetKindName() const {
  return GetResourceString(0, kColorAdjustCategoryString);
}

bool CDbColorFill::IsEqual(const IDbLook* other) const {
  const auto* fill = dynamic_cast<const CDbColorFill*>(other);
  if (!fill) return false;
  if (fill->GetCategory() != GetCategory() || fill->GetName() != GetName() ||
      fill->GetUserName() != GetUserName())
    return false;
  return fill->mVisible == mVisible && fill->mColor == mColor &&
         fill->mBlendMode == mBlendMode && fill->mOpacity == mOpacity;
}

P<IDbLook> CDbColorFill::Copy(const CKpMatrix* matrix, int32_t flags) const {
  auto* self = const_cast<CDbColorFill*>(this);
  if (!(flags & kLookCopyRequested)) return P<IDbLook>(self);
  const bool moves = matrix && !matrix->IsTranslationOnly() && !matrix->IsIdentity();
  if (!(flags & kLookCopyIndependent) && !moves) return P<IDbLook>(self);
  P<CDbColorFill> copy = P<CDbColorFill>::Adopt(ThrowIfNull(new (std::nothrow) CDbColorFill(
      GetCategory().get(), GetName().get(), GetUserName().get())));
  copy->SetParameters(GetParameters().get());
  return copy;
}

bool CDbColorFill::ReplaceColor(uint32_t oldColor, const uint32_t* newColor) {
  if ((mColor ^ oldColor) & 0xFFFFFF00u) return false;
  if (newColor) mColor = (*newColor & 0xFFFFFF00u) | (mColor & 0xFFu);
  return true;
}

bool CDbColorFill::SnapToWebSafe(bool apply) {
  if (!apply) return false;
  return SnapToWebSafeColor(mColor);
}

P<CKpDict> CDbColorFill::GetParameters() const {
  P<CKpDict> dict = NewDict();
  dict->SetClassID(kKeyId, &ClassID());
  dict->SetBool(kKeyVisible, mVisible);
  dict->SetColor(kKeyColor, mColor);
  dict->SetLong(kKeyOpacity, mOpacity);
  dict->SetLong(kKeyBlend, mBlendMode);
  return dict;
}

void CDbColorFill::SetParameters(CKpDict* parameters) {
  mVisible = true;
  mColor = kDefaultColor;
  mOpacity = 100;
  mBlendMode = 0;
  if (!parameters) return;
  if (Has(*parameters, kKeyVisible)) mVisible = parameters->GetBool(kKeyVisible);
  if (Has(*parameters, kKeyColor)) mColor = parameters->GetColor(kKeyColor);
  if (Has(*parameters, kKeyOpacity)) mOpacity = parameters->GetLong(kKeyOpacity);
  if (Has(*parameters, kKeyBlend))
    mBlendMode = static_cast<uint8_t>(parameters->GetLong(kKeyBlend) & 0xFF);
}

bool CDbColorFill::MatchesParameters(CKpDict* parameters) const {
  if (!parameters) return false;
  if (!Has(*parameters, kKeyBlend) || parameters->GetLong(kKeyBlend) != mBlendMode) return false;
  if (!Has(*parameters, kKeyId)) return false;
  const VekClassID id = parameters->GetClassID(kKeyId);
  return VekEqualID(&id, &ClassID()) != 0;
}

P<IDbEffectLook> CDbColorFill::Interpolate(CKpDict* target, double fraction) const {
  if (!target) return P<IDbEffectLook>(const_cast<CDbColorFill*>(this));
  P<IDbLook> copyLook = Copy(nullptr, kLookCopyRequested | kLookCopyIndependent);
  P<IDbEffectLook> copy(dynamic_cast<IDbEffectLook*>(copyLook.get()));
  P<CKpDict> working = GetParameters();
  const uint32_t otherColor = target->GetColor(kKeyColor);
  const int32_t otherOpacity = target->GetLong(kKeyOpacity);
  const uint32_t f =
      static_cast<uint32_t>(static_cast<int64_t>(RoundHalfAwayFromZero(fraction * 255.0))) & 0xFF;
  working->SetColor(kKeyColor, BlendArgbPixels(f, otherColor, mColor));
  working->SetLong(kKeyOpacity,
                   static_cast<int32_t>(mOpacity + (otherOpacity - mOpacity) * fraction));
  copy->SetParameters(working.get());
  return copy;
}

P<CDbImage> CDbColorFill::Apply(P<CDbDatabase>&, CDbImage& source, CProgressIndicator*) {
  P<CDbImage> copy = NewDbImage(source);
  StBlendConstPreserveAlpha fill(mColor, static_cast<uint8_t>(mOpacity * 255 / 100), mBlendMode);
  copy->ProcessPixelsReadWrite(copy->GetPixelBounds(), fill);
  return copy;
}

void CDbColorFill::GetOutsetRect(P<CDbDatabase>&, const IntRect& in, IntRect& out) const {
  out = in;
}

P<CDbImage> CDbColorFill::RenderPreview(P<CDbDatabase>&, const FloatRect&, bool) {
  return nullptr;
}

void CDbColorFill::EditSettings(const FloatPoint* position, P<CDbImage>&) {
  // A dialog that changed the fill before it was cancelled leaves it as it was.
  P<CKpDict> before = GetParameters();
  if (!GetEffectOptionsDialog().Run(*this, position)) {
    SetParameters(before.get());
    throw EUserCanceled();
  }
}

namespace {
std::atomic<IEffectOptionsDialog*> gEffectOptionsDialog{nullptr};
}  // namespace

IEffectOptionsDialog& GetEffectOptionsDialog() {
  static IEffectOptionsDialog defaults;
  IEffectOptionsDialog* installed = gEffectOptionsDialog.load();
  return installed ? *installed : defaults;
}

void SetEffectOptionsDialog(IEffectOptionsDialog* dialog) { gEffectOptionsDialog.store(dialog); }
