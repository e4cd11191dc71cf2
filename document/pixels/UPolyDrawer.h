#pragma once
// Scan conversion of flattened outlines into the coverage bytes of a mask, with optional
// anti-aliasing by supersampling: how path shapes become selections, clips and fills, and how a
// fill's outline is hit-tested against pixels.
//
// Sampling. With shift s a pixel row is sampled on N = 2^s sub-scanlines and each sub-scanline
// resolves x in N sub-columns. Per sub-scanline a wholly covered pixel gets 256 / N (one less on
// the row's first sub-scanline, so N sub-scanlines give exactly 255) and a pixel with k of its N
// sub-columns covered gets k x 256 / N / N rounded down. Coverage is added to what the mask holds,
// never beyond 255; callers draw into a mask filled with 0. Without anti-aliasing (s = 0) a pixel
// is 255 when its centre lies inside.
//
// Two drawers sit side by side: UPolyDrawer fills one polygon under the even-odd rule (and gives
// slivers inside one pixel column their partial coverage); UPolyDrawer2 collects any number of
// contours and fills them together under the non-zero winding rule (a span that starts and ends
// inside one pixel adds nothing there).

#include <cstddef>
#include <cstdint>
#include <vector>

#include "base/FloatRect.h"
#include "base/IntRect.h"

class CDbMask;

namespace UPolyDrawer {

// The closed polygon through the points into the mask, even-odd. antiAlias 1 samples at the
// "AntiAliasFillAmount" level (read once), anything else without anti-aliasing.
void DrawPointListInMask(const std::vector<FloatPoint>& points, CDbMask* mask, uint8_t antiAlias);
// As DrawPointListInMask at a given shift (0..5; larger is taken as 5).
void DrawPointListAtShift(const std::vector<FloatPoint>& points, CDbMask& mask, int32_t shift);
// True when the centre of some pixel of r (columns r.left through r.right and rows r.top through
// r.bottom, both ends included), within clip when given, lies inside the polygon (even-odd).
bool PolygonTouchesRect(const IntRect& r, const std::vector<FloatPoint>& points,
                        const IntRect* clip);

}  // namespace UPolyDrawer

class UPolyDrawer2 {
 public:
  // The mask is not retained: the caller keeps it alive while drawing. antiAlias 1 samples at the
  // "AntiAliasFillAmount" level (read once), anything else without anti-aliasing.
  UPolyDrawer2(CDbMask* mask, int32_t antiAlias);
  // As above at a given shift (0..5; larger is taken as 5).
  static UPolyDrawer2 AtShift(CDbMask* mask, int32_t shift);

  // Appends the edges of one closed contour; segments of equal y add none.
  void AddContour(const std::vector<FloatPoint>& points);
  void AddContour(const FloatPoint* points, size_t count);
  bool HasEdges() const { return !edges.empty(); }
  // Fills all contours into the mask, non-zero winding; true.
  bool DrawToMask();

  // Edge as collected: coordinates already multiplied by N.
  struct TPolyEdge2 {
    float topX, topY, bottomX, bottomY;
    int16_t direction;  // +1 when the segment runs toward larger y, -1 otherwise
  };

 private:
  CDbMask* mask;
  int32_t antiAlias;
  std::vector<TPolyEdge2> edges;
  int32_t shift;
};
