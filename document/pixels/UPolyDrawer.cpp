// The even-odd and non-zero polygon drawers.

#include "document/pixels/UPolyDrawer.h"

#include <algorithm>
#include <cmath>

#include "base/Rounding.h"
#include "document/contours/PolyDrawerSetup.h"
#include "document/images/CDbMask.h"
#include "document/pixels/PixelProcessors.h"

namespace {

constexpr int32_t kMaxShift = 5;

// Each drawer kind reads the level once and keeps it.
int32_t EvenOddDrawerLevel() {
  static const int32_t level = ReadAntiAliasFillLevel();
  return level;
}
int32_t NonZeroDrawerLevel() {
  static const int32_t level = ReadAntiAliasFillLevel();
  return level;
}

// Coverage one sub-scanline adds to a wholly covered pixel.
int32_t FullValue(int32_t shift, int32_t counter) {
  if (shift == 0) return 255;
  const int32_t full = 256 >> shift;
  return counter == 0 ? full - 1 : full;
}

// k of the N sub-columns: k x 256 / N / N rounded down. Shifting 256 right by s twice lost the
// whole value at s = 5, leaving edges without smoothing.
int32_t PartialValue(int32_t shift, int64_t k) {
  return static_cast<int32_t>((k << (8 - shift)) >> shift);
}

int64_t FloorDiv(int64_t a, int32_t shift) { return a >> shift; }  // arithmetic: floors

// A sub-column position, kept well inside 64 bits for outlines far off the mask.
int64_t RoundToSubColumn(double x) {
  return static_cast<int64_t>(RoundHalfAwayFromZero(std::clamp(x, -0x1p40, 0x1p40)));
}

bool AllFinite(const FloatPoint* points, size_t count) {
  return std::all_of(points, points + count,
                     [](const FloatPoint& p) { return std::isfinite(p.x) && std::isfinite(p.y); });
}

// Coverage adds up to at most 255. Two spans of the non-zero drawer that meet inside one pixel
// both add their partial values on every sub-scanline, the first included, so a pixel they cover
// together reaches 256; wrapping round would leave a hole along the seam.
void AddTo(uint8_t* row, int64_t column, int32_t value) {
  row[column] = static_cast<uint8_t>(std::min(row[column] + value, 255));
}

class DrawAAPointList final : public TReadWriteProcessor<uint8_t> {
 public:
  DrawAAPointList(const std::vector<FloatPoint>& points, const int32_t* order, int32_t shift)
      : points(points), order(order), shift(shift) {}

  bool Process(const IntRect& part, uint8_t* values, int32_t rowBytes) override {
    const auto n = static_cast<int32_t>(points.size());
    if (n == 0 || part.IsEmpty()) return true;
    const int32_t steps = 1 << shift;
    const int64_t x0 = static_cast<int64_t>(part.left) << shift;
    const int64_t x1 = static_cast<int64_t>(part.right) << shift;
    const double top = points[order[0]].y;
    const double bottom = points[order[n - 1]].y;
    const double firstRow = std::max(std::floor(top), static_cast<double>(part.top));
    const double endRow = std::min(std::ceil(bottom), static_cast<double>(part.bottom));
    if (!(firstRow < endRow)) return true;
    const double half = 0.5 / steps;
    active.resize(static_cast<size_t>(n));
    int32_t activeCount = 0;
    int32_t next = 0;
    int32_t counter = 0;
    const auto sublines = static_cast<int64_t>(endRow - firstRow) << shift;
    for (int64_t i = 0; i < sublines; ++i) {
      const double y = firstRow + static_cast<double>(i) / steps;
      const double sample = y + half;
      while (next < n && points[order[next]].y <= sample) {
        const int32_t v = order[next++];
        // The edge arriving at v (numbered by its previous vertex) and the edge leaving v.
        for (const int32_t edge : {v == 0 ? n - 1 : v - 1, v}) {
          const int32_t other = edge == v ? (v + 1 == n ? 0 : v + 1) : edge;
          const double otherY = points[other].y;
          if (otherY <= y - half)
            activeCount = RemoveActiveEdge(edge, active.data(), activeCount);
          else if (otherY > sample)
            activeCount = AddActiveEdge(edge, sample, active.data(), activeCount, points.data(), n,
                                        steps);
        }
      }
      // Nearly sorted from the previous sub-scanline: insertion sort is linear then.
      for (int32_t a = 1; a < activeCount; ++a)
        for (int32_t b = a; b > 0 && active[b].x < active[b - 1].x; --b)
          std::swap(active[b], active[b - 1]);
      uint8_t* row = values + (static_cast<int64_t>(std::floor(y)) - part.top) * rowBytes;
      const int32_t full = FullValue(shift, counter);
      for (int32_t e = 0; e + 1 < activeCount; e += 2) {
        const auto sa = RoundToSubColumn(active[e].x * steps);
        const auto sb = RoundToSubColumn(active[e + 1].x * steps);
        active[e].x += active[e].step;
        active[e + 1].x += active[e + 1].step;
        const int64_t a = std::max(sa, x0);
        const int64_t b = std::min(sb, x1);
        if (a < x1 && a <= b) AddSpan(row, a, b, part.left, full, counter);
      }
      counter = (counter + 1) & (steps - 1);
    }
    return true;
  }

