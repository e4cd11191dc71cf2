// Images made from mask planes, and PNG data decoded into premultiplied interface images.

#include "document/images/UImageUtils.h"

#include <gtest/gtest.h>
#include <png.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "base/EVekErr.h"
#include "document/images/CDbImage.h"
#include "document/images/CDbImagePixelEnumerator.h"
#include "document/images/CDbMask.h"
#include "document/images/CGImageWithBuffer.h"
#include "base/IVector.h"
#include "document/database/CDbDatabase.h"
#include "document/elements/ElementServices.h"
#include "document/root/CDbRootElem.h"
#include "document/root/CPickInfo.h"
#include "tests/TestData.h"

namespace {

TEST(UImageUtils, NewImageFromPlaneTakesAlphaFromTheMask) {
  P<CDbMask> mask = NewDbMask({1, 1, 3, 2}, 255);
  mask->SetValue(1, 1, 0);
  P<CDbImage> image = UImageUtils::NewImageFromPlane(*mask, 0x0000FF77, NoPixelValue);
  EXPECT_EQ(image->GetPixelBounds(), (IntRect{1, 1, 3, 2}));
  EXPECT_EQ(image->GetPixel(1, 1), 0x0000FF00u);
  EXPECT_EQ(image->GetPixel(2, 1), 0x0000FFFFu);
  EXPECT_THROW(UImageUtils::NewImageFromPlane(*NewDbMask({}, 0), 0, 0), EOutOfMem);
}

// A PNG encoded in memory by libpng's writer: rows of bytes in the colour type's own layout.
struct PngLayout {
  int width, height, depth, colourType;
  bool interlaced;
  std::vector<std::vector<uint8_t>> rows;
  std::vector<png_color> palette;
  std::vector<uint8_t> transparency;
};

std::vector<uint8_t> EncodePng(const PngLayout& layout) {
  std::vector<uint8_t> out;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  png_set_write_fn(
      png, &out,
      [](png_structp p, png_bytep data, png_size_t n) {
        auto* v = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(p));
        v->insert(v->end(), data, data + n);
      },
      nullptr);
  png_set_IHDR(png, info, layout.width, layout.height, layout.depth, layout.colourType,
               layout.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  if (!layout.palette.empty())
    png_set_PLTE(png, info, layout.palette.data(), static_cast<int>(layout.palette.size()));
  if (!layout.transparency.empty())
    png_set_tRNS(png, info, layout.transparency.data(), static_cast<int>(layout.transparency.size()),
                 nullptr);
  std::vector<png_bytep> rows;
  for (const auto& r : layout.rows) rows.push_back(const_cast<png_bytep>(r.data()));
  png_set_rows(png, info, rows.data());
  png_write_png(png, info, PNG_TRANSFORM_IDENTITY, nullptr);
  png_destroy_write_struct(&png, &info);
  return out;
}

std::unique_ptr<CGImageWithBuffer> Decode(const std::vector<uint8_t>& bytes) {
  return UImageUtils::NewCGImageFromPngData(bytes.data(), bytes.size());
}

// Pixel (x, y) as the four bytes alpha, red, green, blue.
std::vector<int> PixelBytes(const CGImageWithBuffer& image, int x, int y) {
  const uint8_t* p = image.GetPixels() + y * image.GetRowBytes() + x * 4;
  return {p[0], p[1], p[2], p[3]};
}

TEST(PngDecoding, ColourTypesBecomePremultipliedAlphaFirst) {
  PngLayout grey{2, 1, 8, PNG_COLOR_TYPE_GRAY, false, {{40, 200}}, {}, {}};
  auto g = Decode(EncodePng(grey));
  ASSERT_TRUE(g);
  EXPECT_EQ(PixelBytes(*g, 1, 0), (std::vector<int>{255, 200, 200, 200}));

  PngLayout palette{2, 1, 8, PNG_COLOR_TYPE_PALETTE, false, {{0, 1}},
                  {{200, 100, 50}, {10, 20, 30}}, {128, 255}};
  auto p = Decode(EncodePng(palette));
  ASSERT_TRUE(p);
  EXPECT_EQ(PixelBytes(*p, 0, 0), (std::vector<int>{128, 100, 50, 25}));  // floor(c x 128 / 255)
  EXPECT_EQ(PixelBytes(*p, 1, 0), (std::vector<int>{255, 10, 20, 30}));

  // 16-bit RGBA: the high bytes carry on.
  PngLayout deep{1, 1, 16, PNG_COLOR_TYPE_RGB_ALPHA, false,
               {{0xFF, 0x00, 0x80, 0x00, 0x40, 0x00, 0xFF, 0xFF}}, {}, {}};
  auto d = Decode(EncodePng(deep));
  ASSERT_TRUE(d);
  EXPECT_EQ(PixelBytes(*d, 0, 0), (std::vector<int>{255, 255, 128, 64}));
}

TEST(PngDecoding, InterlacedGivesTheSamePixels) {
  PngLayout plain{9, 9, 8, PNG_COLOR_TYPE_RGB, false, {}, {}, {}};
  for (int y = 0; y < 9; ++y) {
    std::vector<uint8_t> row;
    for (int x = 0; x < 9; ++x) row.insert(row.end(), {uint8_t(x * 20), uint8_t(y * 25), 7});
    plain.rows.push_back(row);
  }
  PngLayout interlaced = plain;
  interlaced.interlaced = true;
  auto a = Decode(EncodePng(plain));
  auto b = Decode(EncodePng(interlaced));
  ASSERT_TRUE(a && b);
  EXPECT_EQ(0, std::memcmp(a->GetPixels(), b->GetPixels(), 9 * 9 * 4));
  EXPECT_EQ(PixelBytes(*b, 8, 3), (std::vector<int>{255, 160, 75, 7}));
}

std::vector<uint8_t> Fixture(const std::string& name) {
  const std::string bytes = ReadTestData("png/" + name);
  return {bytes.begin(), bytes.end()};
}

// Damaged or lying files are refused with no image, never a crash or a huge allocation.
TEST(PngDecoding, DamagedOrLyingFilesAreRefused) {
  for (const char* name : {"truncated-in-image-data.png", "header-claims-huge-size.png",
                           "rows-missing-from-data.png"}) {
    const std::vector<uint8_t> bytes = Fixture(name);
    ASSERT_FALSE(bytes.empty()) << name;
    EXPECT_FALSE(Decode(bytes)) << name;
  }
  PngLayout small{2, 2, 8, PNG_COLOR_TYPE_RGB, false, {{1, 2, 3, 4, 5, 6}, {7, 8, 9, 1, 2, 3}}, {}, {}};
  std::vector<uint8_t> bytes = EncodePng(small);
  ASSERT_TRUE(Decode(bytes));
  for (size_t cut : {size_t{0}, size_t{8}, size_t{30}, bytes.size() - 13}) {
    std::vector<uint8_t> part(bytes.begin(), bytes.begin() + static_cast<ptrdiff_t>(cut));
    EXPECT_FALSE(UImageUtils::NewCGImageFromPngData(part.data(), part.size())) << cut;
  }
  const uint8_t notPng[] = "GIF89a not a png at all";
  EXPECT_FALSE(UImageUtils::NewCGImageFromPngData(notPng, sizeof notPng));
}

}  // namespace

