// Rebuilding a mask from its neighbourhood: the tent blur that feathers selections, its form that
// averages only values other than a background, and the modifications (expand, contract, border,
// smooth) made of a blur and a threshold.

#include <algorithm>
#include <cmath>
#include <exception>
#include <vector>

#include "base/EVekErr.h"
#include "base/OutOfMem.h"
#include "document/images/CDbMask.h"
#include "document/pixels/PixelWorker.h"

namespace {

// The most blur radius in either direction.
constexpr int32_t kMaxBlurRadius = 1024;

template <typename T>
std::vector<T> NewBuffer(int64_t count) {
  return WithOutOfMem([&] { return std::vector<T>(static_cast<size_t>(count)); });
}

// Tent-weighted sums of a line: out[j], j in 0 .. count + 2r - 1, is the sum of in[j - 2r + k]
// times weight k (1, 2, .. r + 1, .. 2, 1) over k in 0 .. 2r, inputs outside 0 .. count - 1
// reading 0; its window's centre is input j - r. The tent is two boxes of width r + 1, kept as
// running sums, so each output costs the same whatever the radius. `box` holds count + 2r
// entries. With r at most 1024 and inputs at most 255, the sums stay below 2^29.
void TentSums(const uint32_t* in, int32_t count, int32_t r, uint32_t* box, uint32_t* out) {
  const int32_t total = count + 2 * r;
  auto at = [&](int32_t i) -> uint32_t { return i >= 0 && i < count ? in[i] : 0u; };
  uint32_t running = 0;
  for (int32_t j = 0; j < total; ++j) {
    running += at(j);
    if (j - r - 1 >= 0) running -= at(j - r - 1);
    box[j] = running;
  }
  uint32_t tent = 0;
  for (int32_t j = 0; j < total; ++j) {
    tent += box[j];
    if (j - r - 1 >= 0) tent -= box[j - r - 1];
    out[j] = tent;
  }
}

// One half of one pass of a blur. Row pass: source rows [first, end) (w values each) filtered
// across into result rows first + ry ..; column pass: result columns [first, end) filtered down
// in place. The halves share only the planes and touch disjoint rows or columns; each has its
// own buffers, and keeps its failure for the caller.
struct BlurHalf {
  const uint8_t* source;
  uint8_t* plane;
  int32_t w, h;  // source
  int32_t width, height;  // result
  int32_t r, ry;
  bool rows;
  bool ignoreBackground;
  uint8_t background;
  int32_t first, end;
  std::exception_ptr failure;
};

// Filters one line of n values into outputs: `centred` takes the n outputs centred on the
// inputs, else all n + 2r. Plain blur: the tent sum / (r + 1)^2, truncated. Ignoring the
// background: a background centre stays; any other value is the weighted mean of the window
// values that differ from the background.
struct LineFilter {
  int32_t r;
  bool ignoreBackground;
  uint8_t background;
  std::vector<uint32_t> in, flags, box, sums, weights;

