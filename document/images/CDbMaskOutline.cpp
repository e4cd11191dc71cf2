// Derived forms of a mask: its outline as a mask or a run region, the region of the values above
// a threshold, a copy scaled by nearest sampling, a copy shifted by sixteenths of a pixel, and an
// enumerator of its values row by row.

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "base/EVekErr.h"
#include "base/FloatRect.h"
#include "base/IntRegion.h"
#include "base/OutOfMem.h"
#include "document/images/CDbMask.h"
#include "document/images/CDbMaskCompEnumerator.h"
#include "document/pixels/Compositing.h"

namespace {

template <typename T>
std::vector<T> NewBuffer(int64_t count) {
  return WithOutOfMem([&] { return std::vector<T>(static_cast<size_t>(count)); });
}

// Reads one row of the scanned area into a buffer, values outside the mask 0.
using RowReader = void (*)(const CDbMask& mask, const IntRect& row, double scale, uint8_t* out);

void ReadPlainRow(const CDbMask& mask, const IntRect& row, double, uint8_t* out) {
  mask.ReadValuesFill(row, out, row.right - row.left, 0);
}

void ReadScaledRow(const CDbMask& mask, const IntRect& row, double scale, uint8_t* out) {
  mask.ReadScaledValuesFill(row, scale, out, row.right - row.left, 0);
}

// The edge pixels of an area row by row: a value of 128 or more with a 4-neighbour below 128,
// neighbours outside the area counting as 0. Three rows are kept, each padded with a 0 at both
// ends; `emit` receives each row's flags.
template <typename Emit>
void ScanEdges(const CDbMask& mask, const IntRect& area, RowReader read, double scale,
               Emit&& emit) {
  const int32_t w = area.right - area.left;
  std::vector<uint8_t> above = NewBuffer<uint8_t>(int64_t{w} + 2);
  std::vector<uint8_t> current = NewBuffer<uint8_t>(int64_t{w} + 2);
  std::vector<uint8_t> below = NewBuffer<uint8_t>(int64_t{w} + 2);
  std::vector<uint8_t> edges = NewBuffer<uint8_t>(w);
  read(mask, {area.left, area.top, area.right, area.top + 1}, scale, current.data() + 1);
  for (int32_t y = area.top; y < area.bottom; ++y) {
    if (y + 1 < area.bottom)
      read(mask, {area.left, y + 1, area.right, y + 2}, scale, below.data() + 1);
    else
      std::fill(below.begin(), below.end(), 0);
    for (int32_t x = 1; x <= w; ++x) {
      const bool on = current[x] >= 128;
      edges[static_cast<size_t>(x - 1)] =
          on && (current[x - 1] < 128 || current[x + 1] < 128 || above[x] < 128 || below[x] < 128);
    }
    emit(y, edges.data());
    std::swap(above, current);
    std::swap(current, below);
  }
}

// Runs of alternating false and true flags from the left, each row one band of height 1.
void AddRowRuns(IntRegionBuilder& builder, const uint8_t* flags, int32_t w) {
  builder.BeginRow();
  bool inside = false;
  int32_t run = 0;
  for (int32_t x = 0; x < w; ++x) {
    if ((flags[x] != 0) != inside) {
      builder.AddRun(run);
      run = 0;
      inside = !inside;
    }
    ++run;
  }
  builder.EndRow(1);
}

void OutlineRegion(const CDbMask& mask, const IntRect& area, RowReader read, double scale,
                   IntRegion& out) {
  if (area.IsEmpty()) {
    out = kEmptyIntRegion;
    return;
  }
  out.SetRect(area);
  IntRegionBuilder builder(area);
  const int32_t w = area.right - area.left;
  ScanEdges(mask, area, read, scale,
            [&](int32_t, const uint8_t* edges) { AddRowRuns(builder, edges, w); });
  out = builder.Finish();
}

// A rectangle scaled: left and top floored, right and bottom ceiled; EBadParam for a scale that
// is not a positive number or a result beyond 32 bits.
IntRect ScaledArea(const IntRect& r, double scale) {
  if (!(scale > 0) || !std::isfinite(scale)) throw EBadParam();
  const double l = std::floor(r.left * scale), t = std::floor(r.top * scale);
  const double rr = std::ceil(r.right * scale), b = std::ceil(r.bottom * scale);
  for (double v : {l, t, rr, b})
    if (!(v >= INT32_MIN && v <= INT32_MAX)) throw EBadParam();
  return {static_cast<int32_t>(l), static_cast<int32_t>(t), static_cast<int32_t>(rr),
          static_cast<int32_t>(b)};
}

class StGetScaledCompsProcessor final : public TByteReadWriteProcessor {
 public:
  StGetScaledCompsProcessor(const CDbMask& mask, double scale) : mask(mask), scale(scale) {}
  bool Process(const IntRect& part, uint8_t* values, int32_t rowBytes) override {
    mask.ReadScaledValues(part, scale, values, rowBytes);
    return true;
  }

