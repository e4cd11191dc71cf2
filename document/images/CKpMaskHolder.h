#pragma once
// A selection or element mask as scripts see it: bounds, kind (a rectangle, an oval, or bitmap
// values in one of three encodings), edge mode, feather amount and, for bitmap kinds, the mask
// itself. Immutable once made, except that a rectangle or oval renders and keeps its mask the
// first time one is asked for. Scripts and remote callers see it through its dictionary form
// (ToDict); MaskHolderFromDict reads that form back.

#include <cstdint>

#include "base/CKpObject.h"
#include "base/FloatRect.h"

class CDbMask;
class CKpDict;

// Kinds of mask values, with their script names.
enum MaskKind : int32_t {
  kMaskKindRectangle = 0,     // "rectangle"
  kMaskKindOval = 1,          // "oval"
  kMaskKindZlib = 2,          // "zlib compressed"
  kMaskKindPackBits = 3,      // "rle compressed"
  kMaskKindUncompressed = 4,  // "uncompressed"
};

class CKpMaskHolder : public virtual CKpObject {
 public:
  // Kinds 0 and 1 take no mask, kinds 2 to 4 need one (EBadParam otherwise); any other kind keeps
  // no mask. The feather amount is kept in 16 bits.
  static P<CKpMaskHolder> Create(const FloatRect& bounds, int32_t kind, int32_t edgeMode,
                                 int32_t feather, CDbMask* mask);
  ~CKpMaskHolder() override;

  const FloatRect& GetBounds() const { return bounds; }
  int32_t GetKind() const { return kind; }
  int32_t GetEdgeMode() const { return edgeMode; }
  int16_t GetFeather() const { return feather; }
  // The mask of a bitmap kind, else null.
  P<CDbMask> GetBitmapMask() const;
  // The mask; a rectangle or oval is drawn over the bounds (antialiased unless the edge is hard,
  // then feathered by the amount when it is above 0) and kept. Null for an unknown kind.
  P<CDbMask> GetMask();

  // The dictionary form, entries in this order: maskBounds (a {left, top, right, bottom}
  // dictionary), maskKind and maskEdgeMode (their names), featherAmount (a number) and, for a
  // bitmap kind, maskData (the mask text of the bounds in the kind's encoding). EBadParam for a
  // kind or edge mode that has no name.
  P<CKpDict> ToDict() const;
  // The dictionary form as script source text, as a script value and as remote XML data.
  P<CKpString> ToString() const override;
  JsValueWord ToJsValue() const override;
  CXMLData ToXMLData(P<CKpJsObject>& scriptObject) const override;

 private:
  friend P<CKpMaskHolder> NewMaskHolderFromMask(const CDbMask* mask);
  CKpMaskHolder() = default;

  FloatRect bounds = FloatRect::EmptyBounds();
  int32_t kind = kMaskKindRectangle;
  int32_t edgeMode = 0;
  int16_t feather = 0;
  P<CDbMask> mask;
};

// A holder of the mask's values: bounds those of the values above 1 (empty for null or a mask
// without such values), kind by the runtime preference "DefaultJsMaskCompression" (0
// uncompressed, 1 PackBits, otherwise zlib), hard edge, no feather.
P<CKpMaskHolder> NewMaskHolderFromMask(const CDbMask* mask);

// A holder from the dictionary form, or null, never an error: unknown names, a feather amount that
// is no whole number within 16 bits, bounds that are not four numbers, a bitmap kind without mask
// text or with text that is damaged or longer than any encoding of the bounds' rows, and kinds
// and masks that disagree all give null.
P<CKpObject> MaskHolderFromDict(CKpDict* dict);
// The same for any script value: null for one that is no dictionary.
P<CKpObject> ReadMaskHolderData(const P<CKpObject>& object);
