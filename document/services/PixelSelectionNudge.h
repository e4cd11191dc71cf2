#pragma once
// Arrow keys on the canvas while pixels are edited: the active tool may take the key (the crop
// tools move their rectangle); otherwise the pixel selection's outline, or the selected pixels,
// move by one pixel, or ten with Shift.

#include <cstdint>

#include "base/CKpObject.h"

class CDbDatabase;
class CDbImage;
class CKpPointHolder;

// Direction codes (the arrow keys' character codes 28 to 31 in this order).
inline constexpr int32_t kNudgeLeft = 1;
inline constexpr int32_t kNudgeRight = 2;
inline constexpr int32_t kNudgeUp = 3;
inline constexpr int32_t kNudgeDown = 4;

// Modifier flags of the key event.
inline constexpr uint32_t kNudgeShift = 0x04;
inline constexpr uint32_t kNudgeOption = 0x08;
inline constexpr uint32_t kNudgeCommand = 0x10;
inline constexpr uint32_t kNudgeCapsLock = 0x20;

// A tool that may use arrow keys itself.
class IArrowKeyTool : public virtual CKpObject {
 public:
  virtual bool TakesArrowKeys() = 0;
  // True when the key was used.
  virtual bool HandleArrowKey(CDbDatabase* database, int32_t direction, uint32_t flags) = 0;
};

// What the nudge needs of the tools, the selection, the script document and the canvas view (the
// database's edit permission is asked through the navigation services, DocumentNavigation.h). The
// application installs one implementation forwarding to them. The defaults act on the document
// alone: no active tool, no image selected for pixel editing, no view to refresh; the outline move
// offsets the image's pixel selection itself (see NudgePixelSelectionOutline), while the move of
// the pixels, which the script document's recorded method does, is not done by default.
class IPixelNudgeServices {
 public:
  virtual ~IPixelNudgeServices() = default;
  virtual P<IArrowKeyTool> GetActiveTool() { return nullptr; }
  // The single selected element when it is an image whose pixels the database is editing.
  virtual P<CDbImage> GetPixelEditImage(CDbDatabase* /*database*/) { return nullptr; }
  // The recorded script methods: the pixels (duplicated first with cloneFirst) or only the
  // selection outline move by the delta.
  virtual void MoveSelectionBy(CDbDatabase* /*database*/, CDbImage* /*image*/, CKpPointHolder* /*delta*/,
                               bool /*cloneFirst*/, bool /*doSubSel*/) {}
  virtual void MoveSelectionMaskBy(CDbDatabase* database, CDbImage* image, CKpPointHolder* delta);
  virtual void HoldRedraws(CDbDatabase* /*database*/, bool /*hold*/) {}
  virtual void MarkLastUndoRecord(CDbDatabase* /*database*/) {}
  virtual void RefreshView(CKpObject* /*view*/) {}
};

IPixelNudgeServices& GetPixelNudgeServices();
// Not owned. Null puts the defaults back.
void SetPixelNudgeServices(IPixelNudgeServices* services);

// True when the key was used.
bool NudgePixelSelection(CDbDatabase* database, CKpObject* view, int32_t direction, uint32_t flags);

// Offsets the image's pixel selection by whole pixels. The part pushed past the canvas edge is cut
// off (the image keeps selections within its pixels), but the outline never leaves the canvas
// entirely: the move stops where one row or column of it still overlaps, so that a key press
// cannot silently drop the whole selection. Nothing happens without a selection.
void NudgePixelSelectionOutline(CDbImage* image, int32_t dx, int32_t dy);