 private:
  int32_t Partial(int64_t k, int32_t full, int32_t counter) const {
    int32_t value = PartialValue(shift, k);
    if (counter == 0 && value != 0) --value;
    return std::min(value, full);
  }

  void AddSpan(uint8_t* row, int64_t a, int64_t b, int32_t left, int32_t full, int32_t counter) {
    const int32_t steps = 1 << shift;
    const int64_t pa = FloorDiv(a, shift);
    const int64_t pb = FloorDiv(b, shift);
    if (pa == pb) {
      AddTo(row, pa - left, Partial(b - a, full, counter));
      return;
    }
    const int64_t intoFirst = a - (pa << shift);
    AddTo(row, pa - left, intoFirst == 0 ? full : Partial(steps - intoFirst, full, counter));
    for (int64_t p = pa + 1; p < pb; ++p) AddTo(row, p - left, full);
    const int64_t intoLast = b - (pb << shift);
    if (intoLast != 0) AddTo(row, pb - left, Partial(intoLast, full, counter));
  }

  const std::vector<FloatPoint>& points;
  const int32_t* order;
  int32_t shift;
  std::vector<ActiveEdge> active;
};

struct TActiveEdge2 {
  float x;
  float dxdy;
  float bottomY;
  int16_t direction;
};

class DrawAAPointList2 final : public TReadWriteProcessor<uint8_t> {
 public:
  DrawAAPointList2(const std::vector<UPolyDrawer2::TPolyEdge2>& edges, int32_t shift)
      : edges(edges), shift(shift) {
    active.reserve(edges.size());
  }

  bool Process(const IntRect& part, uint8_t* values, int32_t rowBytes) override {
    const int32_t steps = 1 << shift;
    const int64_t x0 = static_cast<int64_t>(part.left) << shift;
    const int64_t x1 = static_cast<int64_t>(part.right) << shift;
    size_t next = 0;
    active.clear();
    int32_t counter = 0;
    uint8_t* row = values;
    const int64_t first = static_cast<int64_t>(part.top) << shift;
    const int64_t end = static_cast<int64_t>(part.bottom) << shift;
    for (int64_t k = first; k < end; ++k) {
      const float y = static_cast<float>(k) + 0.5f;
      std::erase_if(active, [y](const TActiveEdge2& e) { return e.bottomY <= y; });
      for (; next < edges.size() && edges[next].topY <= y; ++next) {
        const UPolyDrawer2::TPolyEdge2& e = edges[next];
        if (e.bottomY <= y) continue;
        const float dxdy = (e.bottomX - e.topX) / (e.bottomY - e.topY);
        active.push_back({e.topX + (y - e.topY) * dxdy, dxdy, e.bottomY, e.direction});
      }
      if (active.empty() && next == edges.size()) break;
      for (size_t a = 1; a < active.size(); ++a)
        for (size_t b = a; b > 0 && active[b].x < active[b - 1].x; --b)
          std::swap(active[b], active[b - 1]);

      const int32_t full = FullValue(shift, counter);
      for (size_t i = 0; i < active.size();) {
        int32_t winding = active[i].direction;
        size_t j = i + 1;
        while (j < active.size() && (winding += active[j].direction) != 0) ++j;
        if (j >= active.size()) break;  // unbalanced: nothing closes the span
        const auto xa = RoundToSubColumn(active[i].x);
        const auto xb = RoundToSubColumn(active[j].x);
        const int64_t a = std::max(xa, x0);
        const int64_t b = std::max(a, std::min(xb, x1));
        const int64_t pa = FloorDiv(a, shift);
        const int64_t pb = FloorDiv(b, shift);
        if (pa < pb) {
          const int64_t intoFirst = a - (pa << shift);
          AddTo(row, pa - part.left,
                intoFirst == 0 ? full : PartialValue(shift, steps - intoFirst));
          for (int64_t p = pa + 1; p < pb; ++p) AddTo(row, p - part.left, full);
          const int64_t intoLast = b - (pb << shift);
          if (intoLast != 0) AddTo(row, pb - part.left, PartialValue(shift, intoLast));
        }
        i = j + 1;
      }
      for (TActiveEdge2& e : active) e.x += e.dxdy;
      if (++counter == steps) {
        counter = 0;
        row += rowBytes;
      }
    }
    return true;
  }

 private:
  const std::vector<UPolyDrawer2::TPolyEdge2>& edges;
  int32_t shift;
  std::vector<TActiveEdge2> active;
};

}  // namespace