 private:
  const CDbMask& mask;
  double scale;
};

// Sixteenths of a pixel as weights: floor(i * 255 / 16 + 0.5).
constexpr uint8_t kSixteenths[17] = {0,   16,  32,  48,  64,  80,  96,  112, 128,
                                     143, 159, 175, 191, 207, 223, 239, 255};

}  // namespace

P<CDbMask> CDbMask::NewOutlineMask() const {
  P<CDbMask> result = NewDbMask(GetBounds(), 0);
  if (IsEmpty()) return result;
  const IntRect& b = GetBounds();
  const int32_t w = b.right - b.left;
  std::vector<uint8_t> row = NewBuffer<uint8_t>(w);
  ScanEdges(*this, b, ReadPlainRow, 1.0, [&](int32_t y, const uint8_t* edges) {
    for (int32_t x = 0; x < w; ++x) row[static_cast<size_t>(x)] = edges[x] ? 255 : 0;
    result->SetValues({b.left, y, b.right, y + 1}, row.data(), w);
  });
  return result;
}

void CDbMask::MakeOutlineRegion(IntRegion& out) const {
  const IntRect area = IsEmpty() ? IntRect{} : CalcBounds(127);
  OutlineRegion(*this, area, ReadPlainRow, 1.0, out);
}

void CDbMask::MakeScaledOutlineRegion(double scale, IntRegion& out) const {
  const IntRect inside = IsEmpty() ? IntRect{} : CalcBounds(127);
  const IntRect area = inside.IsEmpty() ? IntRect{} : ScaledArea(inside, scale);
  OutlineRegion(*this, area, ReadScaledRow, scale, out);
}

void CDbMask::MakeRegion(IntRegion& out, uint8_t threshold) const {
  const IntRect area = IsEmpty() ? IntRect{} : CalcBounds(threshold);
  if (area.IsEmpty()) {
    out = kEmptyIntRegion;
    return;
  }
  IntRegionBuilder builder(area);
  // Rows are read in pieces of at most 64 Ki values.
  constexpr int32_t kPiece = 65536;
  const int32_t w = area.right - area.left;
  std::vector<uint8_t> piece = NewBuffer<uint8_t>(std::min(w, kPiece));
  for (int32_t y = area.top; y < area.bottom; ++y) {
    builder.BeginRow();
    bool inside = false;
    int32_t run = 0;
    for (int32_t x = area.left; x < area.right; x += kPiece) {
      const int32_t n = static_cast<int32_t>(std::min<int64_t>(kPiece, int64_t{area.right} - x));
      ReadValuesFill({x, y, x + n, y + 1}, piece.data(), n, 0);
      for (int32_t i = 0; i < n; ++i) {
        if ((piece[static_cast<size_t>(i)] > threshold) != inside) {
          builder.AddRun(run);
          run = 0;
          inside = !inside;
        }
        ++run;
      }
    }
    builder.EndRow(1);
  }
  out = builder.Finish();
}

P<CDbMask> CDbMask::NewScaledCopy(double scale) const {
  if (IsEmpty()) return NewDbMask({}, 0);
  const IntRect area = ScaledArea(GetBounds(), scale);
  P<CDbMask> result = NewDbMask(area, 0);
  StGetScaledCompsProcessor processor(*this, scale);
  result->ProcessReadWrite(area, processor);
  return result;
}

