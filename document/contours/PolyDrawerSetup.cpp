// Anti-aliasing level, active edges and vertex order of the polygon drawers.

#include "document/contours/PolyDrawerSetup.h"

#include <algorithm>
#include <numeric>

#include "base/CKpPrefs.h"

namespace {

// The factory setting of "AntiAliasFillAmount": four samples a pixel each way.
constexpr int32_t kFactoryAntiAliasLevel = 2;
constexpr int32_t kMaxAntiAliasLevel = 5;

}  // namespace

int32_t ClampAntiAliasLevel(int32_t preference) {
  return std::clamp(preference, 0, kMaxAntiAliasLevel);
}

int32_t ReadAntiAliasFillLevel() {
  if (!gPrefs || !gPrefs->Contains(u"AntiAliasFillAmount"))
    return kFactoryAntiAliasLevel;
  return ClampAntiAliasLevel(gPrefs->GetLong(u"AntiAliasFillAmount"));
}

int32_t AddActiveEdge(int32_t edge, double y, ActiveEdge* edges, int32_t count,
                      const FloatPoint* polygon, int32_t pointCount, int32_t steps) {
  const FloatPoint& a = polygon[edge];
  const FloatPoint& b = polygon[edge + 1 == pointCount ? 0 : edge + 1];
  // On equal y the lower end is b; callers never pass such an edge.
  const FloatPoint& lower = a.y < b.y ? a : b;
  const FloatPoint& upper = a.y < b.y ? b : a;
  const double slope = static_cast<float>((upper.x - lower.x) / (upper.y - lower.y));
  edges[count] = ActiveEdge{(y - lower.y) * slope + lower.x, slope / steps, edge};
  return count + 1;
}

int32_t RemoveActiveEdge(int32_t edge, ActiveEdge* edges, int32_t count) {
  ActiveEdge* end = edges + count;
  ActiveEdge* found = std::find_if(edges, end, [edge](const ActiveEdge& e) { return e.edge == edge; });
  if (found == end) return count;
  std::move(found + 1, end, found);
  return count - 1;
}

void SortVertexIndices(const FloatPoint* polygon, int32_t pointCount, int32_t* indices) {
  // Ties may go either way; a stable sort keeps large polygons off the quadratic path.
  std::iota(indices, indices + pointCount, 0);
  std::stable_sort(indices, indices + pointCount,
                   [polygon](int32_t a, int32_t b) { return polygon[a].y < polygon[b].y; });
}
