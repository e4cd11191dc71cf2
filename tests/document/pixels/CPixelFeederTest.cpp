// The pixel feeder: bands rendered in order in both directions, exact row counts, rewinding,
// the canvas background, and the element form.

#include "document/pixels/CPixelFeeder.h"

#include <gtest/gtest.h>

#include <vector>

#include "document/database/CDbDatabase.h"
#include "document/images/CDbImage.h"
#include "document/pixels/PixelFeederServices.h"
#include "document/root/CDbRootElem.h"
#include "document/root/CRenderRequest.h"

namespace {

// Draws every row in a colour that tells its document y (red = y mod 256, green = y / 256), and
// records the rows of every band it is asked for.
class BandRecorder final : public IPixelFeederServices {
 public:
  FloatPoint GetCanvasOrigin(CDbDatabase&) override { return origin; }
  uint32_t GetBackgroundColor(CDbDatabase&) override { return 0x445566FF; }
  bool GetCanvasColorFlag(CDbDatabase&) override { return transparentCanvas; }
  void DrawState(CDbDatabase&, CRenderRequest& request, int32_t state) override {
    bands.push_back({request.area.top, request.area.bottom});
    this->state = state;
    if (drawNothing) return;
    for (int32_t y = request.area.top; y < request.area.bottom; ++y)
      request.destination->GetPixelBuffer().Fill(
          IntRect{request.area.left, y, request.area.right, y + 1},
          MakeArgbPixel(255, uint8_t(y & 0xFF), uint8_t(y >> 8), 0));
  }
  FloatPoint origin{0, 0};
  bool transparentCanvas = false;
  bool drawNothing = false;
  int32_t state = -1;
  std::vector<std::pair<int32_t, int32_t>> bands;
};

class PixelFeederTest : public ::testing::Test {
 protected:
  void SetUp() override { SetPixelFeederServices(&services); }
  void TearDown() override { SetPixelFeederServices(nullptr); }

  // Every row of the pass, as the document y its first pixel tells.
  std::vector<int32_t> ReadAll(IPixelEnumerator& rows, int32_t width) {
    std::vector<int32_t> ys;
    std::vector<uint32_t> row(static_cast<size_t>(width));
    while (int32_t n = rows.NextRow(row.data(), nullptr)) {
      EXPECT_EQ(n, width);
      ys.push_back(PixelRed(row[0]) + 256 * PixelGreen(row[0]));
    }
    return ys;
  }
  static std::vector<int32_t> Range(int32_t from, int32_t to, int32_t step) {
    std::vector<int32_t> v;
    for (int32_t y = from; y != to; y += step) v.push_back(y);
    return v;
  }

