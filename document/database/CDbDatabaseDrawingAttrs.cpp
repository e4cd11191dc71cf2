// The current drawing attributes of a database, the set in use while a mask is edited, and how
// both follow the selection.

#include "document/database/CurrentDrawingAttrs.h"

#include "base/CKpDict.h"
#include "base/CObservableThing.h"
#include "base/EVekErr.h"
#include "base/CVector.h"
#include "base/IVector.h"
#include "document/database/CDbDatabase.h"
#include "document/database/DatabaseServices.h"
#include "document/database/DrawingDefaults.h"
#include "document/elements/CDbElement.h"
#include "document/elements/CDbLayer.h"
#include "document/elements/ElementServices.h"
#include "document/elements/IDbPathAttrs.h"
#include "document/looks/CDbBrushPathLook.h"
#include "document/looks/PathLookParms.h"
#include "document/root/CDbRootElem.h"
#include "document/root/CPickInfo.h"
#include "document/services/CDocMgr.h"
#include "document/services/DocumentPreferences.h"

namespace {

// The colour words of the stored sets are never read: the preferences hold the colours.
constexpr uint32_t kUnusedColorMarker = 0xBEADDEEF;
// Mask flags: a vector mask, and one whose path shows its own fill and stroke.
constexpr uint8_t kVectorMaskFlag = 0x01;
constexpr uint8_t kMaskShowsAttrsFlag = 0x10;
// The parts the sync takes from a selection that shares its fill, respectively its stroke.
constexpr uint32_t kSharedFillParts = kPathAttrFillLook | kPathAttrFillColor | kPathAttrFillTexture;
constexpr uint32_t kSharedStrokeParts = kPathAttrBrushLook | kPathAttrBrushColor |
                                        kPathAttrBrushTexture | kPathAttrFillOnTop |
                                        kPathAttrBrushPlacement;

IDrawingAttrsServices gDefaultServices;
IDrawingAttrsServices* gServices = nullptr;

int32_t gBrushPlacement = 0;
bool gFillOnTop = false;

// The only pick of the selection of kind 0 when it lies inside a mask; null otherwise.
P<CPickInfo> MaskEditingPick(CDbDatabase* database) {
  if (!database) return nullptr;
  P<IVector> picks = database->GetSelection(0);
  if (!picks || picks->Count() != 1) return nullptr;
  P<CPickInfo> pick = DynamicPointerCast<CPickInfo>(picks->At(0));
  return pick && (pick->GetInsideMaskBits() & 1) != 0 ? pick : nullptr;
}

P<CDbElement> MaskOwnerOf(const CPickInfo& pick) {
  P<CPickInfo> owner = pick.SkipFlaggedLevels();
  return owner ? owner->GetElement() : nullptr;
}

void StoreColorPreference(const char16_t* normalKey, const char16_t* maskKey, uint32_t color) {
  const bool maskSet = GetPathAttrsSetIndex() == 1;
  if (maskSet) {
    // A bitmap mask, or a vector mask drawn as a mask, stores luminance: only a vector mask that
    // shows its own fill and stroke is painted in colour.
    P<CDbElement> owner = GetCurrentMaskBeingEdited();
    const uint8_t flags = owner ? owner->GetMaskFlags() : 0;
    const uint8_t colourMask = kVectorMaskFlag | kMaskShowsAttrsFlag;
    if ((flags & colourMask) != colourMask) color = MaskGreyOf(color);
  }
  if (P<CKpDict> preferences = GetDocumentRuntimePreferences())
    preferences->SetColor(maskSet ? maskKey : normalKey, color);
}

bool AllAreText(IVector* picks) {
  if (!picks || picks->Count() == 0) return false;
  IElementServices& services = GetElementServices();
  for (int32_t i = 0; i < picks->Count(); ++i) {
    P<CPickInfo> pick = DynamicPointerCast<CPickInfo>(picks->At(i));
    P<CDbElement> element = pick ? pick->GetElement() : nullptr;
    if (!element || services.GetTextKind(element.get()) == kNotText) return false;
  }
  return true;
}

}  // namespace

IDrawingAttrsServices& GetDrawingAttrsServices() { return gServices ? *gServices : gDefaultServices; }

void SetDrawingAttrsServices(IDrawingAttrsServices* services) { gServices = services; }

uint32_t MaskGreyOf(uint32_t color) {
  const uint32_t red = (color >> 8) & 0xFF;
  const uint32_t green = (color >> 16) & 0xFF;
  const uint32_t blue = (color >> 24) & 0xFF;
  // The weights add up to 512, so the grey of white is white.
  const uint32_t grey = (red * 109 + green * 366 + blue * 37) >> 9;
  return (grey << 24) | (grey << 16) | (grey << 8) | (color & 0xFF);
}

