// Boundary following over a bordered copy of the mask.

#include "document/contours/MaskTracing.h"

#include <cstring>
#include <new>

#include "base/EVekErr.h"
#include "document/contours/OutlineFitting.h"
#include "document/elements/CDbPath.h"
#include "document/images/CDbMask.h"

namespace {

// Each working raster is one byte a pixel plus a border; beyond this the trace refuses the mask
// rather than exhaust memory on sizes that came from a file or a script.
constexpr int64_t kMaxRasterBytes = int64_t{1} << 31;
// The fitter's integer constructions take up to about a hundred times a coordinate (in eighths
// of a pixel) in 32 bits: masks reaching beyond two million pixels from the origin are refused.
constexpr int64_t kMinCoordinate = -(int64_t{1} << 21);
constexpr int64_t kMaxCoordinate = int64_t{1} << 21;

// The top bit of each of eight bytes: a value of 128 or more is inside.
constexpr uint64_t kHighBits = 0x8080808080808080u;

// Directions clockwise on screen (y down): east, south-east, south, south-west, west, north-west,
// north, north-east.
constexpr int kDx[8] = {1, 1, 0, -1, -1, -1, 0, 1};
constexpr int kDy[8] = {0, 1, 1, 1, 0, -1, -1, -1};

// What the scan's parity counter does when it meets a traced pixel: 1 adds one, 2 subtracts one,
// 3 leaves it. Indexed by whether the boundary arrived heading west-ish, then the new direction.
constexpr uint8_t kCrossing[2][8] = {{3, 2, 2, 2, 2, 3, 3, 3}, {1, 3, 3, 3, 3, 1, 1, 1}};
// A pixel the boundary passes twice keeps the combination of both crossings.
constexpr uint8_t kCombined[4][4] = {{0, 1, 2, 3}, {0, 1, 3, 1}, {0, 3, 2, 2}, {0, 1, 2, 3}};

struct Rasters {
  int64_t stride = 0;
  std::vector<uint8_t> values;
  std::vector<uint8_t> marks;
  bool Inside(int64_t at) const { return values[at] >= 128; }
};

void TraceRasters(const CDbMask& mask, const IntRect& bounds, int64_t stride, int64_t rows,
                  const std::function<void(OutlineChain&)>& sink);

}  // namespace

void InitTraceSettings(TraceSettings& settings, TraceSettingsAux& aux, bool fine) {
  settings = TraceSettings{};
  aux = TraceSettingsAux{};
  if (fine) {
    settings.errorOffset = 3;
    settings.closeDistance = 3;
    settings.mergeDistance = 4;
    settings.detail = 2;
    settings.midpointMerge = 1;
    settings.splitKinds = 0;
  }
  settings.aux = &aux;
}

void TraceMaskOutlines(const CDbMask& mask, const std::function<void(OutlineChain&)>& sink) {
  const IntRect bounds = mask.GetBounds();
  const int64_t width = int64_t{bounds.right} - bounds.left;
  const int64_t height = int64_t{bounds.bottom} - bounds.top;
  if (width <= 0 || height <= 0) return;
  if (width + 2 > INT32_MAX || height + 2 > INT32_MAX) throw EBadParam();
  if (int64_t{bounds.left} - 1 < kMinCoordinate || int64_t{bounds.top} - 1 < kMinCoordinate ||
      bounds.right > kMaxCoordinate || bounds.bottom > kMaxCoordinate)
    throw EBadParam();
  const int64_t stride = width + 2;
  const int64_t rows = height + 2;
  if (stride > kMaxRasterBytes / rows) throw EOutOfMem();
  try {
    TraceRasters(mask, bounds, stride, rows, sink);
  } catch (const std::bad_alloc&) {
    throw EOutOfMem();  // a chain or contour that could not grow: the mask is too complex
  }
}

