#include "document/services/LayersPanelRows.h"

#include <exception>

#include "base/CKpGView.h"
#include "base/CKpPrefs.h"
#include "base/EVekErr.h"
#include "base/IVector.h"
#include "base/PrefKeys.h"
#include "document/database/CDbDatabase.h"
#include "document/elements/CDbLayer.h"
#include "document/elements/ElementServices.h"
#include "document/images/CDbImage.h"
#include "document/images/CDbMask.h"
#include "document/root/CDbRootElem.h"
#include "document/root/CPickInfo.h"
#include "document/services/CurrentDatabase.h"
#include "document/services/DocumentNavigation.h"
#include "document/services/LookLibraries.h"
#include "document/services/RecordedDocumentMethods.h"
#include "document/undo/UndoServices.h"

namespace {

ILayersPanelServices gDefaults;
ILayersPanelServices* gInstalled = nullptr;

P<IRowActionTool> ActiveRowTool() {
  return DynamicPointerCast<IRowActionTool, CKpObject>(GetGViewServices().GetActiveTool());
}

RowToolKind ActiveToolKind() {
  P<CKpObject> tool = GetGViewServices().GetActiveTool();
  if (!tool) return RowToolKind::kNone;
  auto* rowTool = dynamic_cast<IRowActionTool*>(tool.get());
  return rowTool ? rowTool->GetRowToolKind() : RowToolKind::kOther;
}

void FinishActiveToolInteraction() {
  if (P<IRowActionTool> tool = ActiveRowTool()) tool->FinishInteraction();
}

bool IsImageLoadPart(int32_t part) {
  return part == kRowThumbnail || part == kRowMaskThumbnail || part == kRowName;
}

// A script step group for the life of the scope: committed under the undo name when the scope
// ends normally, abandoned when a recorded call fails, so no group stays open.
class StStepGroup {
 public:
  StStepGroup(CDbDatabase* database, int32_t undoNameId)
      : database(database), undoNameId(undoNameId), exceptions(std::uncaught_exceptions()) {
    GetNavigationServices().BeginStepGroup(database);
  }
  ~StStepGroup() {
    if (std::uncaught_exceptions() > exceptions) GetNavigationServices().AbandonStepGroup(database);
    else GetNavigationServices().CommitStepGroup(database, undoNameId);
  }
  StStepGroup(const StStepGroup&) = delete;
  StStepGroup& operator=(const StStepGroup&) = delete;

 private:
  CDbDatabase* database;
  int32_t undoNameId;
  int exceptions;
};

// Part 6 of a layer row: the layer's content becomes the selection.
int32_t SelectLayerContent(CDbDatabase* database, CDbLayer* layer, int32_t layerIndex, int32_t state,
                           const RowModifiers& keys) {
  ILayersPanelServices& services = GetLayersPanelServices();
  IRecordedDocumentMethods& methods = GetRecordedDocumentMethods();
  P<CDbCel> cel = layer->GetCelIfAny(state);
  if (!cel) return kRowNothing;
  if (cel->IsLocked()) return kRowHandled;

  bool marking = false;
  {
    StStepGroup group(database, kSelectLayerUndoNameId);
    const bool empty = services.IsSelectionEmpty(database);
    bool selectAll = true;
    int32_t selectIndex = layerIndex;
    if (!empty && keys.shift) {
      selectAll = false;
    } else if (!empty && keys.command) {
      // Adds the layer's content to the selection, by the row's own index.
    } else {
      database->SetCurrentLayer(layer);
      selectIndex = GetFlatLayerIndex(database, layer);
      methods.SetCurrentLayerNum(database, selectIndex);
      if (keys.shift) {
        marking = true;
        selectAll = false;
      }
    }
    if (selectAll && layer->IsVisibleInState(state))
      methods.SelectAllOnLayer(database, selectIndex, keys.command, keys.command);
  }
  if (marking) {
    P<IVector> children = cel->GetChildren();
    for (int32_t i = 0, n = children ? children->Count() : 0; i < n; ++i) {
      P<CDbElement> element = DynamicPointerCast<CDbElement, CKpObject>(children->At(i));
      if (element) services.MarkRangeAnchor(element.get());
    }
  }
  if (keys.shift) {
    services.SelectRangeTo(database, cel.get());
    services.MarkRendererDirty(database);
  }
  return kRowHandled;
}

// Step 1 of an element row: Option on the thumbnail, mask thumbnail or name loads the element's
// pixels as a pixel selection. True when a command ran.
bool LoadPixelsAsSelection(CDbDatabase* database, CDbElement* element, int32_t state, const RowModifiers& keys,
                           int32_t part) {
  ILayersPanelServices& services = GetLayersPanelServices();
  const bool hasSelection = HasPixelSelection(database);
  int32_t mode = kPixelSelectReplace;
  if (hasSelection) {
    if (keys.command && keys.shift) mode = kPixelSelectIntersect;
    else if (keys.command) mode = kPixelSelectSubtract;
    else if (keys.shift) mode = kPixelSelectAdd;
  } else if (keys.command) {
    return false;  // nothing to subtract from
  }

  P<CDbMask> mask;
  if (part == kRowMaskThumbnail) {
    P<CDbElement> maskElement = element->GetMask();
    if (!maskElement) return false;
    mask = services.RenderAsMask(maskElement.get(), state, (element->GetMaskFlags() & kMaskByShape) != 0);
  } else {
    mask = services.RenderAsMask(element, state, true);
  }
  if (!mask) return false;

  if (!services.IsSelectionEmpty(database) && GetSelectedImage(database)) {
    services.SetPixelSelectionFromMask(database, mask.get(), mode, kPixelSelectionUndoNameId);
    return true;
  }
  if (auto* image = dynamic_cast<CDbImage*>(element)) {
    services.EnterPaintMode(database, image, mask.get(), kPixelSelectionUndoNameId);
    return true;
  }
  return false;
}

int32_t Unlocked(CDbElement* element) { return element->IsLocked() ? kRowNothing : kRowHandled; }

}  // namespace