namespace UPolyDrawer {

void DrawPointListInMask(const std::vector<FloatPoint>& points, CDbMask* mask, uint8_t antiAlias) {
  if (!mask) return;
  DrawPointListAtShift(points, *mask, antiAlias == 1 ? EvenOddDrawerLevel() : 0);
}

void DrawPointListAtShift(const std::vector<FloatPoint>& points, CDbMask& mask, int32_t shift) {
  // An outline with a vertex that is no number means nothing: it is left out whole.
  if (points.empty() || !AllFinite(points.data(), points.size())) return;
  std::vector<int32_t> order(points.size());
  SortVertexIndices(points.data(), static_cast<int32_t>(points.size()), order.data());
  DrawAAPointList drawer(points, order.data(), std::clamp(shift, 0, kMaxShift));
  mask.ProcessReadWrite(mask.GetBounds(), drawer);
}

bool PolygonTouchesRect(const IntRect& r, const std::vector<FloatPoint>& points,
                        const IntRect* clip) {
  const auto n = static_cast<int32_t>(points.size());
  if (n == 0 || !AllFinite(points.data(), points.size())) return false;
  const IntRect area = clip ? IntersectIntRects(r, *clip) : r;
  if (area.IsEmpty()) return false;
  std::vector<int32_t> order(static_cast<size_t>(n));
  SortVertexIndices(points.data(), n, order.data());
  std::vector<ActiveEdge> active(static_cast<size_t>(n));
  int32_t activeCount = 0;
  int32_t next = 0;
  const double firstRow =
      std::max(std::ceil(points[order[0]].y - 0.5), static_cast<double>(area.top));
  const double lastRow =
      std::min(std::floor(points[order[n - 1]].y - 0.5), static_cast<double>(area.bottom));
  for (double y = firstRow; y <= lastRow; y += 1.0) {
    const double sample = y + 0.5;
    while (next < n && points[order[next]].y <= sample) {
      const int32_t v = order[next++];
      for (const int32_t edge : {v == 0 ? n - 1 : v - 1, v}) {
        const int32_t other = edge == v ? (v + 1 == n ? 0 : v + 1) : edge;
        const double otherY = points[other].y;
        if (otherY <= y - 0.5)
          activeCount = RemoveActiveEdge(edge, active.data(), activeCount);
        else if (otherY > sample)
          activeCount = AddActiveEdge(edge, sample, active.data(), activeCount, points.data(), n, 1);
      }
    }
    std::sort(active.begin(), active.begin() + activeCount,
              [](const ActiveEdge& a, const ActiveEdge& b) { return a.x < b.x; });
    for (int32_t e = 0; e + 1 < activeCount; e += 2) {
      const double first = std::max(std::ceil(active[e].x - 0.5), static_cast<double>(area.left));
      const double last =
          std::min(std::floor(active[e + 1].x - 0.5), static_cast<double>(area.right));
      if (last >= first) return true;
      active[e].x += active[e].step;
      active[e + 1].x += active[e + 1].step;
    }
  }
  return false;
}

}  // namespace UPolyDrawer

UPolyDrawer2::UPolyDrawer2(CDbMask* mask, int32_t antiAlias)
    : mask(mask), antiAlias(antiAlias), shift(antiAlias == 1 ? NonZeroDrawerLevel() : 0) {}

UPolyDrawer2 UPolyDrawer2::AtShift(CDbMask* mask, int32_t shift) {
  UPolyDrawer2 drawer(mask, 0);
  drawer.antiAlias = shift > 0 ? 1 : 0;
  drawer.shift = std::clamp(shift, 0, kMaxShift);
  return drawer;
}

void UPolyDrawer2::AddContour(const std::vector<FloatPoint>& points) {
  AddContour(points.data(), points.size());
}

void UPolyDrawer2::AddContour(const FloatPoint* points, size_t count) {
  if (count == 0 || !AllFinite(points, count)) return;
  const auto scale = static_cast<float>(1 << shift);
  edges.reserve(edges.size() + count);
  auto add = [&](const FloatPoint& from, const FloatPoint& to) {
    const float fy = from.y * scale, ty = to.y * scale;
    if (fy == ty) return;
    const float fx = from.x * scale, tx = to.x * scale;
    if (fy < ty)
      edges.push_back({fx, fy, tx, ty, 1});
    else
      edges.push_back({tx, ty, fx, fy, -1});
  };
  for (size_t i = 0; i + 1 < count; ++i) add(points[i], points[i + 1]);
  const FloatPoint& first = points[0];
  const FloatPoint& last = points[count - 1];
  if (first.x != last.x || first.y != last.y) add(last, first);
}

bool UPolyDrawer2::DrawToMask() {
  if (!mask || edges.empty()) return true;
  std::stable_sort(edges.begin(), edges.end(),
                   [](const TPolyEdge2& a, const TPolyEdge2& b) { return a.topY < b.topY; });
  DrawAAPointList2 drawer(edges, shift);
  mask->ProcessReadWrite(mask->GetBounds(), drawer);
  return true;
}