  void Run(const uint8_t* line, int32_t n, bool centred, uint8_t* out) {
    for (int32_t i = 0; i < n; ++i) in[static_cast<size_t>(i)] = line[i];
    const int32_t skip = centred ? r : 0;
    const int32_t count = centred ? n : n + 2 * r;
    if (!ignoreBackground) {
      const uint32_t weight = static_cast<uint32_t>(r + 1) * static_cast<uint32_t>(r + 1);
      TentSums(in.data(), n, r, box.data(), sums.data());
      for (int32_t j = 0; j < count; ++j)
        out[j] = static_cast<uint8_t>(sums[static_cast<size_t>(j + skip)] / weight);
      return;
    }
    for (int32_t i = 0; i < n; ++i) {
      const bool counts = line[i] != background;
      flags[static_cast<size_t>(i)] = counts ? 1 : 0;
      in[static_cast<size_t>(i)] = counts ? line[i] : 0;
    }
    TentSums(in.data(), n, r, box.data(), sums.data());
    TentSums(flags.data(), n, r, box.data(), weights.data());
    for (int32_t j = 0; j < count; ++j) {
      const int32_t centre = j + skip - r;
      const bool inside = centre >= 0 && centre < n;
      if (!inside || line[centre] == background) {
        out[j] = background;
        continue;
      }
      // The centre itself counts, so the weight is at least r + 1.
      out[j] = static_cast<uint8_t>(sums[static_cast<size_t>(j + skip)] /
                                    weights[static_cast<size_t>(j + skip)]);
    }
  }
};

bool RunBlurHalf(void* record) {
  auto& job = *static_cast<BlurHalf*>(record);
  try {
    const int32_t n = job.rows ? job.w : job.height;
    LineFilter filter{job.r, job.ignoreBackground, job.background, {}, {}, {}, {}, {}};
    const int64_t total = int64_t{n} + 2 * job.r;
    filter.in = NewBuffer<uint32_t>(n);
    filter.flags = NewBuffer<uint32_t>(job.ignoreBackground ? n : 0);
    filter.box = NewBuffer<uint32_t>(total);
    filter.sums = NewBuffer<uint32_t>(total);
    filter.weights = NewBuffer<uint32_t>(job.ignoreBackground ? total : 0);
    if (job.rows) {
      for (int32_t i = job.first; i < job.end; ++i) {
        const uint8_t* in = job.source + int64_t{i} * job.w;
        uint8_t* out = job.plane + (int64_t{i} + job.ry) * job.width;
        if (job.r == 0)
          std::copy_n(in, job.w, out);
        else
          filter.Run(in, job.w, false, out);
      }
    } else {
      std::vector<uint8_t> column = NewBuffer<uint8_t>(job.height);
      std::vector<uint8_t> result = NewBuffer<uint8_t>(job.height);
      for (int32_t c = job.first; c < job.end; ++c) {
        for (int32_t y = 0; y < job.height; ++y)
          column[static_cast<size_t>(y)] = job.plane[int64_t{y} * job.width + c];
        filter.Run(column.data(), job.height, true, result.data());
        for (int32_t y = 0; y < job.height; ++y)
          job.plane[int64_t{y} * job.width + c] = result[static_cast<size_t>(y)];
      }
    }
  } catch (...) {
    job.failure = std::current_exception();
  }
  return true;
}

// The pass over `count` lines: with the pixel worker, its first half there (or here first when
// the worker is busy) and the second half here; the pass ends when both have, and the first
// failure of either passes on.
void RunBlurPass(BlurHalf all, int32_t count, bool split) {
  if (!split) {
    all.first = 0;
    all.end = count;
    RunBlurHalf(&all);
    if (all.failure) std::rethrow_exception(all.failure);
    return;
  }
  BlurHalf firstHalf = all, secondHalf = all;
  firstHalf.first = 0;
  firstHalf.end = secondHalf.first = count / 2;
  secondHalf.end = count;
  bool posted = false;
  RunPixelJob(&RunBlurHalf, &firstHalf, posted);
  RunBlurHalf(&secondHalf);
  if (posted) WaitPixelJob();
  if (firstHalf.failure) std::rethrow_exception(firstHalf.failure);
  if (secondHalf.failure) std::rethrow_exception(secondHalf.failure);
}

int32_t ClampRadius(int32_t r, int64_t size) {
  return static_cast<int32_t>(std::min<int64_t>({std::max(r, 0), kMaxBlurRadius, size}));
}

// The blur of both forms: the result over the bounds grown by the radii, filled with `fill`.
P<CDbMask> BlurMask(const CDbMask& mask, int32_t rx, int32_t ry, bool ignoreBackground,
                    uint8_t background, bool split) {
  const IntRect& b = mask.GetBounds();
  if (mask.IsEmpty()) return NewDbMask({}, 0);
  const int32_t w = b.right - b.left, h = b.bottom - b.top;
  rx = ClampRadius(rx, w);
  ry = ClampRadius(ry, h);
  if (int64_t{b.left} - rx < INT32_MIN || int64_t{b.top} - ry < INT32_MIN ||
      int64_t{b.right} + rx > INT32_MAX || int64_t{b.bottom} + ry > INT32_MAX)
    throw EBadParam();
  const IntRect grown{b.left - rx, b.top - ry, b.right + rx, b.bottom + ry};
  const int32_t width = w + 2 * rx, height = h + 2 * ry;
  const uint8_t fill = ignoreBackground ? background : 0;
  P<CDbMask> result = NewDbMask(grown, fill);

  std::vector<uint8_t> source = NewBuffer<uint8_t>(int64_t{w} * h);
  mask.ReadValues(b, source.data(), w);
  std::vector<uint8_t> plane = NewBuffer<uint8_t>(int64_t{width} * height);
  std::fill(plane.begin(), plane.end(), fill);
  BlurHalf pass{source.data(), plane.data(), w, h, width, height, rx, ry, true,
                ignoreBackground, background, 0, 0, {}};
  RunBlurPass(pass, h, split);
  if (ry > 0) {
    pass.rows = false;
    pass.r = ry;
    RunBlurPass(pass, width, split);
  }
  result->SetValues(grown, plane.data(), width);
  if (!ignoreBackground) result->SetEdge(kMaskEdgeFeather, rx, ry);
  return result;
}

// Rewrites every value to 0 or 255 by a test.
template <typename Test>
class StThresholdProcessor final : public TByteReadWriteProcessor {
 public:
  explicit StThresholdProcessor(Test test) : test(test) {}
  bool Process(const IntRect& part, uint8_t* values, int32_t rowBytes) override {
    for (int32_t y = part.top; y < part.bottom; ++y) {
      uint8_t* row = values + int64_t{y - part.top} * rowBytes;
      for (int32_t x = 0; x < part.right - part.left; ++x) row[x] = test(row[x]) ? 255 : 0;
    }
    return true;
  }

