#include "document/elements/ElementEditServices.h"

#include <atomic>

#include "base/CKpDict.h"
#include "base/CKpMatrix.h"
#include "base/EVekErr.h"
#include "base/IVector.h"
#include "document/database/CDbDatabase.h"
#include "document/elements/CDbElement.h"
#include "document/elements/CDbPrimitiveRect.h"
#include "document/elements/CNineSliceGuideHandle.h"
#include "document/services/DocumentPreferences.h"
#include "document/undo/CSetChildrenUndoable.h"
#include "document/undo/CUndoBuffer.h"
#include "document/undo/StCmdScope.h"

namespace {

std::atomic<IElementEditServices*> gEditServices{nullptr};

// The error context and the names of the steps the defaults record.
constexpr int32_t kEditErrorContextId = 22019;
constexpr int32_t kUntitledStepNameId = 11283;

// The pick distance the factory preferences give.
constexpr int32_t kDefaultPickDistance = 3;

}  // namespace

P<CNineSliceGuideHandle> IElementEditServices::GetNineSliceScalingGuide() { return nullptr; }
bool IElementEditServices::IsSubselectionToolActive() { return false; }
void IElementEditServices::ApplyCurrentPathAttributes(CDbElement*) {}

FloatPoint IElementEditServices::SnapPoint(const FloatPoint& point, CDbDatabase*, double) {
  return point;
}

bool IElementEditServices::HasInfoPanel() { return false; }
void IElementEditServices::ShowScale(double, double, CDbDatabase*) {}
void IElementEditServices::ShowRect(const FloatRect&, CDbDatabase*) {}
void IElementEditServices::SelectAlone(CDbDatabase*, CDbElement*) {}

void IElementEditServices::TransformSelection(CUndoBuffer* buffer, CDbElement* element,
                                              const CKpMatrix& matrix, int32_t mode) {
  if (!element) throw EBadParam();
  P<CNineSliceGuideHandle> none;
  P<CDbElement> copy = element->Clone(&matrix, mode, none);
  ReplaceInContainer(buffer, element, copy.get());
}

void IElementEditServices::SetRectSides(CUndoBuffer* buffer, CDbElement* rectangle,
                                        const FloatRect& sides) {
  P<CDbPrimitiveRect> copy = DynamicPointerCast<CDbPrimitiveRect>(
      rectangle ? rectangle->Duplicate() : nullptr);
  if (!copy) throw EBadParam();
  copy->SetRect(sides);
  ReplaceInContainer(buffer, rectangle, copy.get());
}

IElementEditServices& GetElementEditServices() {
  static IElementEditServices defaults;
  IElementEditServices* installed = gEditServices.load();
  return installed ? *installed : defaults;
}

void SetElementEditServices(IElementEditServices* services) { gEditServices.store(services); }

void ReplaceInContainer(CUndoBuffer* buffer, CDbElement* element, CDbElement* replacement) {
  auto* container = dynamic_cast<CDbElement*>(element ? element->GetLink() : nullptr);
  if (!container || !replacement) throw EBadParam();
  P<IVector> children = SnapshotChildren(container);
  if (children->Replace(element, replacement) < 0) throw EBadParam();
  P<CSetChildrenUndoable> step = CSetChildrenUndoable::Create(container, children.get());
  if (!buffer) {
    step->Do(nullptr);
    return;
  }
  StCmdScope scope(buffer, kEditErrorContextId, kUntitledStepNameId);
  RunInCmdScope(scope, [&] { scope.Do(step.get()); });
}

double PickToleranceAtZoom(double zoom) {
  const int32_t distance =
      ReadIntegerPreference(GetDocumentPreferences().get(), u"PickDistance", kDefaultPickDistance);
  return distance / zoom;
}

bool IsPointSnappingOn(bool withSmartGuideSnapping) {
  P<CKpDict> preferences = GetDocumentPreferences();
  for (const WideChar* key : {u"SnapToGrids", u"SnapToGuides", u"ShowSmartGuides"})
    if (ReadBooleanPreference(preferences.get(), key, false)) return true;
  return withSmartGuideSnapping &&
         ReadBooleanPreference(preferences.get(), u"SnapToSmartGuides", false);
}
