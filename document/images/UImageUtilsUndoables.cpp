// The undoables the bitmap tools' commands make around an edit: growing a bitmap to cover a
// rectangle before painting, and trimming it to its content (or deleting it) afterwards.

#include "base/CVector.h"
#include "base/EVekErr.h"
#include "base/IVector.h"
#include "document/database/CDbDatabase.h"
#include "document/elements/ElementServices.h"
#include "document/images/CDbImage.h"
#include "document/images/UImageUtils.h"
#include "document/root/CPickInfo.h"
#include "document/undo/CDeleteUndoable.h"
#include "document/undo/CPostChangeImageUndoable.h"

namespace {

constexpr ArgbPixel kOpaqueWhite = 0xFFFFFFFFu;
constexpr ArgbPixel kOpaqueBlack = 0x000000FFu;

// The mask flags of the element the pick reaches the image through, when the image is the mask
// of the next level; -1 when it is not.
int32_t MaskFlagsThroughPick(const CDbImage& image, CPickInfo* pick) {
  if (!pick) return -1;
  if (pick->GetElement().get() != static_cast<const CDbElement*>(&image)) throw EBadParam();
  if (!(pick->GetMaskLevelBits() & 1)) return -1;
  P<CPickInfo> owner = pick->SkipFlaggedLevels();
  P<CDbElement> masked = owner ? owner->GetElement() : nullptr;
  return masked ? masked->GetMaskFlags() : 0;
}

}  // namespace

namespace UImageUtils {

P<IUndoable> NewGrowImageUndoable(CDbImage& image, const IntRect& rect, CPickInfo* pick) {
  const IntRect b = image.GetPixelBounds();
  if (!b.IsEmpty() && (rect.IsEmpty() || IntersectIntRects(rect, b) == rect)) return nullptr;
  const int32_t maskFlags = MaskFlagsThroughPick(image, pick);
  // Growing an auto-expanding mask keeps what lies outside it revealed.
  const ArgbPixel fill = maskFlags >= 0 && (maskFlags & kMaskAutoExpand) ? kOpaqueWhite
                                                                          : NoPixelValue;
  P<CDbImage> copy = NewDbImage(image);
  copy->ResizeBuffer(rect, fill);
  return CPostChangeImageUndoable::Create(&image, *copy, image.GetDatabase().get());
}

P<IUndoable> NewTrimImageUndoable(CDbImage& image, CDbDatabase& database, CPickInfo* pick) {
  const bool hasMask = image.GetMask() != nullptr;
  const int32_t maskFlags = MaskFlagsThroughPick(image, pick);
  const bool throughMask = maskFlags >= 0;
  // The background of a mask is what shows the element unchanged: white when it auto-expands,
  // transparent when it works by shape, black when it works by grey.
  ArgbPixel background = NoPixelValue;
  if (throughMask)
    background = (maskFlags & kMaskAutoExpand) ? kOpaqueWhite
                 : (maskFlags & kMaskByShape)  ? NoPixelValue
                                               : kOpaqueBlack;
  P<CDbImage> copy = NewDbImage(image);
  copy->CommitFloatingPixels();
  const IntRect r = background == NoPixelValue ? copy->GetAlphaBounds(0)
                                               : copy->GetColorBounds(background);
  if (!r.IsEmpty()) {
    if (r == copy->GetPixelBounds()) return nullptr;
    copy->CropToRect(r);
    return CPostChangeImageUndoable::Create(&image, *copy, &database);
  }
  if (hasMask || throughMask) return nullptr;
  // Nothing but background: the bitmap being edited goes.
  P<CPickInfo> edited = GetElementServices().GetBitmapEditPick(&database);
  if (!edited) edited = pick;
  if (!edited) return nullptr;
  return CDeleteUndoable::Create(NewVectorOf(edited.get()).get(), false, nullptr, false);
}

}  // namespace UImageUtils