 private:
  Test test;
};

template <typename Test>
void Threshold(CDbMask& mask, Test test) {
  if (mask.IsEmpty()) return;
  StThresholdProcessor<Test> processor(test);
  mask.ProcessReadWrite(mask.GetBounds(), processor);
}

}  // namespace

P<CDbMask> CDbMask::Blur(int32_t rx, int32_t ry) const {
  if (rx == 0 && ry == 0) return Duplicate(nullptr);
  return BlurMask(*this, rx, ry, false, 0, PixelWorkerAvailable());
}

P<CDbMask> CDbMask::BlurIgnoringBackground(int32_t rx, int32_t ry, uint8_t background) const {
  if (rx == 0 && ry == 0) return P<CDbMask>(const_cast<CDbMask*>(this));
  return BlurMask(*this, rx, ry, true, background, false);
}

P<CDbMask> CDbMask::Modify(int32_t amount, int32_t kind, uint8_t threshold) const {
  static constexpr double kFactors[5] = {1.2, 1.0, 0.6, 1.6, 0.6};
  int32_t r = 0;
  if (kind != kMaskArea) {
    const double product = kind >= 0 && kind < 5 ? amount * kFactors[kind] : amount;
    // Truncated toward zero, at least 1; the blur caps it further.
    r = static_cast<int32_t>(std::clamp(std::trunc(product), 1.0, double{kMaxBlurRadius}));
  }
  P<CDbMask> work = Blur(r, r);
  const auto low = threshold;
  const auto high = static_cast<uint8_t>(255 - threshold);
  switch (kind) {
    case kMaskExpand:
    case kMaskArea:
      Threshold(*work, [low](uint8_t v) { return v > low; });
      break;
    case kMaskContract:
      Threshold(*work, [high](uint8_t v) { return v >= high; });
      break;
    case kMaskBorder:
    case kMaskBorderHard:
      Threshold(*work, [low, high](uint8_t v) { return low <= v && v <= high; });
      break;
    case kMaskSmooth:
      Threshold(*work, [](uint8_t v) { return v > 127; });
      break;
    default:
      break;
  }
  if (kind == kMaskBorder) return work->Blur(r < 2 ? 1 : r, r < 2 ? 1 : r);
  if (kind == kMaskExpand || kind == kMaskContract || kind == kMaskSmooth) {
    // The source's own edge made again.
    if (edgeMode == kMaskEdgeAntialias) return work->Blur(1, 1);
    if (edgeMode == kMaskEdgeFeather) return work->Blur(featherX, featherY);
  }
  return work;
}
