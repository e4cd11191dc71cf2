// Pixel buffers: tile geometry, sharing and copy-on-write, uniform tiles, and the tile walks on one
// and two threads.

#include "document/pixels/CPixelBuffer.h"

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <stdexcept>
#include <thread>
#include <vector>

#include "base/EVekErr.h"
#include "document/pixels/PixelWorker.h"

namespace {

struct GeometryCase {
  IntRect bounds;
  uint32_t tileWidth, tileHeight;
  int32_t columns, rows;
};

TEST(PixelBuffer, TileGeometry) {
  const GeometryCase cases[] = {
      {{0, 0, 499, 10}, 499, 10, 1, 1},
      {{0, 0, 500, 10}, 500, 10, 1, 1},
      {{0, 0, 1000, 1000}, 500, 500, 2, 2},
      {{0, 0, 100, 5000}, 100, 2500, 1, 2},
      {{0, 0, 1, 300000}, 1, 250000, 1, 2},
      {{-7, 3, 1201, 504}, 500, 500, 3, 2},
  };
  for (const GeometryCase& c : cases) {
    CPixelBuffer buffer(c.bounds, 0);
    const CPixelBufferImp* grid = buffer.GetImp();
    EXPECT_EQ(grid->tileWidth, c.tileWidth);
    EXPECT_EQ(grid->tileHeight, c.tileHeight);
    EXPECT_EQ(grid->columns, c.columns);
    EXPECT_EQ(grid->rows, c.rows);
    EXPECT_EQ(grid->tiles.size(), static_cast<size_t>(c.columns * c.rows));
  }
  CPixelBuffer empty({5, 5, 5, 9}, 0);
  EXPECT_TRUE(empty.IsEmpty());
  EXPECT_TRUE(empty.GetImp()->tiles.empty());
}

TEST(PixelBuffer, SizesNoMemoryCanHoldAreRefusedBeforeAllocating) {
  EXPECT_THROW(CPixelBuffer({INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX}, 0), EOutOfMem);
  EXPECT_THROW(CPixelBuffer({0, 0, 2000000000, 2000000000}, 0), EOutOfMem);
  // Few enough tiles, but offsets within the row would wrap.
  EXPECT_THROW(CPixelBuffer({INT32_MIN, 0, INT32_MAX, 1}, 0), EBadParam);
  CPixelBuffer far({-2000000000, 0, -1999999990, 1}, 0);
  EXPECT_THROW(far.MoveTo(2000000000, 0), EBadParam);
  EXPECT_EQ(*far.GetBounds(), (IntRect{-2000000000, 0, -1999999990, 1}));
}

// Records every call of a read-only walk.
struct Recorder final : TPixelReadOnlyProcessor {
  struct Call {
    IntRect part;
    bool uniform;
    uint32_t value;
    bool hasPixels;
  };
  std::vector<Call> calls;
  int stopAfter = -1;
  bool Process(const IntRect& part, const uint32_t* pixels, int32_t rowBytes, bool uniform,
               uint32_t value) override {
    calls.push_back({part, uniform, value, pixels != nullptr && rowBytes != 0});
    return stopAfter < 0 || static_cast<int>(calls.size()) < stopAfter;
  }
};

TEST(PixelBuffer, ANewBufferIsUniformEverywhere) {
  CPixelBuffer buffer({0, 0, 1000, 600}, 0x11223344);
  EXPECT_EQ(buffer.GetPixel(999, 599), 0x11223344u);
  EXPECT_EQ(buffer.GetPixel(0, 0), 0x11223344u);
  Recorder recorder;
  buffer.ProcessReadOnly(*buffer.GetBounds(), recorder);
  ASSERT_EQ(recorder.calls.size(), 4u);
  for (const auto& call : recorder.calls) {
    EXPECT_TRUE(call.uniform);
    EXPECT_FALSE(call.hasPixels);
    EXPECT_EQ(call.value, 0x11223344u);
  }
}

TEST(PixelBuffer, PointsOutsideTheBoundsAreRefused) {
  CPixelBuffer buffer({10, 20, 30, 40}, 0);
  EXPECT_THROW(buffer.GetPixel(30, 25), EOutOfBounds);
  EXPECT_THROW(buffer.GetPixel(15, 40), EOutOfBounds);
  EXPECT_THROW(buffer.SetPixel(9, 25, 1), EOutOfBounds);
  EXPECT_NO_THROW(buffer.GetPixel(29, 39));
}

TEST(PixelBuffer, SetPixelMaterialisesOnlyForANewValue) {
  CPixelBuffer buffer({0, 0, 10, 10}, 5);
  buffer.SetPixel(3, 3, 5);
  EXPECT_TRUE(buffer.GetImp()->tiles[0].IsUniform());
  buffer.SetPixel(3, 3, 6);
  EXPECT_FALSE(buffer.GetImp()->tiles[0].IsUniform());
  EXPECT_EQ(buffer.GetPixel(3, 3), 6u);
  EXPECT_EQ(buffer.GetPixel(4, 3), 5u);
}

TEST(PixelBuffer, CopiesAreIndependentOnceWritten) {
  CPixelBuffer a({0, 0, 600, 10}, 1);
  a.SetPixel(550, 5, 2);
  CPixelBuffer b(a);
  EXPECT_EQ(b.GetImp(), a.GetImp());
  b.SetPixel(550, 5, 3);
  b.SetPixel(1, 1, 4);
  EXPECT_NE(b.GetImp(), a.GetImp());
  EXPECT_EQ(a.GetPixel(550, 5), 2u);
  EXPECT_EQ(a.GetPixel(1, 1), 1u);
  EXPECT_EQ(b.GetPixel(550, 5), 3u);

  CPixelBuffer c;
  c.Assign(a);
  a.SetPixel(550, 5, 9);
  EXPECT_EQ(c.GetPixel(550, 5), 2u);

  c.Offset(100, 200);
  EXPECT_EQ(*a.GetBounds(), (IntRect{0, 0, 600, 10}));
  EXPECT_EQ(c.GetPixel(650, 205), 2u);
  c.MoveTo(-5, -5);
  EXPECT_EQ(*c.GetBounds(), (IntRect{-5, -5, 595, 5}));
  EXPECT_EQ(c.GetPixel(545, 0), 2u);
}

TEST(PixelBuffer, WalksVisitTilePartsInRowMajorOrderAndStop) {
  CPixelBuffer buffer({0, 0, 1000, 1000}, 0);
  Recorder outside;
  buffer.ProcessReadOnly({1000, 0, 1100, 10}, outside);
  EXPECT_TRUE(outside.calls.empty());

  Recorder straddle;
  buffer.ProcessReadOnly({490, 490, 510, 520}, straddle);
  ASSERT_EQ(straddle.calls.size(), 4u);
  EXPECT_EQ(straddle.calls[0].part, (IntRect{490, 490, 500, 500}));
  EXPECT_EQ(straddle.calls[1].part, (IntRect{500, 490, 510, 500}));
  EXPECT_EQ(straddle.calls[2].part, (IntRect{490, 500, 500, 520}));
  EXPECT_EQ(straddle.calls[3].part, (IntRect{500, 500, 510, 520}));

  Recorder stopping;
  stopping.stopAfter = 1;
  buffer.ProcessReadOnly(*buffer.GetBounds(), stopping);
  EXPECT_EQ(stopping.calls.size(), 1u);
}

// Counts, under a lock, the pixels a half is handed and writes its mark into them.
struct Marker final : TPixelReadWriteProcessor {
  Marker(uint32_t mark, std::atomic<int64_t>* pixels, bool fail, bool stop,
         std::atomic<int>* calls)
      : mark(mark), pixels(pixels), fail(fail), stop(stop), calls(calls) {}
  uint32_t mark;
  std::atomic<int64_t>* pixels;
  bool fail;
  bool stop;
  std::atomic<int>* calls;
  bool Process(const IntRect& part, uint32_t* words, int32_t rowBytes) override {
    ++*calls;
    if (fail) throw EBadParam();
    if (stop) return false;
    for (int32_t y = part.top; y < part.bottom; ++y)
      for (int32_t x = 0; x < part.right - part.left; ++x)
        words[(y - part.top) * (rowBytes / 4) + x] = mark;
    *pixels += int64_t{part.right - part.left} * (part.bottom - part.top);
    return true;
  }
};

class PixelBufferTwoThreads : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(StartPixelWorker(2)); }
  void TearDown() override { StopPixelWorker(); }
};

