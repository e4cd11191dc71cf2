#pragma once
// The float point and rectangle that geometry all over the program passes around: 32-bit floats,
// rectangles as left, top, right, bottom. Arithmetic on them is done in double and rounded back.

struct FloatPoint {
  float x = 0.0f;
  float y = 0.0f;

  friend bool operator==(const FloatPoint&, const FloatPoint&) = default;
};

struct FloatRect {
  float left = 0.0f;
  float top = 0.0f;
  float right = 0.0f;
  float bottom = 0.0f;

  // The reversed rectangle (32000, 32000, -32000, -32000) that bounds accumulation starts from:
  // the first point added makes it that point.
  static constexpr FloatRect EmptyBounds() { return {32000.0f, 32000.0f, -32000.0f, -32000.0f}; }

  friend bool operator==(const FloatRect&, const FloatRect&) = default;
};

static_assert(sizeof(FloatPoint) == 8, "FloatPoint is two 32-bit floats");
static_assert(sizeof(FloatRect) == 16, "FloatRect is four 32-bit floats");
