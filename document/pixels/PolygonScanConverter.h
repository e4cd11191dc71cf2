#pragma once
// Scan conversion of closed polygons into 8-bit coverage: how path shapes, strokes and fills
// become masks. Every polygon is closed implicitly (its last vertex joins its first); several
// polygons are filled together under one fill rule, so holes and overlaps follow the rule.
//
// Coverage. Without anti-aliasing a pixel is 255 when its centre lies inside and 0 otherwise.
// With anti-aliasing each pixel row is sampled on 2^shift sub-scanlines through the row; on each
// the covered span is measured exactly along x, so a pixel's value is its covered share of the
// sampled lines, 255 for a pixel wholly inside. A sliver narrower than a pixel still gets its
// share. Values are added to what the mask holds (saturating at 255); callers draw into a mask
// filled with 0.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "base/FloatRect.h"

class CDbMask;

enum class EFillRule : uint8_t {
  kNonZero,  // inside where the winding number is not 0
  kEvenOdd,  // inside where an odd number of edges lies to one side
};

// The sub-scanline shift of anti-aliased drawing (16 samples a row): the level the pixel layer
// uses until the "AntiAliasFillAmount" preference reaches it.
inline constexpr int32_t kDefaultAntiAliasShift = 4;
// The most sub-scanline bits a drawer accepts (32 samples a row).
inline constexpr int32_t kMaxAntiAliasShift = 5;

class CPolygonScanConverter {
 public:
  // shift 0 draws without anti-aliasing; larger values are clamped to kMaxAntiAliasShift.
  explicit CPolygonScanConverter(int32_t subsampleShift);

  // Adds one closed polygon. Horizontal edges add nothing; a polygon with a vertex that is not a
  // finite number is left out whole (its outline would be meaningless).
  void AddPolygon(const FloatPoint* points, size_t count);
  void AddPolygon(const std::vector<FloatPoint>& points) {
    AddPolygon(points.data(), points.size());
  }
  bool HasEdges() const { return !edges.empty(); }

  // Adds the coverage of all polygons to the mask within its bounds.
  void FillMask(CDbMask& mask, EFillRule rule) const;

 private:
  struct Edge {
    double topY;
    double bottomY;
    double topX;
    double slope;       // dx / dy
    int32_t direction;  // +1 running down (growing y), -1 running up
  };

  std::vector<Edge> edges;
  int32_t shift;
};
