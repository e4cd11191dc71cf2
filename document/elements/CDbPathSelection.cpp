// Partial selections of a path: its selected points deleted or dragged in a copy, and the
// feedback a path draws of itself.

#include "base/CKpMatrix.h"
#include "document/contours/CBazInfoList.h"
#include "document/contours/CContour.h"
#include "document/elements/CDbPath.h"
#include "document/elements/ElementPreferences.h"
#include "document/services/CFeedbackContext.h"

namespace {

bool IsPointSelected(const CBazInfoList& node) {
  return (node.GetPoint().flags & kPointSelected) != 0;
}

int32_t SelectedCount(const CContour& contour) {
  int32_t count = 0;
  for (const P<CBazInfoList>& node : contour.GetNodes()) count += IsPointSelected(*node) ? 1 : 0;
  return count;
}

// Colours of the path's own feedback.
constexpr uint32_t kAlertFeedbackColor = 0x0000E0FF;  // opaque (224, 0, 0)
constexpr uint32_t kBlackFeedbackColor = 0x000000FF;

// The AddEditFeedback flags of the feedback kinds.
constexpr uint32_t kPointsOnly = kEditFeedbackNoSegments;

}  // namespace

P<CDbElement> CDbPath::TakeSubselection(CPickInfo*, bool skip, uint32_t) {
  if (skip) return nullptr;
  int32_t total = 0;
  int32_t selected = 0;
  for (const P<CContour>& contour : GetContours()) {
    total += contour->GetPointCount();
    selected += SelectedCount(*contour);
  }
  if (selected == 0 || selected == total) return nullptr;

  P<CDbPath> copy = DynamicPointerCast<CDbPath>(Duplicate());
  if (!copy) return nullptr;
  for (int32_t i = 0; i < copy->GetContourCount();) {
    const P<CContour> contour = copy->GetContour(i);
    if (contour->GetPointCount() > 0 && SelectedCount(*contour) == contour->GetPointCount())
      copy->RemoveContourAt(i);
    else
      ++i;
  }
  if (copy->GetContourCount() == 0) return nullptr;
  for (const P<CContour>& contour : copy->GetContours()) {
    for (int32_t p = 0; p < contour->GetPointCount() && contour->GetPointCount() > 1;) {
      if (IsPointSelected(*contour->GetNode(p)))
        contour->RemovePoints(p, 1, true, copy.get(), nullptr);
      else
        ++p;
    }
  }
  return copy;
}

P<CDbElement> CDbPath::CloneOffset(CPickInfo* pick, bool consider, const FloatPoint& delta,
                                   bool keep, FloatRect& out, int32_t flags) {
  ResetCache();
  if (!HasPartialSubselection(pick, consider))
    return CDbElement::CloneOffset(pick, consider, delta, keep, out, flags);
  out = FloatRect::EmptyBounds();
  P<CDbPath> copy = DynamicPointerCast<CDbPath>(Duplicate());
  if (!copy) return nullptr;
  auto moved = [&delta](const FloatPoint& p) {
    return FloatPoint{static_cast<float>(static_cast<double>(p.x) + delta.x),
                      static_cast<float>(static_cast<double>(p.y) + delta.y)};
  };
  for (const P<CContour>& contour : copy->GetContours()) {
    for (int32_t p = 0; p < contour->GetPointCount(); ++p) {
      if (!IsPointSelected(*contour->GetNode(p))) continue;
      TBezierPoint record;
      contour->GetPoints(p, 1, &record);
      record.pred = moved(record.pred);
      record.anchor = moved(record.anchor);
      record.succ = moved(record.succ);
      contour->SetPoints(p, 1, &record, copy.get(), nullptr);
    }
  }
  return copy;
}

void CDbPath::DrawOwnFeedback(CFeedbackContext& context, int32_t kind, int32_t, bool maskFeedback) {
  if (kind == 4) return;
  uint32_t flags = kEditFeedbackPlainPoints;
  uint32_t color = GetHighlightColor();
  switch (kind) {
    case 1:
    case 9:
      flags = 0;
      break;
    case 2:
      flags = kPointsOnly;
      break;
    case 5:
      color = kAlertFeedbackColor;
      break;
    case 8:
      flags = kEditFeedbackNoMarks;
      break;
    case 10:
      flags = 0;
      color = kBlackFeedbackColor;
      break;
    default:
      break;
  }
  if (maskFeedback) color = ReadElementColorPreference(u"MaskBarberColor", GetHighlightColor());
  const bool solidPoints = ReadElementBoolPreference(u"ShowSolidPoints", false);
  // One area notice for the whole picture.
  context.SuspendNotification();
  try {
    for (const P<CContour>& contour : GetContours())
      contour->AddEditFeedback(context, 0, contour->GetPointCount(), flags, color, nullptr,
                               kMoveAllPoints, kPointPartWhole, false, solidPoints);
  } catch (...) {
    context.ResumeNotification();
    throw;
  }
  context.ResumeNotification();
}