TEST_F(PixelBufferTwoThreads, HalvesTakeAlternateTilesAndCoverEverythingOnce) {
  CPixelBuffer buffer({0, 0, 2000, 1000}, 0);  // 4 x 2 tiles
  std::atomic<int64_t> pixels{0};
  std::atomic<int> calls{0};
  Marker a(1, &pixels, false, false, &calls);
  Marker b(2, &pixels, false, false, &calls);
  EXPECT_TRUE((buffer.*CPixelBuffer::ProcessReadWriteSlot)(*buffer.GetBounds(), a, b));
  EXPECT_EQ(pixels.load(), 2000 * 1000);
  // The sequence's 1st, 3rd ... tiles are the calling thread's (b), the others the worker's.
  EXPECT_EQ(buffer.GetPixel(0, 0), 2u);
  EXPECT_EQ(buffer.GetPixel(500, 0), 1u);
  EXPECT_EQ(buffer.GetPixel(1000, 0), 2u);
  EXPECT_EQ(buffer.GetPixel(1500, 999), 1u);
}

TEST_F(PixelBufferTwoThreads, AnExceptionOnEitherHalfReachesTheCaller) {
  for (int failing = 0; failing < 2; ++failing) {
    CPixelBuffer buffer({0, 0, 2000, 1000}, 0);
    std::atomic<int64_t> pixels{0};
    std::atomic<int> calls{0};
    Marker a(1, &pixels, failing == 0, false, &calls);
    Marker b(2, &pixels, failing == 1, false, &calls);
    EXPECT_THROW(buffer.ProcessReadWriteTwoThreads(*buffer.GetBounds(), a, b), EBadParam);
  }
}

