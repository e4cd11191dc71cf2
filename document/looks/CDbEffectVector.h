#pragma once
// The ordered list of live effects of an element, and at once a look. Index 0 is the first effect
// applied; every item must be an IDbEffectLook, and the list operations throw EInternalError when
// they reach an item of another class (the items before it have been processed by then).

#include <cstdint>

#include "base/CVector.h"
#include "base/IntRect.h"
#include "document/looks/CDbBaseLook.h"

class CDbDatabase;
class CDbImage;
class CProgressIndicator;
class IDbEffectLook;

class CDbEffectVector : public CDbBaseLook, public CVector {
 public:
  // A new, empty list.
  static P<CDbEffectVector> Create(CKpString* category, CKpString* name, CKpString* userName,
                                   uint8_t readOnly);
  ~CDbEffectVector() override;

  // At least one item is enabled.
  bool HasEnabledEffect() const;

  // The "ec_Multiple" category names itself (string resource 10188); a list of one effect takes
  // that effect's kind name; any other list reads "Error".
  P<CKpString> GetKindName() const override;
  // Another effect list with pairwise equal items in the same order; names do not take part.
  bool IsEqual(const IDbLook* other) const override;
  // Always a new list with the same names, holding each item's own copy.
  P<IDbLook> Copy(const CKpMatrix* matrix, int32_t flags) const override;
  bool ReplaceColor(uint32_t oldColor, const uint32_t* newColor) override;
  bool SnapToWebSafe(bool apply) override;

  P<CKpString> ToString() const override;
  JsValueWord ToJsValue() const override;

  // The enabled effects applied in order, each to the previous result (the source for the first
  // and while results are empty), trimmed to the visible content. Never hands back the caller's
  // source image itself.
  P<CDbImage> ApplyEffects(P<CDbDatabase> database, CDbImage& source,
                           CProgressIndicator* progress) const;
  // `in` grown by every enabled effect in turn.
  void GetEffectBounds(P<CDbDatabase> database, const IntRect& in, IntRect& out) const;
  // A new list with the same names, read-only byte 0, holding the same effect objects.
  P<IVector> ShallowCopy() const;

 private:
  CDbEffectVector(CKpString* category, CKpString* name, CKpString* userName, uint8_t readOnly);

  // Item i as an effect; EInternalError for an item of another class.
  P<IDbEffectLook> EffectAt(int32_t index) const;
};
