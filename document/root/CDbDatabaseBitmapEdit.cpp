// Bitmap edit mode of a database: the pixels of the one selected bitmap are edited. The bitmap is
// not stored: it is the element of the only pick of the working selection while the mode is on.

#include "base/CKpDict.h"
#include "base/CVector.h"
#include "document/elements/CDbGroup.h"
#include "base/EVekErr.h"
#include "base/IVector.h"
#include "document/database/CDbDatabase.h"
#include "document/elements/CDbElement.h"
#include "document/images/CDbImage.h"
#include "document/images/CDbMask.h"
#include "document/root/CDbRenderer.h"
#include "document/root/CDbRootElem.h"
#include "document/root/CPickInfo.h"
#include "document/root/ToolStateServices.h"
#include "document/root/StSelectionChange.h"
#include "document/services/DocumentPreferences.h"

namespace {

void SetRuntimeByte(const char16_t* key, int32_t value) {
  if (P<CKpDict> runtime = GetDocumentRuntimePreferences()) runtime->SetLong(key, value & 0xFF);
}

int32_t ReadRuntimeByte(const char16_t* key) {
  return ReadIntegerPreference(GetDocumentRuntimePreferences().get(), key, 0) & 0xFF;
}

// The picks under the content of every state, in the current state, in pick order.
P<IVector> PicksUnderContent(CDbRootElem& root) {
  FloatRect content = FloatRect::EmptyBounds();
  root.UnionAllStatesBounds(kBoundsPainted, content);
  P<IVector> picks = NewVector();
  if (!content.IsEmpty())
    root.PickInState(content, picks.get(), false, 5.0, root.GetCurrentState(), 0);
  return picks;
}

// A plain (not masked) pick of a bitmap.
bool IsBitmapPick(const CPickInfo& pick) {
  return (pick.GetMaskLevelBits() & 1u) == 0 && (pick.GetInsideMaskBits() & 1u) == 0 &&
         DynamicPointerCast<CDbImage>(pick.GetElement());
}

}  // namespace

P<CPickInfo> CDbDatabase::GetBitmapEditPick() {
  if (!IsBitmapEditMode()) return nullptr;
  P<IVector> picks = GetSelection(2);
  if (picks->Count() != 1) return nullptr;
  P<CPickInfo> pick = DynamicPointerCast<CPickInfo>(picks->At(0));
  if (!pick || !DynamicPointerCast<CDbImage>(pick->GetElement())) return nullptr;
  return pick;
}

P<CDbImage> CDbDatabase::GetBitmapEditImage() {
  P<CPickInfo> pick = GetBitmapEditPick();
  return pick ? DynamicPointerCast<CDbImage>(pick->GetElement()) : nullptr;
}

P<CDbMask> CDbDatabase::GetBitmapSelectionMask(FloatRect* bounds) {
  P<CDbImage> image = GetBitmapEditImage();
  P<CDbMask> mask = image ? image->GetPixelSelection() : nullptr;
  if (bounds) {
    if (mask) {
      const IntRect r = mask->CalcBounds(0);
      *bounds = {static_cast<float>(r.left), static_cast<float>(r.top),
                 static_cast<float>(r.right), static_cast<float>(r.bottom)};
    } else if (image) {
      *bounds = FloatRect::EmptyBounds();
      image->GetBounds(kBoundsGeometric, *bounds, nullptr);
    } else {
      *bounds = FloatRect::EmptyBounds();
    }
  }
  return mask;
}

void CDbDatabase::EndBitmapEdit() {
  if (!IsBitmapEditMode()) {
    mBitmapEditMode = 0;
    return;
  }
  if (P<CPickInfo> pick = GetBitmapEditPick()) {
    P<CPickInfo> owner = pick->SkipFlaggedLevels();
    P<CDbElement> ownerElement = owner ? owner->GetElement() : nullptr;
    if (P<CDbImage> image = DynamicPointerCast<CDbImage>(ownerElement)) {
      image->SetPixelSelection(nullptr);
      image->CommitFloatingPixels();
    }
    // A bitmap mask was being edited: the selection goes back to the element that owns it.
    if ((pick->GetMaskLevelBits() & 1u) != 0) {
      SelectionChanged(2);
      if (P<CDbElement> mask = pick->GetElement()) mask->Deselect();
      if (ownerElement) ownerElement->Select();
    }
  }
  SetRuntimeByte(u"NewObjectBlendMode", 0);
  InvalidateRenderer();
  mBitmapEditMode = 0;
}

