// The pixel buffer's region operations: strict and clipping reads and writes, fills that keep tiles
// uniform, component planes, region copies and equality.

#include "document/pixels/CPixelBuffer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <future>
#include <vector>

#include "base/EVekErr.h"
#include "document/pixels/PixelBufferProcessors.h"

namespace {

std::vector<uint32_t> Read(const CPixelBuffer& buffer, const IntRect& r) {
  std::vector<uint32_t> out(static_cast<size_t>((r.right - r.left) * (r.bottom - r.top)), 0xDEAD);
  buffer.GetPixels(r, out.data(), (r.right - r.left) * 4);
  return out;
}

TEST(PixelBufferRegions, StrictOperationsRefuseRectanglesOutside) {
  CPixelBuffer buffer({0, 0, 10, 10}, 0);
  uint32_t words[4] = {};
  const IntRect outside{8, 8, 12, 9};
  EXPECT_THROW(buffer.GetPixels(outside, words, 16), EOutOfBounds);
  EXPECT_THROW(buffer.SetPixels(outside, words, 16), EOutOfBounds);
  EXPECT_THROW(buffer.Fill(outside, 1), EOutOfBounds);
  uint8_t plane[4] = {};
  EXPECT_THROW(buffer.GetComponent(outside, plane, 0, 4, 1), EOutOfBounds);
  // Empty rectangles are never an error.
  EXPECT_NO_THROW(buffer.GetPixels({50, 50, 50, 60}, words, 16));
  EXPECT_THROW(CCopyPixelsProcessor({0, 0, 4, 1}, words, 15), EBadParam);
  EXPECT_THROW(CCopyPixelsProcessor({0, 0, 4, 1}, nullptr, 16), EBadParam);
  // A row of 2^30 pixels needs 2^32 bytes; the stride must not wrap to zero and pass.
  EXPECT_THROW(CCopyPixelsProcessor({0, 0, 1 << 30, 1}, words, 0), EBadParam);
  EXPECT_THROW(CSetPixelsProcessor({0, 0, 1 << 30, 1}, words, 0), EBadParam);
}

TEST(PixelBufferRegions, ReadingANewBufferMaterialisesNothing) {
  CPixelBuffer buffer({0, 0, 700, 300}, 0x0A0B0C0D);
  const auto words = Read(buffer, {495, 10, 505, 12});
  for (uint32_t w : words) EXPECT_EQ(w, 0x0A0B0C0Du);
  for (const TPixelTile& tile : buffer.GetImp()->tiles) EXPECT_TRUE(tile.IsUniform());
}

TEST(PixelBufferRegions, FillsCoveringATileKeepItUniform) {
  CPixelBuffer wide({0, 0, 700, 300}, 0);
  wide.SetPixel(600, 100, 5);
  wide.Fill({0, 0, 700, 300}, 9);
  // The right tile is 500 wide but only 200 of its columns lie inside: still covered.
  for (const TPixelTile& tile : wide.GetImp()->tiles) {
    EXPECT_TRUE(tile.IsUniform());
    EXPECT_EQ(tile.value, 9u);
  }

  CPixelBuffer tall({0, 0, 100, 1000}, 0);  // one 100 x 1000 tile
  tall.Fill({0, 0, 100, 100}, 3);
  EXPECT_FALSE(tall.GetImp()->tiles[0].IsUniform());
  EXPECT_EQ(tall.GetPixel(50, 99), 3u);
  EXPECT_EQ(tall.GetPixel(50, 100), 0u);
}

TEST(PixelBufferRegions, SetPixelsAcrossTileBordersRoundTrips) {
  CPixelBuffer buffer({-100, -100, 900, 900}, 0);
  const IntRect r{390, 390, 420, 410};
  std::vector<uint32_t> words(30 * 20);
  for (size_t i = 0; i < words.size(); ++i) words[i] = static_cast<uint32_t>(i * 7 + 1);
  buffer.SetPixels(r, words.data(), 30 * 4);
  EXPECT_EQ(Read(buffer, r), words);
  EXPECT_EQ(buffer.GetPixel(389, 390), 0u);
}

TEST(PixelBufferRegions, FilledAndExtendedReadsCoverTheOutside) {
  CPixelBuffer buffer({0, 0, 2, 2}, 0);
  buffer.SetPixel(0, 0, 1);
  buffer.SetPixel(1, 0, 2);
  buffer.SetPixel(0, 1, 3);
  buffer.SetPixel(1, 1, 4);

  std::vector<uint32_t> out(16, 0);
  buffer.GetPixelsFilled({10, 10, 14, 14}, out.data(), 16, 7);
  for (uint32_t w : out) EXPECT_EQ(w, 7u);

  buffer.GetPixelsExtended({-1, -1, 3, 3}, out.data(), 16);
  const std::vector<uint32_t> extended = {1, 1, 2, 2,  //
                                          1, 1, 2, 2,  //
                                          3, 3, 4, 4,  //
                                          3, 3, 4, 4};
  EXPECT_EQ(out, extended);

  std::vector<uint32_t> corner(4, 0);
  buffer.GetPixelsExtended({-2, -2, 0, 0}, corner.data(), 8);
  EXPECT_EQ(corner, std::vector<uint32_t>(4, 1));

  CPixelBuffer empty;
  EXPECT_THROW(empty.GetPixelsFilled({0, 0, 1, 1}, out.data(), 4, 0), EOutOfBounds);
  EXPECT_THROW(empty.GetPixelsExtended({0, 0, 1, 1}, out.data(), 4), EOutOfBounds);
}

TEST(PixelBufferRegions, ComponentsAddressTheirOwnBytes) {
  CPixelBuffer buffer({0, 0, 3, 1}, MakeArgbPixel(10, 20, 30, 40));
  uint8_t plane[3] = {};
  const uint8_t expected[4] = {20, 30, 40, 10};
  for (int32_t c = 0; c < 4; ++c) {
    buffer.GetComponent({0, 0, 3, 1}, plane, c, 3, 1);
    for (uint8_t v : plane) EXPECT_EQ(v, expected[c]);
  }
  const uint8_t alphas[3] = {1, 2, 3};
  buffer.SetComponent({-1, 0, 2, 1}, alphas, 3, 3, 1);  // clipped; offsets from the unclipped r
  EXPECT_EQ(buffer.GetPixel(0, 0), MakeArgbPixel(2, 20, 30, 40));
  EXPECT_EQ(buffer.GetPixel(1, 0), MakeArgbPixel(3, 20, 30, 40));
  EXPECT_EQ(buffer.GetPixel(2, 0), MakeArgbPixel(10, 20, 30, 40));
}

TEST(PixelBufferRegions, CopyRegionChecksSizesAndKeepsUniformTilesUniform) {
  CPixelBuffer source({0, 0, 1000, 1000}, 4);
  CPixelBuffer target({0, 0, 1000, 1000}, 0);
  EXPECT_THROW(target.CopyRegion(source, {0, 0, 10, 10}, {0, 0, 10, 11}), EOutOfBounds);
  EXPECT_THROW(target.CopyRegion(source, {995, 0, 1005, 10}, {0, 0, 10, 10}), EOutOfBounds);
  target.CopyRegion(source, {0, 0, 500, 500}, {500, 500, 1000, 1000});
  const TPixelTile& covered = target.GetImp()->tiles[3];
  EXPECT_TRUE(covered.IsUniform());
  EXPECT_EQ(covered.value, 4u);

  source.SetPixel(3, 4, 99);
  target.CopyRegion(source, {0, 0, 10, 10}, {100, 100, 110, 110});
  EXPECT_EQ(target.GetPixel(103, 104), 99u);
  EXPECT_EQ(target.GetPixel(102, 104), 4u);
}

TEST(PixelBufferRegions, CopyingToAnotherBufferMovesPartsAndFillsUniformOnes) {
  CPixelBuffer source({0, 0, 1000, 500}, 6);  // two 500 x 500 tiles
  source.SetPixel(600, 10, 42);               // the right one materialised
  CPixelBuffer target({100, 0, 1100, 500}, 0);
  CCopyPixelsToAnotherBufferProcessor copy(target, 100, 0);
  source.ProcessReadOnly(*source.GetBounds(), copy);
  const TPixelTile& filled = target.GetImp()->tiles[0];
  EXPECT_TRUE(filled.IsUniform());
  EXPECT_EQ(filled.value, 6u);
  EXPECT_EQ(target.GetPixel(700, 10), 42u);
  EXPECT_EQ(target.GetPixel(701, 10), 6u);
  EXPECT_EQ(target.GetPixel(1099, 499), 6u);
}

// A region copied between buffers that share a tile's holder used to wait for its own read lock.
TEST(PixelBufferRegions, CopyRegionBetweenSharingBuffersDoesNotDeadlock) {
  auto copyShared = std::async(std::launch::async, [] {
    CPixelBuffer a({0, 0, 100, 100}, 0);
    a.SetPixel(1, 1, 5);
    CPixelBuffer b(a);
    b.MakeUnique();  // own grid, same holders
    b.CopyRegion(a, {0, 0, 10, 10}, {50, 50, 60, 60});
    // Within one buffer, overlapping: the copy reads the pixels as they were.
    a.CopyRegion(a, {0, 0, 10, 10}, {1, 1, 11, 11});
    return std::make_pair(b.GetPixel(51, 51), a.GetPixel(2, 2));
  });
  if (copyShared.wait_for(std::chrono::seconds(10)) != std::future_status::ready) {
    ADD_FAILURE() << "CopyRegion deadlocked";
    std::_Exit(1);
  }
  const auto [shared, overlapped] = copyShared.get();
  EXPECT_EQ(shared, 5u);
  EXPECT_EQ(overlapped, 5u);
}

TEST(PixelBufferRegions, EqualityTreatsTransparentUniformTilesAlike) {
  CPixelBuffer clear({0, 0, 4, 4}, 0x00000000);
  CPixelBuffer tinted({0, 0, 4, 4}, 0xFF00FF00);  // alpha 0, colour bytes set
  EXPECT_TRUE(clear == tinted);
  tinted.SetPixel(1, 1, 0x12345600);  // materialised, still transparent
  EXPECT_TRUE(clear == tinted);
  tinted.SetPixel(1, 1, 0x12345601);
  EXPECT_TRUE(clear != tinted);

  CPixelBuffer a({0, 0, 4, 4}, 0);
  CPixelBuffer b({0, 0, 4, 4}, 0);
  a.SetPixel(0, 0, 0x11111100);
  b.SetPixel(0, 0, 0x22222200);
  EXPECT_FALSE(a == b);  // both materialised: no transparency rule
  EXPECT_FALSE(a == CPixelBuffer({0, 0, 4, 5}, 0));
}

}  // namespace