void SetBrushColorPreference(uint32_t color) {
  StoreColorPreference(u"BrushCurrentColor", u"BrushMaskCurrentColor", color);
}

void SetFillColorPreference(uint32_t color) {
  StoreColorPreference(u"FillCurrentColor", u"FillMaskCurrentColor", color);
}

int32_t GetCurrentBrushPlacement() { return gBrushPlacement; }

bool GetCurrentFillOnTop() { return gFillOnTop; }

P<CDbElement> GetCurrentMaskBeingEdited() {
  return CDbDatabase::GetMaskBeingEdited(GetDocMgr()->GetCurrentDatabase().get());
}

P<CDbElement> GetCurrentEditedMask() {
  return CDbDatabase::GetEditedMask(GetDocMgr()->GetCurrentDatabase().get());
}

bool IsCurrentDocumentEditingMask() {
  return CDbDatabase::IsEditingMask(GetDocMgr()->GetCurrentDatabase().get());
}

bool CDbDatabase::IsEditingMask(CDbDatabase* database) {
  return static_cast<bool>(MaskEditingPick(database));
}

P<CDbElement> CDbDatabase::GetMaskBeingEdited(CDbDatabase* database) {
  P<CPickInfo> pick = MaskEditingPick(database);
  return pick ? MaskOwnerOf(*pick) : nullptr;
}

P<CDbElement> CDbDatabase::GetEditedMask(CDbDatabase* database) {
  P<CPickInfo> pick = MaskEditingPick(database);
  if (!pick) return nullptr;
  P<CDbElement> edited = pick->GetElement();
  P<CDbElement> owner = MaskOwnerOf(*pick);
  // A part inside a mask group is being edited, not the mask as a whole.
  if (!owner || owner == edited || owner->GetMask() != edited) return nullptr;
  return edited;
}

CPathAttrs& CDbDatabase::ChooseAttrsSet() {
  const int32_t index = IsEditingMask(this) ? 1 : 0;
  if (index != GetPathAttrsSetIndex()) {
    SetPathAttrsSetIndex(index);
    mPathAttrsChanged = 1;
  }
  return mPathAttrs[index];
}

bool CDbDatabase::UpdateMaskEditingState() { return &ChooseAttrsSet() == &mPathAttrs[1]; }

uint32_t CDbDatabase::GetFillColor(CDbDatabase* database) {
  if (!database) return 0xFFFFFF00;
  database->ChooseAttrsSet();
  return GetFillColorPreference();
}

uint32_t CDbDatabase::GetBrushColor(CDbDatabase* database) {
  if (!database) return 0xFFFFFF00;
  database->ChooseAttrsSet();
  return GetBrushColorPreference();
}

void CDbDatabase::GetCurrentPathAttrs(CPathAttrs* out) {
  if (!out) throw EBadParam();
  *out = ChooseAttrsSet();
  out->fillColor = GetFillColor(this);
  out->brushColor = GetBrushColor(this);
  out->brushLook = NewCurrentBrushLook();
  out->brushPlacement = gBrushPlacement;
  out->fillOnTop = gFillOnTop ? 1 : 0;
}

void CDbDatabase::SetCurrentPathAttrs(const CPathAttrs* attrs, uint32_t mask) {
  if (mask == 0) return;
  if (!attrs) throw EBadParam();
  // The caller's record is not kept; looks and textures are shared, as records share them.
  const CPathAttrs copy = *attrs;
  if ((mask & kPathAttrFillColor) != 0) {
    P<IVector> selected = GetSelection(2);
    if (GetDrawingAttrsServices().IsTextToolActive() || AllAreText(selected.get()))
      if (P<CKpDict> preferences = GetDocumentRuntimePreferences())
        preferences->SetColor(u"Text_FillColor", copy.fillColor);
  }
  CPathAttrs& set = ChooseAttrsSet();
  if (set.CopyMasked(&copy, mask)) mPathAttrsChanged = 1;
  if ((mask & kPathAttrBrushLook) != 0) {
    SetLastBrushLook(set.brushLook.get());
    int32_t tipSize = 0;
    if (P<IDbStdBrushParms> standard = DynamicPointerCast<IDbStdBrushParms>(set.brushLook)) {
      TBrushParms parms{};
      standard->GetStdBrushParms(parms);
      tipSize = parms.tipDiameter;
    }
    SetBrushTipSizePreference(tipSize);
  }
  if ((mask & kPathAttrBrushColor) != 0) SetBrushColorPreference(set.brushColor);
  if ((mask & kPathAttrFillColor) != 0) SetFillColorPreference(set.fillColor);
  if ((mask & kPathAttrBrushPlacement) != 0) gBrushPlacement = set.brushPlacement;
  if ((mask & kPathAttrFillOnTop) != 0) gFillOnTop = set.fillOnTop != 0;
  set.brushColor = kUnusedColorMarker;
  set.fillColor = kUnusedColorMarker;
}