void CDbDatabase::SwitchBitmapEdit(CDbImage* current, CDbImage* image) {
  const int32_t blendMode = ReadRuntimeByte(u"NewObjectBlendMode");
  const int32_t opacity = ReadRuntimeByte(u"NewObjectOpacity");
  const bool wasEditing = current && GetBitmapEditImage().get() == current;
  DeselectAll(0);
  if (image) SelectElement(image, 0, false);
  SelectionChanged(2);
  // Moving between bitmaps keeps what the bitmap tools were using; entering starts afresh.
  if (wasEditing && image) {
    SetRuntimeByte(u"NewObjectBlendMode", blendMode);
    SetRuntimeByte(u"NewObjectOpacity", opacity);
  }
}

void CDbDatabase::BeginBitmapEdit(CDbImage* image, CDbMask* pixelSelection, bool keepShowEdges,
                                  int32_t notify) {
  StSelectionChange batch(this, notify, true);
  if (!image) {
    EndBitmapEdit();
    return;
  }
  if (!mRoot || !mRoot->GetParentOf(image)) throw EInternalError();
  const bool wasEditing = IsBitmapEditMode();
  if (wasEditing)
    if (P<CDbImage> editing = GetBitmapEditImage(); editing && editing->GetPixelSelection())
      RedrawSelectionChange(nullptr);  // the old marquee is erased
  P<CDbImage> current = GetBitmapEditImage();
  IToolStateServices& tools = GetToolStateServices();
  const bool showEdges = tools.GetShowEdges();
  if (current.get() != image) {
    SwitchBitmapEdit(current.get(), image);
    mBitmapEditMode = 1;
  }
  image->SetPixelSelection(pixelSelection);
  // Switching bitmaps and taking the pixel selection may have changed the edge display; a caller
  // that only moves the marquee keeps what the user chose.
  if (keepShowEdges) tools.SetShowEdges(showEdges);
  RedrawSelectionChange(image);
  InvalidateRenderer();
  NotePixelSelectionChanged();
  if (!current) SetRuntimeByte(u"NewObjectBlendMode", 0);
  if (IsBitmapEditMode() && !wasEditing) InvalidateRenderer();
}

P<CPickInfo> CDbDatabase::GetFirstBitmapPick() {
  if (!mRoot) return nullptr;
  P<IVector> picks = PicksUnderContent(*mRoot);
  for (int32_t i = 0; i < picks->Count(); ++i)
    if (P<CPickInfo> pick = DynamicPointerCast<CPickInfo>(picks->At(i)); pick && IsBitmapPick(*pick))
      return pick;
  return nullptr;
}

P<CPickInfo> CDbDatabase::GetNextBitmapPick() {
  if (!mRoot) return nullptr;
  P<IVector> selection = GetSelection(0);
  if (selection->Count() == 0) return nullptr;
  P<CPickInfo> last = DynamicPointerCast<CPickInfo>(selection->Last());
  P<CDbElement> from = last ? last->GetElement() : nullptr;
  if (auto* group = dynamic_cast<CDbGroup*>(from.get()); group && group->GetChildCount() > 0)
    from = group->GetChild(group->GetChildCount() - 1);
  P<IVector> picks = PicksUnderContent(*mRoot);
  bool found = false;
  for (int32_t i = 0; i < picks->Count(); ++i) {
    P<CPickInfo> pick = DynamicPointerCast<CPickInfo>(picks->At(i));
    if (!pick) continue;
    if (!found) {
      found = pick->GetElement() == from;
      continue;
    }
    if (IsBitmapPick(*pick)) return pick;
  }
  return nullptr;
}

bool CDbDatabase::HasNextBitmap() { return static_cast<bool>(GetNextBitmapPick()); }
