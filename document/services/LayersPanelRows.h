#pragma once
// What a click on a row of the layers panel does, and the cursor shown over a row. The panel
// draws the list, hit-tests the parts of a row and tracks drags; it calls in here with the row's
// layer index, element index, modifier keys and the part hit, and acts on the answer. The mask
// services also serve the document commands, the selection tool and the colour controls.
//
// Changes go through the script document's recorded methods (RecordedDocumentMethods.h, and the
// navigation services of DocumentNavigation.h for the current state, step groups and leaving
// bitmap editing), so each is a history step; the flattened layer order is the navigation's too.
// The active tool is the tool manager's (IRowActionTool below). Selection changes that the history
// does not record, and everything else the panel needs of the selection and bitmap editing, go
// through ILayersPanelServices.

#include <cstdint>

#include "base/CKpObject.h"
#include "document/elements/CDbElement.h"

class CDbCel;
class CDbDatabase;
class CDbImage;
class CDbLayer;
class CDbMask;

// Row parts, as the list's hit test reports them.
inline constexpr int32_t kRowIndent = 0;            // left of the thumbnail; a layer's disclosure triangle
inline constexpr int32_t kRowVisibility = 1;        // the first 18 pixels
inline constexpr int32_t kRowLock = 2;              // pixels 18 to 35
inline constexpr int32_t kRowThumbnail = 3;
inline constexpr int32_t kRowMaskLink = 4;
inline constexpr int32_t kRowMaskThumbnail = 5;
inline constexpr int32_t kRowName = 6;
inline constexpr int32_t kRowLayerEnd = 7;          // the last 16 pixels of a layer row ...
inline constexpr int32_t kRowLayerEndMoveHere = 8;  // ... where the selection may move to the layer

// Answers to the list.
inline constexpr int32_t kRowNothing = 0;
inline constexpr int32_t kRowHandled = 1;           // the list refreshes its row selection
inline constexpr int32_t kRowTrackVisibility = 2;   // the list tracks a drag down the eye column
inline constexpr int32_t kRowTrackLayerLock = 3;
inline constexpr int32_t kRowTrackElementLock = 4;

// Pixel-selection combine modes.
inline constexpr int32_t kPixelSelectReplace = 0;
inline constexpr int32_t kPixelSelectAdd = 1;
inline constexpr int32_t kPixelSelectSubtract = 2;
inline constexpr int32_t kPixelSelectIntersect = 3;

// Cursors: the ordinary one and those of the four combine modes.
inline constexpr int32_t kCursorArrow = 10000;
inline constexpr int32_t kCursorSelectReplace = 10178;
inline constexpr int32_t kCursorSelectAdd = 10179;
inline constexpr int32_t kCursorSelectSubtract = 10180;
inline constexpr int32_t kCursorSelectIntersect = 10181;

// Undo names.
inline constexpr int32_t kAddMaskUndoNameId = 11229;
inline constexpr int32_t kEditBitmapUndoNameId = 12553;
inline constexpr int32_t kSelectLayerUndoNameId = 12569;
inline constexpr int32_t kPixelSelectionUndoNameId = 12577;

struct RowModifiers {
  bool option = false;
  bool shift = false;
  bool command = false;
};

// The tool that is active, as the row clicks tell tools apart.
enum class RowToolKind { kNone, kBitmap, kPointer, kSubselection, kOther };

// The tool manager's active tool (the view services, CKpGView.h) as the row actions ask it; the
// tools implement it. An active tool that does not counts as one of the other tools, with no
// interaction to finish and no element to forget; no active tool at all is kNone.
class IRowActionTool : public virtual CKpObject {
 public:
  // kBitmap, kPointer, kSubselection or kOther.
  virtual RowToolKind GetRowToolKind() = 0;
  // Ends the interaction in progress.
  virtual void FinishInteraction() {}
  // Pixel-selection tools forget the element they remember.
  virtual void ForgetRememberedElement() {}
};

// What the row actions need of the selection, bitmap editing and the layer rows. The owners
// install one implementation; the defaults answer as a document without those owners: a row's
// layer is the root's layer at its index, a row's element the cel's child at its index, selection
// changes are made on the elements' own flags, and the bitmap commands do nothing. Which image is being edited is the element services' bitmap edit pick
// (ElementServices.h); content of a master page (read-only share) is never unlocked here.
class ILayersPanelServices {
 public:
  virtual ~ILayersPanelServices() = default;