// --- Defaults ---------------------------------------------------------------------------------------

P<CDbLayer> ILayersPanelServices::GetLayerAt(CDbDatabase* database, int32_t layerIndex) {
  P<CDbRootElem> root = database ? database->GetRootElem() : nullptr;
  P<IVector> layers = root ? root->GetLayers() : nullptr;
  if (!layers || layerIndex < 0 || layerIndex >= layers->Count()) return nullptr;
  return DynamicPointerCast<CDbLayer, CKpObject>(layers->At(layerIndex));
}

P<CDbElement> ILayersPanelServices::GetRowElement(CDbCel* cel, int32_t elementIndex) {
  if (!cel || elementIndex < 0 || elementIndex >= cel->GetChildCount()) return nullptr;
  return cel->GetChild(elementIndex);
}

bool ILayersPanelServices::IsSelectionEmpty(CDbDatabase* database) { return !GetSingleSelection(database); }

void ILayersPanelServices::SelectOnly(CDbDatabase* /*database*/, CDbElement* element) {
  if (element) element->Select();
}

void ILayersPanelServices::ToggleSelection(CDbDatabase* /*database*/, CDbElement* element) {
  if (!element) return;
  if (element->IsSelected()) element->Deselect();
  else element->Select();
}

P<CDbMask> ILayersPanelServices::GetPixelSelection(CDbDatabase* database) {
  P<CDbImage> image = GetBitmapEditImage(database);
  return image ? image->GetPixelSelection() : nullptr;
}

ILayersPanelServices& GetLayersPanelServices() { return gInstalled ? *gInstalled : gDefaults; }
void SetLayersPanelServices(ILayersPanelServices* services) { gInstalled = services; }

// --- Row clicks -------------------------------------------------------------------------------------

int32_t HandleLayerRowClick(CDbDatabase* database, CDbElement* rowElement, int32_t layerIndex, int32_t elementIndex,
                            const RowModifiers& keys, int32_t part) {
  if (!database || layerIndex < 0) return kRowNothing;
  IRecordedDocumentMethods& methods = GetRecordedDocumentMethods();
  const int32_t state = GetNavigationServices().GetCurrentState(database);
  auto* layer = dynamic_cast<CDbLayer*>(rowElement);
  if (!layer) return HandleElementRowClick(database, state, layerIndex, elementIndex, keys, part);

  switch (part) {
    case kRowIndent:
      if (keys.option) methods.SetAllLayersDisclosure(database, !layer->GetDisclosure());
      else methods.SetLayerDisclosure(database, layerIndex, !layer->GetDisclosure());
      return kRowNothing;
    case kRowVisibility:
      if (!keys.option) return kRowTrackVisibility;
      methods.SetLayerVisible(database, layerIndex, state, !layer->IsVisibleInState(state), true);
      return kRowNothing;
    case kRowLock: {
      if (layer->IsReadOnlyShare()) return kRowNothing;
      P<CDbCel> cel = layer->GetCelIfAny(state);
      if (!cel || !keys.option) return kRowTrackLayerLock;
      methods.SetLayerLocked(database, layerIndex, state, !cel->IsLocked(), true);
      return kRowNothing;
    }
    case kRowName:
      return SelectLayerContent(database, layer, layerIndex, state, keys);
    case kRowLayerEnd:
      return layer->GetLayerType() == kWebLayer ? kRowNothing : kRowHandled;
    case kRowLayerEndMoveHere: {
      P<CDbCel> cel = layer->GetCelIfAny(state);
      if (layer->GetLayerType() == kNormalLayer && cel && !cel->IsLocked())
        methods.MoveSelectionToLayer(database, layerIndex, keys.option);
      return kRowNothing;
    }
    default:
      return kRowNothing;
  }
}

