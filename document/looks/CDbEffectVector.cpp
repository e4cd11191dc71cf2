#include "document/looks/CDbEffectVector.h"

#include <new>

#include "base/CKpString.h"
#include "base/EVekErr.h"
#include "base/IEnumeration.h"
#include "document/database/CDbDatabase.h"
#include "document/images/CDbImage.h"
#include "document/looks/IDbEffectLook.h"
#include "base/resources/ResourceStrings.h"

namespace {

constexpr int32_t kMultipleEffectsNameId = 10188;

}  // namespace

CDbEffectVector::CDbEffectVector(CKpString* category, CKpString* name, CKpString* userName,
                                 uint8_t readOnly)
    : CDbBaseLook(category, name, userName, readOnly), CVector(0, 4) {}

CDbEffectVector::~CDbEffectVector() = default;

P<CDbEffectVector> CDbEffectVector::Create(CKpString* category, CKpString* name,
                                           CKpString* userName, uint8_t readOnly) {
  return P<CDbEffectVector>::Adopt(
      ThrowIfNull(new (std::nothrow) CDbEffectVector(category, name, userName, readOnly)));
}

P<IDbEffectLook> CDbEffectVector::EffectAt(int32_t index) const {
  P<IDbEffectLook> effect = DynamicPointerCast<IDbEffectLook>(At(index));
  if (!effect) throw EInternalError();
  return effect;
}

bool CDbEffectVector::HasEnabledEffect() const {
  for (int32_t i = 0; i < Count(); ++i)
    if (EffectAt(i)->IsEnabled()) return true;
  return false;
}

P<CKpString> CDbEffectVector::GetKindName() const {
  P<CKpString> category = GetCategory();
  if (category && category == InternString(u"ec_Multiple"))
    return GetResourceString(0, kMultipleEffectsNameId);
  if (Count() == 1) return EffectAt(0)->GetKindName();
  return MakeStringFromCString("Error");
}

bool CDbEffectVector::IsEqual(const IDbLook* other) const {
  const auto* list = dynamic_cast<const CDbEffectVector*>(other);
  if (!list || list->Count() != Count()) return false;
  for (int32_t i = 0; i < Count(); ++i) {
    P<IDbEffectLook> mine = EffectAt(i);
    P<IDbEffectLook> theirs = list->EffectAt(i);
    if (!mine->IsEqual(theirs.get())) return false;
  }
  return true;
}

P<IDbLook> CDbEffectVector::Copy(const CKpMatrix* matrix, int32_t flags) const {
  P<CDbEffectVector> copy =
      Create(GetCategory().get(), GetName().get(), GetUserName().get(), IsReadOnly() ? 1 : 0);
  for (int32_t i = 0; i < Count(); ++i) {
    P<IDbLook> item = EffectAt(i)->Copy(matrix, flags);
    copy->Append(item.get());
  }
  return copy;
}

bool CDbEffectVector::ReplaceColor(uint32_t oldColor, const uint32_t* newColor) {
  bool any = false;
  for (int32_t i = 0; i < Count(); ++i)
    if (EffectAt(i)->ReplaceColor(oldColor, newColor)) any = true;
  return any;
}

bool CDbEffectVector::SnapToWebSafe(bool apply) {
  bool any = false;
  for (int32_t i = 0; i < Count(); ++i)
    if (EffectAt(i)->SnapToWebSafe(apply)) any = true;
  return any;
}

P<CKpString> CDbEffectVector::ToString() const { return GetEmptyString(); }

JsValueWord CDbEffectVector::ToJsValue() const { return kJsVoidValue; }

P<CDbImage> CDbEffectVector::ApplyEffects(P<CDbDatabase> database, CDbImage& source,
                                          CProgressIndicator* progress) const {
  P<CDbImage> result;
  for (int32_t i = 0; i < Count(); ++i) {
    P<IDbEffectLook> effect = EffectAt(i);
    if (!effect->IsEnabled()) continue;
    // Each effect gets its own reference to the database for the length of its call.
    P<CDbDatabase> forEffect = database;
    CDbImage& input = result ? *result : source;
    result = effect->Apply(forEffect, input, progress);
  }
  // Trimming works on an image the caller does not hold: an effect that answered its input
  // (or no effect at all) leaves the caller's source as it was.
  if (!result || result.get() == &source) result = NewDbImage(source);
  result->TrimToContent();
  return result;
}

void CDbEffectVector::GetEffectBounds(P<CDbDatabase> database, const IntRect& in,
                                      IntRect& out) const {
  out = in;
  for (int32_t i = 0; i < Count(); ++i) {
    P<IDbEffectLook> effect = EffectAt(i);
    if (effect->IsEnabled()) effect->GetOutsetRect(database, out, out);
  }
}

P<IVector> CDbEffectVector::ShallowCopy() const {
  P<CDbEffectVector> copy = Create(GetCategory().get(), GetName().get(), GetUserName().get(), 0);
  for (int32_t i = 0; i < Count(); ++i) copy->Append(At(i).get());
  return copy;
}
