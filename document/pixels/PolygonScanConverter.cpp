#include "document/pixels/PolygonScanConverter.h"

#include <algorithm>
#include <cmath>

#include "document/images/CDbMask.h"

namespace {

bool IsInside(int32_t winding, EFillRule rule) {
  return rule == EFillRule::kNonZero ? winding != 0 : (winding & 1) != 0;
}

}  // namespace

CPolygonScanConverter::CPolygonScanConverter(int32_t subsampleShift)
    : shift(std::clamp(subsampleShift, 0, kMaxAntiAliasShift)) {}

void CPolygonScanConverter::AddPolygon(const FloatPoint* points, size_t count) {
  if (points == nullptr || count < 2) return;
  for (size_t i = 0; i < count; ++i)
    if (!std::isfinite(points[i].x) || !std::isfinite(points[i].y)) return;

  for (size_t i = 0; i < count; ++i) {
    const FloatPoint& a = points[i];
    const FloatPoint& b = points[(i + 1) % count];
    if (a.y == b.y) continue;
    const bool down = a.y < b.y;
    const FloatPoint& top = down ? a : b;
    const FloatPoint& bottom = down ? b : a;
    const double slope =
        (static_cast<double>(bottom.x) - top.x) / (static_cast<double>(bottom.y) - top.y);
    edges.push_back(Edge{top.y, bottom.y, top.x, slope, down ? 1 : -1});
  }
}

void CPolygonScanConverter::FillMask(CDbMask& mask, EFillRule rule) const {
  const IntRect bounds = mask.GetBounds();
  if (bounds.IsEmpty() || edges.empty()) return;

  std::vector<const Edge*> sorted;
  sorted.reserve(edges.size());
  double minY = edges.front().topY;
  double maxY = edges.front().bottomY;
  for (const Edge& e : edges) {
    sorted.push_back(&e);
    minY = std::min(minY, e.topY);
    maxY = std::max(maxY, e.bottomY);
  }
  std::sort(sorted.begin(), sorted.end(),
            [](const Edge* a, const Edge* b) { return a->topY < b->topY; });

  // Rows the polygons can touch, inside the mask; computed in double so that huge coordinates
  // cannot overflow the row counter.
  const int32_t firstRow = static_cast<int32_t>(std::max<double>(bounds.top, std::floor(minY)));
  const int32_t endRow = static_cast<int32_t>(std::min<double>(bounds.bottom, std::ceil(maxY)));
  if (firstRow >= endRow) return;

  const int32_t left = bounds.left;
  const int32_t width = bounds.right - bounds.left;
  const int32_t samples = 1 << shift;
  const bool antiAliased = shift > 0;

  std::vector<float> covered(static_cast<size_t>(width));
  std::vector<uint8_t> values(static_cast<size_t>(width));
  std::vector<const Edge*> active;
  struct Crossing {
    double x;
    int32_t direction;
  };
  std::vector<Crossing> crossings;
  size_t nextEdge = 0;

  // Adds the span [xa, xb) of one sampled line to the row's coverage.
  auto addSpan = [&](double xa, double xb) {
    xa = std::max(xa, static_cast<double>(left));
    xb = std::min(xb, static_cast<double>(left) + width);
    if (!(xa < xb)) return;
    if (antiAliased) {
      const int32_t first = static_cast<int32_t>(std::floor(xa));
      const int32_t last = static_cast<int32_t>(std::ceil(xb)) - 1;
      for (int32_t px = first; px <= last; ++px) {
        const double share = std::min(xb, px + 1.0) - std::max(xa, static_cast<double>(px));
        if (share > 0.0) covered[static_cast<size_t>(px - left)] += static_cast<float>(share);
      }
    } else {
      // The pixels whose centres px + 0.5 lie in [xa, xb).
      const int32_t first = static_cast<int32_t>(std::ceil(xa - 0.5));
      const int32_t last = static_cast<int32_t>(std::ceil(xb - 0.5)) - 1;
      for (int32_t px = std::max(first, left); px <= last && px < left + width; ++px)
        covered[static_cast<size_t>(px - left)] = 1.0f;
    }
  };

  // Edges that end above the first row are never needed.
  while (nextEdge < sorted.size() && sorted[nextEdge]->bottomY <= firstRow) ++nextEdge;

  for (int32_t row = firstRow; row < endRow; ++row) {
    std::fill(covered.begin(), covered.end(), 0.0f);
    bool any = false;
    for (int32_t k = 0; k < samples; ++k) {
      const double y = row + (k + 0.5) / samples;
      while (nextEdge < sorted.size() && sorted[nextEdge]->topY <= y)
        active.push_back(sorted[nextEdge++]);
      // An edge covers [topY, bottomY): a vertex shared by two edges is counted once.
      std::erase_if(active, [y](const Edge* e) { return e->bottomY <= y; });
      if (active.empty()) continue;

      crossings.clear();
      for (const Edge* e : active)
        if (e->topY <= y) crossings.push_back({e->topX + (y - e->topY) * e->slope, e->direction});
      std::sort(crossings.begin(), crossings.end(),
                [](const Crossing& a, const Crossing& b) { return a.x < b.x; });

      int32_t winding = 0;
      double spanStart = 0.0;
      for (const Crossing& c : crossings) {
        const bool wasInside = IsInside(winding, rule);
        winding += rule == EFillRule::kNonZero ? c.direction : 1;
        const bool isInside = IsInside(winding, rule);
        if (!wasInside && isInside) {
          spanStart = c.x;
        } else if (wasInside && !isInside) {
          addSpan(spanStart, c.x);
          any = true;
        }
      }
    }
    if (!any) continue;

    const IntRect rowRect{left, row, left + width, row + 1};
    mask.ReadValuesFill(rowRect, values.data(), width, 0);
    for (int32_t i = 0; i < width; ++i) {
      const float share = covered[static_cast<size_t>(i)];
      if (share <= 0.0f) continue;
      const int32_t add =
          antiAliased ? static_cast<int32_t>(std::lround(share * 255.0 / samples)) : 255;
      values[static_cast<size_t>(i)] =
          static_cast<uint8_t>(std::min(255, values[static_cast<size_t>(i)] + std::min(add, 255)));
    }
    mask.SetValues(rowRect, values.data(), width);
  }
}
