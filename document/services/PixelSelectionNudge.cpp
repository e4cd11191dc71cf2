#include "document/services/PixelSelectionNudge.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "base/CKpGView.h"
#include "base/CKpPointHolder.h"
#include "base/IntRect.h"
#include "document/database/CDbDatabase.h"
#include "document/images/CDbImage.h"
#include "document/images/CDbMask.h"
#include "document/services/DocumentNavigation.h"
#include "document/services/LayersPanelRows.h"
#include "document/services/RecordedDocumentMethods.h"

namespace {

IPixelNudgeServices gDefaults;
IPixelNudgeServices* gInstalled = nullptr;

constexpr int32_t kSmallStep = 1;
constexpr int32_t kShiftStep = 10;
constexpr int32_t kEditPermissionReason = 0;

// Holds the database's redraws for the life of the scope.
class StHoldRedraws {
 public:
  StHoldRedraws(IPixelNudgeServices& services, CDbDatabase* database) : services(services), database(database) {
    services.HoldRedraws(database, true);
  }
  ~StHoldRedraws() { services.HoldRedraws(database, false); }
  StHoldRedraws(const StHoldRedraws&) = delete;
  StHoldRedraws& operator=(const StHoldRedraws&) = delete;

 private:
  IPixelNudgeServices& services;
  CDbDatabase* database;
};

}  // namespace

IPixelNudgeServices& GetPixelNudgeServices() { return gInstalled ? *gInstalled : gDefaults; }
void SetPixelNudgeServices(IPixelNudgeServices* services) { gInstalled = services; }

void NudgePixelSelectionOutline(CDbImage* image, int32_t dx, int32_t dy) {
  if (!image) return;
  P<CDbMask> selection = image->GetPixelSelection();
  if (!selection || selection->IsEmpty()) return;
  // The covered pixels, not the mask's bounds, which may hold empty margins.
  const IntRect covered = selection->CalcBounds(0);
  const IntRect canvas = image->GetPixelBounds();
  if (covered.IsEmpty() || canvas.IsEmpty()) return;
  // Keep at least one covered column and one covered row over the canvas.
  const int32_t minX = canvas.left + 1 - covered.right, maxX = canvas.right - 1 - covered.left;
  const int32_t minY = canvas.top + 1 - covered.bottom, maxY = canvas.bottom - 1 - covered.top;
  if (minX > maxX || minY > maxY) return;  // the selection lies off the canvas already
  dx = std::clamp(dx, minX, maxX);
  dy = std::clamp(dy, minY, maxY);
  if (dx == 0 && dy == 0) return;
  const IntRect& bounds = selection->GetBounds();
  const IntRect target =
      IntersectIntRects(IntRect{bounds.left + dx, bounds.top + dy, bounds.right + dx, bounds.bottom + dy}, canvas);
  // The values that stay on the canvas, read from their old place into a mask at the new one.
  const IntRect source{target.left - dx, target.top - dy, target.right - dx, target.bottom - dy};
  const int32_t width = target.right - target.left;
  std::vector<uint8_t> values(static_cast<size_t>(width) * static_cast<size_t>(target.bottom - target.top));
  selection->ReadValues(source, values.data(), width);
  P<CDbMask> moved = NewDbMask(target, 0);
  moved->SetValues(target, values.data(), width);
  image->SetPixelSelection(moved.get());
}

bool NudgePixelSelection(CDbDatabase* database, CKpObject* view, int32_t direction, uint32_t flags) {
  if (direction < kNudgeLeft || direction > kNudgeDown) return false;
  IPixelNudgeServices& services = GetPixelNudgeServices();
  if (P<IArrowKeyTool> tool = DynamicPointerCast<IArrowKeyTool, CKpObject>(GetGViewServices().GetActiveTool())) {
    if (tool->TakesArrowKeys() && tool->HandleArrowKey(database, direction, flags)) return true;
  }
  // The single selected element must be the image whose pixels are being edited.
  P<CDbImage> image = GetSelectedImage(database);
  if (!image || GetBitmapEditImage(database) != image) return false;
  P<CDbMask> selection = image->GetPixelSelection();
  if (!selection || selection->IsEmpty()) return false;

  const int32_t step = (flags & kNudgeShift) ? kShiftStep : kSmallStep;
  FloatPoint delta{0, 0};
  switch (direction) {
    case kNudgeLeft: delta.x = static_cast<float>(-step); break;
    case kNudgeRight: delta.x = static_cast<float>(step); break;
    case kNudgeUp: delta.y = static_cast<float>(-step); break;
    default: delta.y = static_cast<float>(step); break;
  }
  {
    StHoldRedraws held(services, database);
    P<CKpPointHolder> holder = NewPointHolder(delta);
    const bool option = (flags & kNudgeOption) != 0;
    const bool command = (flags & kNudgeCommand) != 0;
    const bool floating = image->HasFloatingPixels();
    IRecordedDocumentMethods& methods = GetRecordedDocumentMethods();
    if (floating || option || (command && !floating)) {
      methods.MoveSelectionBy(database, holder.get(), option, true);
    } else {
      methods.MoveSelectionMaskBy(database, holder.get());
    }
    services.MarkLastUndoRecord(database);
    if (database) GetNavigationServices().AskEditPermission(database, kEditPermissionReason);
    services.RefreshView(view);
  }
  return true;
}