namespace {

void TraceRasters(const CDbMask& mask, const IntRect& bounds, int64_t stride, int64_t rows,
                  const std::function<void(OutlineChain&)>& sink) {

  Rasters r;
  r.stride = stride;
  r.values.assign(static_cast<size_t>(stride * rows), 0);
  r.marks.assign(static_cast<size_t>(stride * rows), 0);
  mask.ReadValuesFill(bounds, &r.values[static_cast<size_t>(stride + 1)],
                      static_cast<int32_t>(stride), 0);

  int64_t offsets[8];
  for (int d = 0; d < 8; ++d) offsets[d] = kDy[d] * stride + kDx[d];

  // A step is decided by the pixel and the direction it arrived in; a trace longer than there
  // are such states would be going round a loop that misses its start pixel.
  const size_t maxSteps = static_cast<size_t>(stride * rows) * 8 + 8;
  OutlineChain chain;
  int64_t parity = 0;
  for (int64_t row = 0; row < rows; ++row) {
    const uint8_t* rowMarks = &r.marks[static_cast<size_t>(row * stride)];
    const uint8_t* rowValues = &r.values[static_cast<size_t>(row * stride)];
    for (int64_t col = 0; col < stride; ++col) {
      // Eight pixels at a time across stretches with no traced pixel and no change of side:
      // nothing there can start a boundary.
      const uint64_t expected = (parity & 1) != 0 ? kHighBits : 0;
      while (col + 8 <= stride) {
        uint64_t marks8, values8;
        std::memcpy(&marks8, rowMarks + col, 8);
        std::memcpy(&values8, rowValues + col, 8);
        if (marks8 != 0 || (values8 & kHighBits) != expected) break;
        col += 8;
      }
      if (col >= stride) break;
      const int64_t start = row * stride + col;
      const uint8_t mark = r.marks[start];
      if (mark == 1) { ++parity; continue; }
      if (mark == 2) { --parity; continue; }
      if (mark == 3) continue;
      const bool side = r.Inside(start);
      if (side == ((parity & 1) != 0)) continue;  // not a boundary the scan has not crossed

      // A pixel whose side continues only upward lies on a boundary already followed.
      auto onSide = [&](int64_t at) { return r.Inside(at) == side; };
      const bool upper = onSide(start + offsets[5]) || onSide(start + offsets[6]) ||
                         onSide(start + offsets[7]);
      const bool other = onSide(start + offsets[0]) || onSide(start + offsets[1]) ||
                         onSide(start + offsets[2]) || onSide(start + offsets[3]) ||
                         onSide(start + offsets[4]);
      if (upper && !other) continue;

      // An island follows any of its 8 neighbours; a hole takes a diagonal only when the
      // background also continues beside it, so the background stays 4-connected.
      const bool hole = !side;
      chain.clear();
      int64_t current = start;
      int64_t curCol = col;
      int64_t curRow = row;
      int dir = 1;
      int prev = 0;
      // The trace ends back at the start pixel about to leave it the way it first did: a start
      // pixel that joins two parts of the boundary is passed through on the way round, and the
      // whole boundary is followed and marked.
      int firstDir = -1;
      for (;;) {
        dir = (dir + 6) & 7;
        if (curRow == row && dir >= 5) dir = 0;
        int tried = 0;
        for (; tried < 8; ++tried, dir = (dir + 1) & 7) {
          if (!onSide(current + offsets[dir])) continue;
          if (hole && (dir & 1) && !onSide(current + offsets[(dir + 1) & 7])) continue;
          break;
        }
        if (tried == 8) break;  // a lone pixel: no step
        if (current == start && dir == firstDir) break;

        // The start pixel's first crossing waits for the direction the boundary arrives in.
        if (firstDir < 0) {
          firstDir = dir;
        } else {
          uint8_t& pixelMark = r.marks[current];
          pixelMark = kCombined[pixelMark][kCrossing[prev >= 4][dir]];
        }
        OutlinePoint point;
        point.x = static_cast<int32_t>((curCol + bounds.left - 1) * 8);
        point.y = static_cast<int32_t>((curRow + bounds.top - 1) * 8);
        chain.push_back(point);
        if (chain.size() > maxSteps) throw EInternalError();

        current += offsets[dir];
        curCol += kDx[dir];
        curRow += kDy[dir];
        prev = dir;
      }
      if (chain.empty()) continue;
      uint8_t& startMark = r.marks[start];
      startMark = kCombined[startMark][kCrossing[prev >= 4][firstDir]];
      // With every crossing of the boundary marked, the scan reads the start pixel again and
      // goes on along the row, so boundaries between the parts of this one on the row are found.
      --col;
      if (chain.size() <= 4) continue;
      chain.push_back(chain.front());
      sink(chain);
    }
  }
}

}  // namespace

void TraceMaskToPath(const CDbMask* mask, CDbPath* path) {
  if (!mask || !path) throw EBadParam();
  TraceSettings settings;
  TraceSettingsAux aux;
  InitTraceSettings(settings, aux, false);
  TraceMaskOutlines(*mask, [&](OutlineChain& chain) {
    FitOutlineToContour(settings, chain, path, false);
  });
}