TEST_F(PixelBufferTwoThreads, AStopFromEitherHalfStopsTheWalk) {
  for (int stopping = 0; stopping < 2; ++stopping) {
    CPixelBuffer buffer({0, 0, 5000, 5000}, 0);  // 100 tiles
    std::atomic<int64_t> pixels{0};
    std::atomic<int> calls{0};
    Marker a(1, &pixels, false, stopping == 0, &calls);
    Marker b(2, &pixels, false, stopping == 1, &calls);
    EXPECT_FALSE(buffer.ProcessReadWriteTwoThreads(*buffer.GetBounds(), a, b));
    EXPECT_LT(calls.load(), 100);
  }
}

TEST(PixelBuffer, ReadersOfACopyAndAWriterRunTogether) {
  CPixelBuffer original({0, 0, 1000, 1000}, 0);
  original.Fill({0, 0, 1000, 1000}, 7);
  original.SetPixel(0, 0, 8);  // materialise one tile
  const CPixelBuffer snapshot(original);
  CPixelBuffer writable(original);
  std::atomic<bool> done{false};
  std::atomic<int> wrongReads{0};
  std::vector<std::thread> readers;
  for (int i = 0; i < 3; ++i)
    readers.emplace_back([&] {
      while (!done)
        if (snapshot.GetPixel(0, 0) != 8 || snapshot.GetPixel(999, 999) != 7) ++wrongReads;
    });
  for (int i = 0; i < 2000; ++i) writable.SetPixel(i % 1000, i / 1000, static_cast<uint32_t>(i));
  done = true;
  for (auto& t : readers) t.join();
  EXPECT_EQ(wrongReads.load(), 0);
  EXPECT_EQ(snapshot.GetPixel(0, 0), 8u);
  EXPECT_EQ(writable.GetPixel(999, 1), 1999u);
}

}  // namespace
