#pragma once
// Drawing one-pixel lines into an image: segments between whole-pixel end points are collected
// and then drawn, each pixel on a segment set to the segment's value, within a rectangle. Outline
// display draws paths with it.

#include <cstdint>
#include <vector>

#include "base/IntRect.h"
#include "document/pixels/Compositing.h"

class CDbImage;

class StLineDrawingProcessor {
 public:
  void AddSegment(const IntPoint& from, const IntPoint& to, ArgbPixel value);
  bool IsEmpty() const { return segments.empty(); }
  // Draws every segment (Bresenham's walk from its first end to its last, both ends included)
  // where it lies inside the rectangle and the image.
  void DrawInto(CDbImage& image, const IntRect& rect) const;

 private:
  struct Segment {
    IntPoint from;
    IntPoint to;
    ArgbPixel value;
  };
  std::vector<Segment> segments;
};
