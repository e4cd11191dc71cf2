// Resampling kernels, weight lists and the tap loops.

#include "document/pixels/Resampling.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "base/EVekErr.h"

namespace {

TEST(Resampling, KernelChoiceFromFlags) {
  const struct {
    uint32_t flags;
    int32_t index;
  } cases[] = {{0x140, 0}, {0x280, 1}, {0x120, 0}, {0x480, 2}, {0, 2}, {0x300, 0}};
  for (const auto& c : cases) EXPECT_EQ(GetResampleKernelIndex(c.flags), c.index) << c.flags;
}

TEST(Resampling, KernelValues) {
  const ResampleKernel keys = GetResampleKernel(2);
  EXPECT_DOUBLE_EQ(keys(0), 1.0);
  EXPECT_DOUBLE_EQ(keys(1), 0.0);
  EXPECT_DOUBLE_EQ(keys(1.5), -0.125);
  EXPECT_DOUBLE_EQ(keys(-1.5), -0.125);
  EXPECT_DOUBLE_EQ(keys(2), 0.0);
  EXPECT_DOUBLE_EQ(keys(7), 0.0);
  const ResampleKernel mitchell = GetResampleKernel(1);
  EXPECT_NEAR(mitchell(0), 8.0 / 9.0, 1e-12);
  EXPECT_NEAR(mitchell(1), 1.0 / 18.0, 1e-12);
  EXPECT_DOUBLE_EQ(mitchell(2.5), 0.0);
  const double nan = std::numeric_limits<double>::quiet_NaN();
  EXPECT_EQ(keys(nan), 0.0);
  EXPECT_EQ(mitchell(nan), 0.0);
  EXPECT_DOUBLE_EQ(GetResampleKernel(0)(-0.25), -0.25);
}

int32_t SumOf(const ResamplingWeightList& list, int32_t n) {
  int32_t sum = 0;
  int32_t last = -1;
  for (int32_t j = 0; j < list.count; ++j) {
    const ResamplingWeight& e = list.entries[static_cast<size_t>(j)];
    if (e.index < 0) continue;
    EXPECT_LT(e.index, n);
    EXPECT_GT(e.index, last);  // increasing source positions
    last = e.index;
    sum += e.weight;
  }
  return sum;
}

TEST(Resampling, WeightsAddUpTo1024ForEveryKernelAndScale) {
  const struct {
    int32_t n, m;
  } sizes[] = {{10, 40}, {40, 10}, {7, 7}, {100, 3}, {3, 100}, {5, 1}};
  for (uint32_t flags : {0x000u, 0x200u, 0x100u}) {
    for (const auto& s : sizes) {
      const double scale = double(s.m) / s.n;
      const auto lists = BuildResamplingWeights(s.n, s.m, scale, 1.0 / scale, flags);
      ASSERT_EQ(lists.size(), size_t(s.m));
      for (const ResamplingWeightList& list : lists)
        EXPECT_EQ(SumOf(list, s.n), 1024) << flags << " " << s.n << "->" << s.m;
    }
  }
}

// Kernel 0 alone sums to about nothing over a symmetric support; dividing 1024 by that blew the
// weights up to garbage.
TEST(Resampling, IdentityKernelFlagGivesUsableWeights) {
  const auto lists = BuildResamplingWeights(4, 7, 7.0 / 4, 4.0 / 7, 0x100);
  // Output 1 sits at source 0.5: halfway between pixels 0 and 1.
  const ResamplingWeightList& half = lists[1];
  int32_t w0 = 0, w1 = 0;
  for (int32_t j = 0; j < half.count; ++j) {
    const ResamplingWeight& e = half.entries[size_t(j)];
    EXPECT_GE(e.weight, 0);
    if (e.index == 0) w0 = e.weight;
    if (e.index == 1) w1 = e.weight;
  }
  EXPECT_EQ(w0, 512);
  EXPECT_EQ(w1, 512);
}

TEST(Resampling, SupportAndEnds) {
  const auto grow = BuildResamplingWeights(10, 40, 4.0, 0.25, 0);
  EXPECT_EQ(grow[0].count, 5);
  // The first output lies on source 0: taps left of it are outside and carry no weight.
  EXPECT_EQ(grow[0].entries[0].index, -1);
  EXPECT_EQ(grow[0].entries[1].index, -1);
  EXPECT_EQ(grow[0].entries[2].index, 0);
  EXPECT_EQ(grow[0].entries[2].weight, 1024);
  EXPECT_EQ(grow[39].entries[2].index, 9);
  const auto shrink = BuildResamplingWeights(40, 10, 0.25, 4.0, 0);
  EXPECT_EQ(shrink[0].count, 17);  // radius 8 around a whole position
  EXPECT_EQ(shrink[0].entries.size(), 17u);
  const auto single = BuildResamplingWeights(5, 1, 0.2, 5.0, 0);
  EXPECT_EQ(single[0].entries[single[0].count / 2].index, 0);
  EXPECT_THROW(BuildResamplingWeights(0, 4, 1, 1, 0), EVekErr);
  EXPECT_THROW(BuildResamplingWeights(4, 2, 0.5, 3.0e9, 0), EVekErr);  // taps beyond any count
}

// Exact lists worked out by hand from the kernels: the normalisation over the taps inside the
// source, taps of weight 0 losing their index, and where the rounding error goes (the middle
// entry when it has an index, else the first entry with an index and a weight of 32 or more).
TEST(Resampling, GoldenWeightLists) {
  const struct {
    int32_t n, m;
    uint32_t flags;
    int32_t output;
    std::vector<ResamplingWeight> expected;  // index -1: weight not compared
  } cases[] = {
      // Cubic at source 0.5: 0.625, 0.625, -0.125 inside, scaled by 1024 / 1.125.
      {4, 7, 0x000, 1, {{0, -1}, {569, 0}, {569, 1}, {-114, 2}}},
      // Rounded weights add up to 1023: the middle entry takes the missing one (766 + 1).
      {5, 3, 0x000, 0, {{0, -1}, {0, -1}, {0, -1}, {767, 0}, {380, 1}, {-98, 2}, {-25, 3}}},
      // Middle entry without index: the first with weight >= 32 gives one back (125 - 1).
      {20, 8, 0x200, 7,
       {{-17, 15}, {-9, 16}, {124, 17}, {389, 18}, {537, 19},
        {0, -1}, {0, -1}, {0, -1}, {0, -1}, {0, -1}}},
      // A tap that rounds to 0 loses its index; 427 - 1 absorbs the error.
      {22, 11, 0x000, 10,
       {{-85, 18}, {0, -1}, {426, 20}, {683, 21}, {0, -1}, {0, -1}, {0, -1}, {0, -1}}},
  };
  for (const auto& c : cases) {
    const double scale = double(c.m) / c.n;
    const auto lists = BuildResamplingWeights(c.n, c.m, scale, 1.0 / scale, c.flags);
    const ResamplingWeightList& list = lists[size_t(c.output)];
    ASSERT_EQ(list.count, int32_t(c.expected.size())) << c.n << "->" << c.m;
    for (size_t j = 0; j < c.expected.size(); ++j) {
      EXPECT_EQ(list.entries[j].index, c.expected[j].index) << c.n << "->" << c.m << " " << j;
      if (c.expected[j].index >= 0)
        EXPECT_EQ(list.entries[j].weight, c.expected[j].weight) << c.n << "->" << c.m << " " << j;
    }
  }
}

ResamplingWeightList Taps(std::initializer_list<ResamplingWeight> taps) {
  ResamplingWeightList list;
  list.entries.assign(taps);
  list.count = int32_t(taps.size());
  return list;
}

TEST(Resampling, ArgbTapsWeightColourByAlpha) {
  const ArgbPixel source[] = {MakeArgbPixel(255, 255, 0, 0), MakeArgbPixel(0, 0, 0, 255),
                              MakeArgbPixel(0, 10, 20, 30)};
  const ResamplingWeightList lists[] = {Taps({{512, 0}, {512, 1}}), Taps({{512, 1}, {512, 2}}),
                                        Taps({{700, -1}, {1024, 0}})};
  ArgbPixel out[3];
  ResampleArgbByTaps(lists, 3, source, out);
  EXPECT_EQ(out[0], MakeArgbPixel(127, 255, 0, 0));
  EXPECT_EQ(out[1], NoPixelValue);
  EXPECT_EQ(out[2], source[0]);  // the entry without index is skipped
}

TEST(Resampling, ByteTapsClampAndInvert) {
  const uint8_t source[] = {250, 240, 10};
  const ResamplingWeightList lists[] = {Taps({{800, 0}, {800, 1}}), Taps({{-2000, 0}, {10, 2}}),
                                        Taps({{512, 0}, {512, 2}})};
  uint8_t out[3], inverted[3];
  ResampleBytesByTaps(lists, 3, source, out, false);
  ResampleBytesByTaps(lists, 3, source, inverted, true);
  EXPECT_EQ(out[0], 255);
  EXPECT_EQ(inverted[0], 0);
  EXPECT_EQ(out[1], 0);
  EXPECT_EQ(inverted[1], 255);
  EXPECT_EQ(out[2], 130);
}

// Applies the lists of both axes to a w x h image.
std::vector<ArgbPixel> Resize(const std::vector<ArgbPixel>& in, int32_t w, int32_t h, int32_t w2,
                              int32_t h2) {
  const auto across = BuildResamplingWeights(w, w2, double(w2) / w, double(w) / w2, 0);
  const auto down = BuildResamplingWeights(h, h2, double(h2) / h, double(h) / h2, 0);
  std::vector<ArgbPixel> mid(size_t(w2) * h), out(size_t(w2) * h2), column(h), column2(h2);
  for (int32_t y = 0; y < h; ++y)
    ResampleArgbByTaps(across.data(), w2, &in[size_t(y) * w], &mid[size_t(y) * w2]);
  for (int32_t x = 0; x < w2; ++x) {
    for (int32_t y = 0; y < h; ++y) column[y] = mid[size_t(y) * w2 + x];
    ResampleArgbByTaps(down.data(), h2, column.data(), column2.data());
    for (int32_t y = 0; y < h2; ++y) out[size_t(y) * w2 + x] = column2[y];
  }
  return out;
}

TEST(Resampling, ConstantImageStaysConstant) {
  const ArgbPixel grey = MakeArgbPixel(200, 90, 120, 33);
  const std::vector<ArgbPixel> image(size_t(37) * 23, grey);
  for (const auto& size : {std::pair{11, 7}, std::pair{80, 61}})
    for (ArgbPixel p : Resize(image, 37, 23, size.first, size.second)) ASSERT_EQ(p, grey);
}

// Halving and doubling a smooth opaque ramp loses at most a few levels per channel.
TEST(Resampling, DownAndUpRoundTripStaysClose) {
  constexpr int32_t w = 64, h = 48;
  std::vector<ArgbPixel> image(size_t(w) * h);
  for (int32_t y = 0; y < h; ++y)
    for (int32_t x = 0; x < w; ++x)
      image[size_t(y) * w + x] = MakeArgbPixel(255, uint8_t(x * 4), uint8_t(y * 5), 128);
  const auto back = Resize(Resize(image, w, h, w / 2, h / 2), w / 2, h / 2, w, h);
  for (size_t i = 0; i < image.size(); ++i) {
    EXPECT_EQ(PixelAlpha(back[i]), 255);
    EXPECT_NEAR(PixelRed(back[i]), PixelRed(image[i]), 6) << i;
    EXPECT_NEAR(PixelGreen(back[i]), PixelGreen(image[i]), 6) << i;
    EXPECT_NEAR(PixelBlue(back[i]), 128, 1) << i;
  }
}

}  // namespace
