#include "document/pixels/LineDrawing.h"

#include <cmath>
#include <cstdlib>

#include "document/images/CDbImage.h"

namespace {

// Cuts the segment (x0, y0)-(x1, y1) to the closed box [left, right] x [top, bottom] (Liang and
// Barsky); false when nothing of it lies inside. Keeps the walk short however far away the ends
// lie.
bool ClipSegment(double& x0, double& y0, double& x1, double& y1, double left, double top,
                 double right, double bottom) {
  double t0 = 0.0;
  double t1 = 1.0;
  const double dx = x1 - x0;
  const double dy = y1 - y0;
  auto edge = [&](double p, double q) {
    if (p == 0.0) return q >= 0.0;
    const double t = q / p;
    if (p < 0.0) {
      if (t > t1) return false;
      if (t > t0) t0 = t;
    } else {
      if (t < t0) return false;
      if (t < t1) t1 = t;
    }
    return true;
  };
  if (!edge(-dx, x0 - left) || !edge(dx, right - x0) || !edge(-dy, y0 - top) ||
      !edge(dy, bottom - y0))
    return false;
  x1 = x0 + t1 * dx;
  y1 = y0 + t1 * dy;
  x0 = x0 + t0 * dx;
  y0 = y0 + t0 * dy;
  return true;
}

}  // namespace

void StLineDrawingProcessor::AddSegment(const IntPoint& from, const IntPoint& to, ArgbPixel value) {
  segments.push_back({from, to, value});
}

void StLineDrawingProcessor::DrawInto(CDbImage& image, const IntRect& rect) const {
  const IntRect clip = IntersectIntRects(rect, image.GetPixelBounds());
  if (clip.IsEmpty()) return;
  for (const Segment& s : segments) {
    double x0 = s.from.x, y0 = s.from.y, x1 = s.to.x, y1 = s.to.y;
    if (!ClipSegment(x0, y0, x1, y1, clip.left, clip.top, clip.right - 1.0, clip.bottom - 1.0))
      continue;
    int64_t x = std::llround(x0);
    int64_t y = std::llround(y0);
    const int64_t endX = std::llround(x1);
    const int64_t endY = std::llround(y1);
    const int64_t dx = std::llabs(endX - x);
    const int64_t dy = -std::llabs(endY - y);
    const int64_t sx = x < endX ? 1 : -1;
    const int64_t sy = y < endY ? 1 : -1;
    int64_t error = dx + dy;
    for (;;) {
      image.SetPixel(static_cast<int32_t>(x), static_cast<int32_t>(y), s.value);
      if (x == endX && y == endY) break;
      const int64_t e2 = 2 * error;
      if (e2 >= dy) {
        error += dy;
        x += sx;
      }
      if (e2 <= dx) {
        error += dx;
        y += sy;
      }
    }
  }
}