void CDbDatabase::SyncPathAttrsFromSelection() {
  P<CDbDatabase> self(this);
  const bool wasEditingMask = GetPathAttrsSetIndex() == 1;
  ChooseAttrsSet();
  const bool editingMask = GetPathAttrsSetIndex() == 1;

  CPathAttrs shared;
  bool fillCommon = true;
  bool brushCommon = true;
  bool sameLayer = true;
  bool allHaveFill = true;
  bool allHaveStroke = true;
  bool someLiveEffects = false;
  bool firstDone = false;
  P<CKpObject> layer;
  P<IVector> picks = GetSelection(2);
  for (int32_t i = 0; picks && i < picks->Count(); ++i) {
    P<CPickInfo> pick = DynamicPointerCast<CPickInfo>(picks->At(i));
    P<CDbElement> element = pick ? pick->GetElement() : nullptr;
    if (!element) continue;
    if (element->HasLiveEffects()) someLiveEffects = true;
    if (P<IDbPathAttrs> holder = DynamicPointerCast<IDbPathAttrs>(element)) {
      CPathAttrs attrs;
      holder->GetPathAttrs(&attrs);
      attrs.fillOnTop = holder->GetFillOnTop() ? 1 : 0;
      attrs.brushPlacement = holder->GetBrushPlacement();
      if (!attrs.fillLook) allHaveFill = false;
      if (!attrs.brushLook) allHaveStroke = false;
      if (!firstDone) {
        shared.CopyMasked(&attrs, kSharedFillParts | kSharedStrokeParts);
        shared.fillColor = attrs.fillColor;
        shared.brushColor = attrs.brushColor;
      } else {
        if (!LooksEqual(attrs.fillLook.get(), shared.fillLook.get()) ||
            !TexturesEqual(attrs.fillTexture.get(), shared.fillTexture.get()) ||
            attrs.fillColor != shared.fillColor)
          fillCommon = false;
        if (!LooksEqual(attrs.brushLook.get(), shared.brushLook.get()) ||
            !TexturesEqual(attrs.brushTexture.get(), shared.brushTexture.get()) ||
            attrs.brushColor != shared.brushColor ||
            attrs.brushPlacement != shared.brushPlacement || attrs.fillOnTop != shared.fillOnTop)
          brushCommon = false;
      }
      firstDone = true;
    }
    if (P<CKpObject> owner = pick->GetOwnerObject()) {
      if (!layer)
        layer = owner;
      else if (owner != layer)
        sameLayer = false;
    }
    if (!fillCommon && !brushCommon && !sameLayer) break;
  }

  uint32_t mask = firstDone && fillCommon ? kSharedFillParts : 0;
  if (firstDone && brushCommon) mask |= kSharedStrokeParts;
  if (mask != 0) SetCurrentPathAttrs(&shared, mask);

  // Drawing goes on in the layer of a selection that lies in one ordinary layer.
  P<CDbLayer> asLayer = DynamicPointerCast<CDbLayer>(layer);
  if (asLayer && sameLayer && asLayer->GetLayerType() == kNormalLayer && mRoot) {
    const int32_t index = ResolveLayerIndex(mRoot->IndexOfLayer(asLayer.get()), false);
    if (index != mCurrentLayerIndex) {
      mCurrentLayerIndex = index;
      mCurrentLayerChanged = 1;
    }
  }

  IDrawingAttrsServices& looks = GetDrawingAttrsServices();
  // An effect's colour being edited stays the target while effects are selected.
  if (!someLiveEffects || looks.GetTargetColorKind() != kTargetEffectColor) {
    if (shared.fillLook && !shared.brushLook && allHaveFill)
      looks.SetTargetColor(shared.fillColor, kTargetFillColor);
    else if (!shared.fillLook && shared.brushLook && allHaveStroke)
      looks.SetTargetColor(shared.brushColor, kTargetStrokeColor);
  }

  if (wasEditingMask != editingMask)
    if (P<IMultiObservable> observable = GetDatabaseServices().GetLookManagerObservable())
      observable->Broadcast(kLooksMaskEditingChangedKind, this);
}