int32_t HandleElementRowClick(CDbDatabase* database, int32_t state, int32_t layerIndex, int32_t elementIndex,
                              const RowModifiers& keys, int32_t part) {
  if (!database || layerIndex < 0 || elementIndex < 0) return kRowNothing;
  ILayersPanelServices& services = GetLayersPanelServices();
  IRecordedDocumentMethods& methods = GetRecordedDocumentMethods();
  P<CDbLayer> layer = services.GetLayerAt(database, layerIndex);
  P<CDbCel> cel = layer ? layer->GetCelIfAny(state) : nullptr;
  if (!cel) return kRowNothing;
  GetUndoServices().EndTextEditing(true);
  P<CDbElement> element = services.GetRowElement(cel.get(), elementIndex);
  if (!element) return kRowNothing;

  if (keys.option && IsImageLoadPart(part) && !dynamic_cast<CDbLayer*>(element.get()) &&
      LoadPixelsAsSelection(database, element.get(), state, keys, part))
    return kRowNothing;

  if ((cel->IsLocked() || element->IsLocked()) && part != kRowVisibility && part != kRowLock) return kRowNothing;

  switch (part) {
    case kRowIndent:
      if (!element->IsLocked()) SelectElementFromPanel(database, element.get());
      return Unlocked(element.get());
    case kRowVisibility:
      if (!keys.option) return kRowTrackVisibility;
      methods.SetElementVisible(database, -1, layerIndex, -1, !element->IsVisible());
      return kRowNothing;
    case kRowLock:
      if (element->IsReadOnlyShare()) return kRowNothing;
      if (!keys.option) return kRowTrackElementLock;
      methods.SetElementLocked(database, -1, -1, -1, !element->IsLocked(), true, true);
      return kRowNothing;
    case kRowThumbnail:
      SelectElementWithModifiers(database, element.get(), keys.shift, keys.command);
      return Unlocked(element.get());
    case kRowMaskLink: {
      P<CDbElement> selected = GetSelectedMaskedElement(database);
      if (selected != element && selected != element->GetMask()) services.SelectOnly(database, element.get());
      ToggleSelectedMaskLink(database);
      return kRowNothing;
    }
    case kRowMaskThumbnail:
      if (keys.shift) SelectElementWithModifiers(database, element.get(), true, keys.command);
      else EditElementMask(database, true, element.get());
      return Unlocked(element.get());
    case kRowName:
      if (P<IRowActionTool> tool = ActiveRowTool()) tool->ForgetRememberedElement();
      SelectElementWithModifiers(database, element.get(), keys.shift, keys.command);
      return Unlocked(element.get());
    default:
      return kRowNothing;
  }
}

int32_t GetLayersListCursor(CDbDatabase* database, CDbElement* rowElement, const RowModifiers& keys, int32_t part) {
  if (dynamic_cast<CDbLayer*>(rowElement)) return kCursorArrow;
  if (!keys.option || !IsImageLoadPart(part)) return kCursorArrow;
  const bool rowImageNotEdited =
      dynamic_cast<CDbImage*>(rowElement) && !GetBitmapEditImage(database);
  if (!GetSelectedImage(database) && !rowImageNotEdited) return kCursorArrow;
  const bool hasSelection = HasPixelSelection(database);
  if (keys.command) {
    if (!hasSelection) return kCursorSelectReplace;
    return keys.shift ? kCursorSelectIntersect : kCursorSelectSubtract;
  }
  return keys.shift && hasSelection ? kCursorSelectAdd : kCursorSelectReplace;
}

// --- Selection ----------------------------------------------------------------------------------------

void SelectElementFromPanel(CDbDatabase* database, CDbElement* element) {
  if (!database || !element) return;
  ILayersPanelServices& services = GetLayersPanelServices();
  INavigationServices& navigation = GetNavigationServices();
  P<CDbImage> edited = GetBitmapEditImage(database);

  auto* image = dynamic_cast<CDbImage*>(element);
  if (!image) {
    if (edited) navigation.ExitPaintMode(database);
    services.RefreshCurrentView();
    FinishActiveToolInteraction();
    services.SelectOnly(database, element);
    return;
  }

  bool editPixels = false;
  switch (ActiveToolKind()) {
    case RowToolKind::kNone:
    case RowToolKind::kBitmap: editPixels = true; break;
    case RowToolKind::kPointer:
    case RowToolKind::kSubselection: editPixels = HasPixelSelection(database); break;
    case RowToolKind::kOther: editPixels = false; break;
  }
  const bool editingThis = edited.get() == image;
  if (editPixels) {
    if (editingThis) return;  // already being edited: kept as it is
    P<CDbMask> carried = edited ? edited->GetPixelSelection() : nullptr;
    services.EnterPaintMode(database, image, carried.get(), kEditBitmapUndoNameId);
    services.RefreshCurrentView();
    return;
  }
  FinishActiveToolInteraction();
  if (edited) navigation.ExitPaintMode(database);
  if (!editingThis) services.SelectOnly(database, element);
}

