#include "document/contours/CNineSliceContourTransform.h"

#include <algorithm>

#include "document/contours/CBazInfoList.h"
#include "document/contours/CContour.h"
#include "document/contours/CContourList.h"
#include "document/elements/CNineSliceGuideHandle.h"

namespace {

// Knife cuts along a guide use an absolute pick distance.
constexpr double kGuideCutDistance = -1.0;

bool Contains(const std::vector<FloatPoint>& points, const FloatPoint& p) {
  return std::find(points.begin(), points.end(), p) != points.end();
}

}  // namespace

CNineSliceContourTransform::CNineSliceContourTransform(const CContourList* source,
                                                       CNineSliceGuideHandle* handle)
    : CDbNineSliceTransformBase(handle) {
  if (source) {
    const int32_t seed = source->GetRandSeed();
    resultList = NewContourList(&seed);
  }
  ComputeBorders(guides->bounds);
}

CNineSliceContourTransform::~CNineSliceContourTransform() = default;

void SetUpNineSliceTransform(CDbNineSliceTransformBase& transform, const CKpMatrix& matrix) {
  const CKpMatrix scale = transform.Decompose(matrix);
  transform.DetermineMovingEdges(scale);
  const CKpMatrix centre = transform.ComputeCentreMatrix(scale);
  transform.BuildRegionMatrices(centre);
  transform.BuildRegionRects();
  transform.CheckGuidesCrossing(scale);
}

P<CContour> CNineSliceContourTransform::CutContourByGuide(const CContour& contour,
                                                          const FloatPoint& from,
                                                          const FloatPoint& to) const {
  std::vector<P<CContour>> pieces = contour.KnifeCut(from, &to, kGuideCutDistance, 1.0);
  if (pieces.empty()) return nullptr;
  std::vector<FloatPoint> sources;
  for (const P<CBazInfoList>& node : contour.GetNodes()) sources.push_back(node->GetPoint().anchor);
  std::vector<FloatPoint> cuts;
  // The pieces follow the contour and meet at the cuts: joined again, they give the contour with
  // a point at every cut.
  P<CContour> joined = pieces.front()->Clone();
  for (size_t k = 0; k < pieces.size(); ++k) {
    const P<CContour>& piece = pieces[k];
    const FloatPoint end = piece->GetNodes().back()->GetPoint().anchor;
    if (!Contains(sources, end)) cuts.push_back(end);
    if (k == 0) continue;
    P<CContour> rest = piece->Clone();
    joined->JoinContours(rest.get());
    joined->AppendPointsFrom(rest.get());
  }
  if (contour.IsClosed()) joined->SetClosed(true, true);
  return RemoveRedundantCutPoints(*joined, cuts);
}

P<CContour> RemoveRedundantCutPoints(const CContour& contour, const std::vector<FloatPoint>& cuts) {
  const CContour::NodeVector& nodes = contour.GetNodes();
  const size_t size = nodes.size();
  P<CContour> result = NewContour(static_cast<int32_t>(size), 0);
  for (size_t i = 0; i < size; ++i) {
    const TBezierPoint& p = nodes[i]->GetPoint();
    const FloatPoint& before = nodes[(i + size - 1) % size]->GetPoint().anchor;
    const FloatPoint& after = nodes[(i + 1) % size]->GetPoint().anchor;
    const bool corner = p.pred == p.anchor && p.succ == p.anchor;
    const bool inLine = (before.y == p.anchor.y && after.y == p.anchor.y) ||
                        (before.x == p.anchor.x && after.x == p.anchor.x);
    if (corner && inLine && Contains(cuts, p.anchor)) continue;
    // Whole node copies: the kept points keep their stroke data.
    result->GetNodes().push_back(nodes[i]->Duplicate());
  }
  result->SetClosed(contour.IsClosed(), false);
  return result;
}

void CNineSliceContourTransform::CutContoursAtGuides(const CContourList& source) {
  if (!resultList || resultList->GetContourCount() > 0) return;
  const FloatRect& e = guides->bounds;
  const float top = static_cast<float>(guides->top), bottom = static_cast<float>(guides->bottom);
  const float left = static_cast<float>(guides->left), right = static_cast<float>(guides->right);
  std::vector<P<CContour>> working(source.GetContours().begin(), source.GetContours().end());
  auto cutAll = [&](const FloatPoint& from, const FloatPoint& to) {
    for (P<CContour>& contour : working) {
      P<CContour> cut = CutContourByGuide(*contour, from, to);
      if (cut && cut->GetPointCount() > 0) contour = cut;
    }
  };
  if (edges & (kNineSliceTopEdge | kNineSliceBottomEdge)) {
    cutAll({e.left, top}, {e.right, top});
    cutAll({e.left, bottom}, {e.right, bottom});
  }
  if (edges & (kNineSliceLeftEdge | kNineSliceRightEdge)) {
    cutAll({left, e.top}, {left, e.bottom});
    cutAll({right, e.top}, {right, e.bottom});
  }
  for (const P<CContour>& contour : working) resultList->AddContour(contour);
}

P<CBazInfoList> CNineSliceContourTransform::MapNodeThroughNineSlice(const CBazInfoList& node) const {
  const TBezierPoint& record = node.GetPoint();
  const TBezierPoint mapped = TransformBezierPoint(record);
  P<CBazInfoList> copy = node.Duplicate();
  // The samples travel with the anchor.
  copy->Offset(mapped.anchor.x - record.anchor.x, mapped.anchor.y - record.anchor.y, kPointPartWhole);
  copy->SetPoint(mapped);
  return copy;
}