namespace {

TEST(DbImagePixelEnumerator, RowsWithFillOutsideAndRewind) {
  P<CDbImage> image = NewImageBuffer({0, 0, 3, 70000}, 0x0000FFFF);
  image->SetPixel(0, 0, 0xFF0000FF);
  // Two columns beyond the image, and more rows than one band holds.
  P<IPixelEnumerator> rows = NewPixelEnumerator(image, {0, 0, 5, 70000}, 0x11111100);
  EXPECT_EQ(rows->GetRowLength(), 20);
  uint32_t row[5];
  EXPECT_EQ(rows->NextRow(row, nullptr), 5);
  EXPECT_EQ(row[0], 0xFF0000FFu);
  EXPECT_EQ(row[2], 0x0000FFFFu);
  EXPECT_EQ(row[4], 0x11111100u);
  for (int32_t y = 1; y < 70000; ++y) ASSERT_EQ(rows->NextRow(row, row), 5);
  EXPECT_EQ(rows->NextRow(row, row), 0);
  image->SetPixel(1, 0, 0x00FF00FF);  // read again from the image after Rewind
  rows->Rewind();
  rows->NextRow(row, nullptr);
  EXPECT_EQ(row[1], 0x00FF00FFu);

  P<IPixelEnumerator> checkered = NewCheckeredPixelEnumerator(image, {0, 0, 5, 1}, NoPixelValue);
  checkered->NextRow(row, nullptr);
  EXPECT_EQ(row[0], 0xFF0000FFu);  // opaque pixels stay
  EXPECT_EQ(row[4], 0xFFFFFFFFu);  // transparent ones take the light square
  EXPECT_THROW(NewPixelEnumeratorEx(image, {0, 0, 5, 1}, 3, 0), EBadParam);
}

}  // namespace

namespace {

// The copy a bitmap-mode copy would make, and the pick it was asked with.
class CopyProducer final : public CDbImage {
 public:
  explicit CopyProducer(P<CDbElement> copy) : CDbImage({0, 0, 1, 1}, NoPixelValue), copy(copy) {}
  P<CDbElement> CopySelectedPart(CPickInfo* pick, CDbRootElem*) override {
    askedPick = pick;
    return copy;
  }
  P<CDbElement> copy;
  CPickInfo* askedPick = nullptr;
};

class EditingPixels final : public IElementServices {
 public:
  explicit EditingPixels(CPickInfo* pick) : pick(pick) { SetElementServices(this); }
  ~EditingPixels() override { SetElementServices(nullptr); }
  P<CPickInfo> GetBitmapEditPick(CDbDatabase*) override { return pick; }
  P<CPickInfo> pick;
};

TEST(UImageUtils, CopyResultIsEmptyUnlessABitmapHoldsAVisiblePixel) {
  P<CDbDatabase> database = NewDbDatabase(CDbRootElem::Create().get());
  P<CDbImage> clear = NewImageBuffer({0, 0, 3, 3}, NoPixelValue);
  P<CDbImage> dot = NewImageBuffer({0, 0, 3, 3}, NoPixelValue);
  dot->SetPixel(1, 1, 0x0000FF01);
  P<CPickInfo> pick = CPickInfo::Create(dot.get(), nullptr, -1, nullptr);
  EditingPixels session(pick.get());

  struct Case {
    P<CDbElement> copy;
    bool empty;
  } cases[] = {{nullptr, true}, {clear, true}, {dot, false}};
  for (const Case& c : cases) {
    P<CopyProducer> producer = MakeObject<CopyProducer>(c.copy);
    EXPECT_EQ(UImageUtils::IsCopyResultEmpty(*database, *producer), c.empty);
    EXPECT_EQ(producer->askedPick, pick.get());
  }
}

}  // namespace
