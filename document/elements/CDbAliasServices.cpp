#include "document/elements/CDbAliasServices.h"

#include <atomic>
#include <cmath>

#include "base/CKpString.h"
#include "base/EVekErr.h"
#include "document/database/CDbDatabase.h"
#include "document/elements/CDbAlias.h"
#include "document/elements/CToolMouseRecord.h"
#include "document/elements/ElementEditServices.h"
#include "document/symbols/CDbMaster.h"
#include "document/undo/CUndoBuffer.h"

namespace {

std::atomic<ISymbolInstanceServices*> gInstanceServices{nullptr};

// The native format version from which documents carry their instances' rendered frames.
constexpr int32_t kStoredFramesVersion = 10;

}  // namespace

bool ISymbolInstanceServices::IsWidgetInstance(const CDbAlias& instance) {
  P<CDbMaster> symbol = instance.GetWidgetSource();
  if (!symbol) symbol = instance.GetMaster();
  if (!symbol) return false;
  P<CKpString> data = symbol->GetWidgetData();
  return data && data->GetLength() > 0;
}

bool ISymbolInstanceServices::HitsHandle(double zoom, const FloatPoint& handle,
                                         const FloatPoint& mouse) {
  if (!(zoom > 0.0)) return false;
  const double tolerance = PickToleranceAtZoom(zoom);
  return std::fabs(static_cast<double>(handle.x) - mouse.x) <= tolerance &&
         std::fabs(static_cast<double>(handle.y) - mouse.y) <= tolerance;
}

bool ISymbolInstanceServices::IsOverWebObjectHandle(CDbElement& web, double zoom,
                                                    const CToolMouseRecord& mouse, bool) {
  return web.HitsEditArea(zoom, mouse);
}

void ISymbolInstanceServices::RecordMotionPathEdit(CUndoBuffer* buffer, CDbAlias& instance,
                                                   const FloatPoint* moveBy,
                                                   const FloatPoint* offset) {
  P<CDbAlias> copy = DynamicPointerCast<CDbAlias>(instance.Duplicate());
  if (!copy) throw EInternalError();
  if (moveBy) copy->Offset(moveBy->x, moveBy->y, 0);
  if (offset) {
    int32_t frames = 1, rotation = 0;
    double scale = 100.0;
    uint8_t startOpacity = 255, endOpacity = 255;
    copy->GetAnimationSettings(&frames, nullptr, &rotation, &scale, &startOpacity, &endOpacity);
    copy->SetAnimationSettings(frames, offset, rotation, scale, startOpacity, endOpacity);
  }
  ReplaceInContainer(buffer, &instance, copy.get());
}

void ISymbolInstanceServices::SetCurrentFrame(CUndoBuffer* buffer, int32_t state) {
  if (!buffer) return;
  if (P<CDbDatabase> database = buffer->GetDatabase()) database->SetCurrentState(state);
}

ISymbolInstanceServices& GetSymbolInstanceServices() {
  static ISymbolInstanceServices defaults;
  ISymbolInstanceServices* installed = gInstanceServices.load();
  return installed ? *installed : defaults;
}

void SetSymbolInstanceServices(ISymbolInstanceServices* services) {
  gInstanceServices.store(services);
}

bool ShouldRenderInstanceFrames(const CDbAlias* instance) {
  if (!instance) return true;
  const int32_t version = GetSymbolInstanceServices().GetReadingDocumentVersion();
  if (version < kStoredFramesVersion) return true;
  return instance->GetKind() == kSymbolAnimation || instance->GetFinalFrameCount() == 0;
}
