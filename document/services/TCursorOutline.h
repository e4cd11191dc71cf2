#pragma once
// The cursor of a tool whose cursor is the outline of its brush: a closed curve drawn in the
// cursor window (stroked in RGB 0, 0.66, 1) so that the hot spot follows the mouse, with an
// optional small crosshair at the hot spot. A value: copies carry their own outline.
//
// Outline: the first point starts the closed path; every following group of three points is one
// cubic curve (two controls, then the end point). Y values count upwards from the bottom edge of
// the cursor area. An empty outline draws nothing.

#include <cstdint>
#include <utility>
#include <vector>

#include "base/FloatRect.h"

class TCursorOutline {
 public:
  TCursorOutline() = default;
  TCursorOutline(uint32_t width, uint32_t height, std::vector<FloatPoint> outline,
                 std::pair<int32_t, int32_t> hotSpot, bool crosshair)
      : width(width),
        height(height),
        hotSpot(hotSpot),
        crosshair(crosshair ? 1 : 0),
        outline(std::move(outline)) {}

  uint32_t GetWidth() const { return width; }
  uint32_t GetHeight() const { return height; }
  std::pair<int32_t, int32_t> GetHotSpot() const { return hotSpot; }
  // A crosshair of 3 pixels each way around the hot spot.
  bool HasCrosshair() const { return crosshair != 0; }
  const std::vector<FloatPoint>& GetOutline() const { return outline; }
  std::vector<FloatPoint>& GetOutline() { return outline; }

 private:
  uint32_t width = 0;
  uint32_t height = 0;
  std::pair<int32_t, int32_t> hotSpot{0, 0};
  uint8_t crosshair = 0;
  std::vector<FloatPoint> outline;
};