  // The layer of a row's layer index.
  virtual P<CDbLayer> GetLayerAt(CDbDatabase* database, int32_t layerIndex);
  // The element shown at the index under a layer (the list model's order).
  virtual P<CDbElement> GetRowElement(CDbCel* cel, int32_t elementIndex);

  // Selection (kind 2).
  virtual bool IsSelectionEmpty(CDbDatabase* database);
  // The element of the single pick, its flagged levels skipped; null unless exactly one.
  virtual P<CDbElement> GetSingleSelection(CDbDatabase* /*database*/) { return nullptr; }
  virtual void SelectOnly(CDbDatabase* database, CDbElement* element);
  virtual void ToggleSelection(CDbDatabase* database, CDbElement* element);
  virtual void SelectRangeTo(CDbDatabase* /*database*/, CDbElement* /*element*/) {}
  virtual void MarkRangeAnchor(CDbElement* /*element*/) {}
  virtual void MarkRendererDirty(CDbDatabase* /*database*/) {}
  virtual void RefreshCurrentView() {}

  // Bitmap editing (the image being edited is the element services' bitmap edit pick).
  virtual bool IsEditingMask(CDbDatabase* /*database*/) { return false; }
  // The pixel selection of the image being edited.
  virtual P<CDbMask> GetPixelSelection(CDbDatabase* database);
  virtual void EnterPaintMode(CDbDatabase* /*database*/, CDbImage* /*image*/, CDbMask* /*selection*/,
                              int32_t /*undoNameId*/) {}
  // The element's rendering for the state as a mask (through its alpha, or its luminance).
  virtual P<CDbMask> RenderAsMask(CDbElement* /*element*/, int32_t /*state*/, bool /*throughAlpha*/) { return nullptr; }
  virtual void SetPixelSelectionFromMask(CDbDatabase* /*database*/, CDbMask* /*mask*/, int32_t /*mode*/,
                                         int32_t /*undoNameId*/) {}
  virtual void AddElementMask(CDbDatabase* /*database*/, CDbElement* /*element*/, CDbMask* /*selection*/,
                              int32_t /*undoNameId*/) {}
};

ILayersPanelServices& GetLayersPanelServices();
// Not owned. Null puts the defaults back.
void SetLayersPanelServices(ILayersPanelServices* services);

int32_t HandleLayerRowClick(CDbDatabase* database, CDbElement* rowElement, int32_t layerIndex, int32_t elementIndex,
                            const RowModifiers& keys, int32_t part);
int32_t HandleElementRowClick(CDbDatabase* database, int32_t state, int32_t layerIndex, int32_t elementIndex,
                              const RowModifiers& keys, int32_t part);
int32_t GetLayersListCursor(CDbDatabase* database, CDbElement* rowElement, const RowModifiers& keys, int32_t part);

void SelectElementFromPanel(CDbDatabase* database, CDbElement* element);
void SelectElementWithModifiers(CDbDatabase* database, CDbElement* element, bool shift, bool command);

// The single selected element when it is an image, else null.
P<CDbImage> GetSelectedImage(CDbDatabase* database);
// The image whose pixels the database is editing (its bitmap edit pick), else null.
P<CDbImage> GetBitmapEditImage(CDbDatabase* database);
// Pixels are being edited and a pixel selection exists.
bool HasPixelSelection(CDbDatabase* database);
// The single selected element when it has a mask, else null.
P<CDbElement> GetSelectedMaskedElement(CDbDatabase* database);
// That element's mask works through alpha and shows its own path attributes.
bool IsSelectedMaskShowingAttrs(CDbDatabase* database);
// The same for the front document's current database.
bool IsFrontMaskShowingAttrs();

// The element (or the selected masked element) must exist, else EBadSelection. With `edit` and
// a mask on it, the mask is edited with the current pixel selection and the colour wells take the
// mask default colours.
void EditElementMask(CDbDatabase* database, bool edit, CDbElement* element);
// Link or unlink, enable or disable the selected element's mask; EBadSelection without one.
void ToggleSelectedMaskLink(CDbDatabase* database);
void ToggleSelectedMaskEnabled(CDbDatabase* database);