void SelectElementWithModifiers(CDbDatabase* database, CDbElement* element, bool shift, bool command) {
  if (!database || !element || element->IsLocked()) return;
  ILayersPanelServices& services = GetLayersPanelServices();
  if (!shift && !command) {
    if (!element->IsSelected()) SelectElementFromPanel(database, element);
    return;
  }
  if (services.IsEditingMask(database)) FinishActiveToolInteraction();
  P<CDbImage> edited = GetBitmapEditImage(database);
  if (edited && edited.get() != element) GetNavigationServices().ExitPaintMode(database);
  if (shift) services.SelectRangeTo(database, element);
  else services.ToggleSelection(database, element);
  services.MarkRendererDirty(database);
}

P<CDbImage> GetSelectedImage(CDbDatabase* database) {
  if (!database) return nullptr;
  return DynamicPointerCast<CDbImage, CDbElement>(GetLayersPanelServices().GetSingleSelection(database));
}

P<CDbImage> GetBitmapEditImage(CDbDatabase* database) {
  if (!database) return nullptr;
  P<CPickInfo> pick = GetElementServices().GetBitmapEditPick(database);
  return pick ? DynamicPointerCast<CDbImage, CDbElement>(pick->GetElement()) : nullptr;
}

bool HasPixelSelection(CDbDatabase* database) {
  if (!GetBitmapEditImage(database)) return false;
  P<CDbMask> selection = GetLayersPanelServices().GetPixelSelection(database);
  return selection && !selection->IsEmpty();
}

P<CDbElement> GetSelectedMaskedElement(CDbDatabase* database) {
  if (!database) return nullptr;
  P<CDbElement> element = GetLayersPanelServices().GetSingleSelection(database);
  return element && element->GetMask() ? element : nullptr;
}

bool IsSelectedMaskShowingAttrs(CDbDatabase* database) {
  P<CDbElement> element = GetSelectedMaskedElement(database);
  constexpr uint8_t kBoth = kMaskByShape | kMaskShowsAttributes;
  return element && (element->GetMaskFlags() & kBoth) == kBoth;
}

bool IsFrontMaskShowingAttrs() { return IsSelectedMaskShowingAttrs(GetCurrentDocumentDatabase().get()); }

// --- Masks --------------------------------------------------------------------------------------------

void EditElementMask(CDbDatabase* database, bool edit, CDbElement* element) {
  P<CDbElement> target = element ? P<CDbElement>(element) : GetSelectedMaskedElement(database);
  if (!target) throw EBadSelection();
  if (!edit || !target->GetMask()) return;
  ILayersPanelServices& services = GetLayersPanelServices();
  P<CDbMask> selection = HasPixelSelection(database) ? services.GetPixelSelection(database) : nullptr;
  services.AddElementMask(database, target.get(), selection.get(), kAddMaskUndoNameId);
  const uint32_t fill = gPrefs ? gPrefs->GetColor(prefkey::FillMaskDefaultColor.get()) : 0xFFFFFFFF;
  const uint32_t brush = gPrefs ? gPrefs->GetColor(prefkey::BrushMaskDefaultColor.get()) : 0x000000FF;
  ILookServices& looks = GetLookServices();
  looks.SetTargetColor(TargetColor{fill, kFillWell, 0}, false);
  looks.SetTargetColor(TargetColor{brush, kBrushWell, 0}, false);
}

void ToggleSelectedMaskLink(CDbDatabase* database) {
  P<CDbElement> element = GetSelectedMaskedElement(database);
  if (!element) throw EBadSelection();
  GetRecordedDocumentMethods().LinkElementMask(database, (element->GetMaskFlags() & kMaskLinked) == 0);
}

void ToggleSelectedMaskEnabled(CDbDatabase* database) {
  P<CDbElement> element = GetSelectedMaskedElement(database);
  if (!element) throw EBadSelection();
  GetRecordedDocumentMethods().EnableElementMask(database, (element->GetMaskFlags() & kMaskEnabled) == 0);
}
