#pragma once
// Arrow keys on the canvas while pixels are edited: the active tool may take the key (the crop
// tools move their rectangle); otherwise the pixel selection's outline, or the selected pixels,
// move by one pixel, or ten with Shift.

#include <cstdint>

#include "base/CKpObject.h"

class CDbDatabase;
class CDbImage;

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

// What the nudge needs of the database's redraws and undo records and of the canvas view. The
// active tool is the tool manager's (the view services, CKpGView.h); the selected image and the
// image being edited are the layers panel helpers' (GetSelectedImage, GetBitmapEditImage,
// LayersPanelRows.h); the moves are the script document's recorded methods
// (RecordedDocumentMethods.h); the edit permission is asked through the navigation services
// (DocumentNavigation.h). The application installs one implementation; the defaults hold nothing
// back, mark nothing and have no view to refresh.
class IPixelNudgeServices {
 public:
  virtual ~IPixelNudgeServices() = default;
  virtual void HoldRedraws(CDbDatabase* /*database*/, bool /*hold*/) {}
  virtual void MarkLastUndoRecord(CDbDatabase* /*database*/) {}
  virtual void RefreshView(CKpObject* /*view*/) {}
};

IPixelNudgeServices& GetPixelNudgeServices();
// Not owned. Null puts the defaults back.
void SetPixelNudgeServices(IPixelNudgeServices* services);

// True when the key was used.
bool NudgePixelSelection(CDbDatabase* database, CKpObject* view, int32_t direction, uint32_t flags);

// Offsets the image's pixel selection by whole pixels, as the recorded outline move does it. The part pushed past the canvas edge is cut
// off (the image keeps selections within its pixels), but the outline never leaves the canvas
// entirely: the move stops where one row or column of it still overlaps, so that a key press
// cannot silently drop the whole selection. Nothing happens without a selection.
void NudgePixelSelectionOutline(CDbImage* image, int32_t dx, int32_t dy);