bool CDbMask::ShiftSubPixel(CDbMask& destination, int32_t fx, int32_t fy) const {
  const IntRect& b = GetBounds();
  const int64_t w = IsEmpty() ? 0 : int64_t{b.right} - b.left;
  const int64_t h = IsEmpty() ? 0 : int64_t{b.bottom} - b.top;
  if (w <= 1 || h <= 1) return false;
  const IntRect& d = destination.GetBounds();
  if (destination.IsEmpty() || int64_t{d.right} - d.left != w || int64_t{d.bottom} - d.top != h ||
      fx < 0 || fx > 16 || fy < 0 || fy > 16)
    throw EBadParam();
  const uint32_t wx = kSixteenths[fx], wy = kSixteenths[fy];
  const uint8_t c = MulDiv255(static_cast<uint8_t>(255 - wx), static_cast<uint8_t>(255 - wy));
  const uint8_t l = MulDiv255(static_cast<uint8_t>(wx), static_cast<uint8_t>(255 - wy));
  const uint8_t u = MulDiv255(static_cast<uint8_t>(255 - wx), static_cast<uint8_t>(wy));
  const uint8_t dd = MulDiv255(static_cast<uint8_t>(wx), static_cast<uint8_t>(wy));
  const auto width = static_cast<int32_t>(w);
  std::vector<uint8_t> previous = NewBuffer<uint8_t>(w), current = NewBuffer<uint8_t>(w),
                       out = NewBuffer<uint8_t>(w);
  for (int32_t y = 0; y < h; ++y) {
    ReadValues({b.left, b.top + y, b.right, b.top + y + 1}, current.data(), width);
    for (int32_t x = 0; x < width; ++x) {
      const uint8_t v = current[static_cast<size_t>(x)];
      const uint8_t left = x > 0 ? current[static_cast<size_t>(x - 1)] : 0;
      const uint8_t up = y > 0 ? previous[static_cast<size_t>(x)] : 0;
      const uint8_t diagonal = x > 0 && y > 0 ? previous[static_cast<size_t>(x - 1)] : 0;
      const uint32_t sum = MulDiv255(c, v) + MulDiv255(l, left) + MulDiv255(u, up) +
                           MulDiv255(dd, diagonal);
      out[static_cast<size_t>(x)] = static_cast<uint8_t>(std::min<uint32_t>(sum, 255));
    }
    destination.SetValues({d.left, d.top + y, d.right, d.top + y + 1}, out.data(), width);
    std::swap(previous, current);
  }
  destination.SetEdge(kMaskEdgeAntialias, 0, 0);
  return true;
}

P<ICompEnumerator> CDbMask::NewCompEnumerator(const FloatRect& r) const {
  FloatRect snapped = r;
  // A rectangle that is not made of numbers meets nothing.
  if (!std::isfinite(r.left) || !std::isfinite(r.top) || !std::isfinite(r.right) ||
      !std::isfinite(r.bottom))
    snapped = FloatRect::EmptyBounds();
  else
    RoundRectOutward(snapped);
  const FloatRect bounds = IsEmpty() ? FloatRect::EmptyBounds() : IntRectToFloatRect(GetBounds());
  FloatRect area = FloatRect::EmptyBounds();
  if (!snapped.IsEmpty() && !bounds.IsEmpty()) area = IntersectFloatRects(snapped, bounds);
  IntRect relative{};
  if (!area.IsEmpty()) {
    const IntRect& b = GetBounds();
    relative = {static_cast<int32_t>(area.left) - b.left, static_cast<int32_t>(area.top) - b.top,
                static_cast<int32_t>(area.right) - b.left,
                static_cast<int32_t>(area.bottom) - b.top};
  }
  return WithOutOfMem([&] {
    return P<ICompEnumerator>::Adopt(
        new CDbMaskCompEnumerator(const_cast<CDbMask*>(this), relative));
  });
}