  BandRecorder services;
  P<CDbDatabase> database = NewDbDatabase(CDbRootElem::Create().get());
};

TEST_F(PixelFeederTest, BandsInOrderInBothDirections) {
  P<CPixelFeeder> feeder = NewStatePixelFeeder(3);
  StFeederDocument attached(feeder.get(), database.get());
  P<IPixelEnumerator> rows = feeder->BeginTopDown(FloatRect{0, 0, 7, 300});
  EXPECT_EQ(feeder->GetRowLength(), 7);
  EXPECT_EQ(ReadAll(*rows, 7), Range(0, 300, 1));
  EXPECT_EQ(services.state, 3);
  using Bands = std::vector<std::pair<int32_t, int32_t>>;
  EXPECT_EQ(services.bands, (Bands{{0, 128}, {128, 256}, {256, 300}}));
  uint32_t row[7];
  EXPECT_EQ(rows->NextRow(row, nullptr), 0);

  services.bands.clear();
  rows = feeder->BeginBottomUp(FloatRect{0, 0, 7, 300});
  EXPECT_EQ(ReadAll(*rows, 7), Range(299, -1, -1));
  EXPECT_EQ(services.bands, (Bands{{172, 300}, {44, 172}, {0, 44}}));
}

TEST_F(PixelFeederTest, CanvasCoordinatesFractionsAndOneBand) {
  services.origin = {10, 20};
  P<CPixelFeeder> feeder = NewStatePixelFeeder(0);
  StFeederDocument attached(feeder.get(), database.get());
  // Height 99.7 and width 5.5 truncate; the band is rounded outward and moved by the origin.
  P<IPixelEnumerator> rows = feeder->BeginTopDown(FloatRect{0.5f, 0.25f, 6.0f, 99.95f});
  ASSERT_EQ(services.bands.size(), 1u);
  EXPECT_EQ(services.bands[0], (std::pair<int32_t, int32_t>{20, 120}));
  EXPECT_EQ(feeder->GetRowLength(), 5);
  const auto first = ReadAll(*rows, 5);
  EXPECT_EQ(first.size(), 99u);
  EXPECT_EQ(first.front(), 20);
  EXPECT_EQ(services.bands.size(), 1u);  // serving never rendered again
  rows->Rewind();
  EXPECT_EQ(ReadAll(*rows, 5), first);
  EXPECT_EQ(services.bands.size(), 1u);  // one band: rewinding needs no rendering
}

TEST_F(PixelFeederTest, RewindAfterSeveralBandsStartsOver) {
  P<CPixelFeeder> feeder = NewStatePixelFeeder(0);
  StFeederDocument attached(feeder.get(), database.get());
  P<IPixelEnumerator> rows = feeder->BeginBottomUp(FloatRect{0, 0, 2, 200});
  const auto first = ReadAll(*rows, 2);
  rows->Rewind();
  EXPECT_EQ(ReadAll(*rows, 2), first);
}

TEST_F(PixelFeederTest, BackgroundOfTheBands) {
  services.drawNothing = true;
  for (const bool transparent : {false, true}) {
    services.transparentCanvas = transparent;
    P<CPixelFeeder> feeder = NewStatePixelFeeder(0);
    StFeederDocument attached(feeder.get(), database.get());
    P<IPixelEnumerator> rows = feeder->BeginTopDown(FloatRect{0, 0, 3, 3});
    uint32_t row[3];
    ASSERT_EQ(rows->NextRow(row, nullptr), 3);
    EXPECT_EQ(row[1], transparent ? 0xFFFFFF00u : 0x445566FFu);
  }
}

TEST_F(PixelFeederTest, NoRowsWithoutADocumentOrArea) {
  P<CPixelFeeder> feeder = NewStatePixelFeeder(0);
  uint32_t row[4];
  feeder->BeginTopDown(FloatRect{0, 0, 4, 4});
  EXPECT_EQ(feeder->NextRow(row, nullptr), 0);  // detached: nothing rendered, nothing served
  EXPECT_TRUE(services.bands.empty());
  StFeederDocument attached(feeder.get(), database.get());
  for (const FloatRect& empty : {FloatRect{0, 0, 4, 0}, FloatRect{0, 0, 0, 4}, FloatRect{0, 5, 4, 1}}) {
    feeder->BeginTopDown(empty);
    EXPECT_EQ(feeder->NextRow(row, nullptr), 0);
    feeder->BeginBottomUp(empty);
    EXPECT_EQ(feeder->NextRow(row, nullptr), 0);
  }
}

TEST_F(PixelFeederTest, ElementRows) {
  P<CDbImage> image = NewImageBuffer(IntRect{100, 50, 104, 56}, 0);
  for (int32_t y = 50; y < 56; ++y)
    for (int32_t x = 100; x < 104; ++x) image->SetPixel(x, y, MakeArgbPixel(255, uint8_t(y - 50), uint8_t(x), 0));
  P<CPixelFeeder> feeder = NewPixelFeeder(image.get());
  // In the element's pixel coordinates: rows 1..4, columns 2..3.
  P<IPixelEnumerator> rows = feeder->BeginBottomUp(FloatRect{2, 1, 4, 5});
  EXPECT_EQ(ReadAll(*rows, 2), (std::vector<int32_t>{4 + 256 * 102, 3 + 256 * 102, 2 + 256 * 102, 1 + 256 * 102}));
  rows->Rewind();
  EXPECT_EQ(ReadAll(*rows, 2).size(), 4u);
  rows = feeder->BeginTopDown(FloatRect{0, 0, 4, 6});
  EXPECT_EQ(ReadAll(*rows, 4).size(), 6u);
}

}  // namespace
