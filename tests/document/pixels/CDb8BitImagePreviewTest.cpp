// The export preview: indexed and JPEG previews, the searches for a target size (met, or refused
// in bounded steps), transparency edits from the preview, and the animation palette over states.

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdio>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "base/CKpFile.h"
#include "base/CKpString.h"
#include "base/EVekErr.h"
#include "base/IKpStreams.h"
#include "document/database/CDbDatabase.h"
#include "document/images/CDbImagePixelEnumerator.h"
#include "document/io/IWriter.h"
#include "document/pixels/CDb8BitImage.h"
#include "document/pixels/CPixelFeeder.h"
#include "document/pixels/GifLzwCoder.h"
#include "document/pixels/PixelFeederServices.h"
#include "document/root/CDbRootElem.h"
#include "document/root/CRenderRequest.h"
#include "document/services/CExportOptions.h"
#include "document/services/DocumentNavigation.h"

namespace {

uint32_t Rgb(uint32_t r, uint32_t g, uint32_t b, uint32_t a = 0xFF) {
  return a | r << 8 | g << 16 | b << 24;
}
int32_t Channel(uint32_t c, int i) { return static_cast<int32_t>((c >> (8 * (i + 1))) & 0xFF); }

// Writes what a GIF of the image would hold: header, screen, colour table, image descriptor and
// the LZW-coded indices of the work rectangle, so that sizes follow the palette as a GIF's do.
class GifSizeWriter final : public IWriter {
 public:
  int32_t GetFormatId() override { return 0; }
  uint32_t GetCreator() override { return 0; }
  uint32_t GetMacType() override { return 0x47494666; }
  int32_t WriteForExport(CDb8BitImage* image, CDbDatabase*, const CExportOptions&,
                         IKpOutputStream* stream, CProgressIndicator*, bool) override {
    ++writes;
    const IntRect r = image->GetWorkRect();
    std::vector<uint8_t> indices;
    for (int32_t y = r.top; y < r.bottom; ++y)
      for (int32_t x = r.left; x < r.right; ++x)
        indices.push_back(static_cast<uint8_t>(
            image->FindColorIndexFast(image->GetPixelBuffer().GetPixel(x, y))));
    std::vector<uint8_t> data;
    EncodeGifLzw(indices.data(), indices.size(), image->mCount, data);
    const size_t header = 13 + 3 * (size_t{1} << data[0]) + 10;
    std::vector<uint8_t> file(header, 0);
    file.insert(file.end(), data.begin(), data.end());
    file.push_back(0x3B);
    stream->Write(file.data(), static_cast<uint32_t>(file.size()));
    return 0;
  }
  int writes = 0;
};

class Preview : public ::testing::Test {
 protected:
  void MakeImage(int32_t width, int32_t height, uint32_t (*pixel)(int32_t, int32_t)) {
    const IntRect rect{0, 0, width, height};
    source = MakeObject<CDbImage>(rect, 0xFFFFFF00);
    for (int32_t y = 0; y < height; ++y)
      for (int32_t x = 0; x < width; ++x) source->GetPixelBuffer().SetPixel(x, y, pixel(x, y));
    image = CDb8BitImage::NewDb8BitImage(rect, NewPixelEnumerator(source, rect, 0xFFFFFF00).get());
    image->mMatteColor = 0;
  }
  static uint32_t Gradient(int32_t x, int32_t y) {
    return Rgb(static_cast<uint32_t>(x * 4), static_cast<uint32_t>(y * 4), 128);
  }

  P<CDbImage> source;
  P<CDb8BitImage> image;
  P<CDbDatabase> document = NewDbDatabase(CDbRootElem::Create().get());
  CExportOptions options;
};

TEST_F(Preview, IndexedPreviewHoldsOnlyPaletteColoursAndCountsThem) {
  MakeImage(64, 64, Gradient);
  options.formatKind = kExportGIF;
  options.paletteKind = 1;
  options.paletteSize = 32;
  image->BuildExportPreview(options, false, document.get(), nullptr);
  EXPECT_EQ(image->mStaleFlag, 0);
  ASSERT_GT(image->mCount, 1);
  ASSERT_LE(image->mCount, 32);
  std::set<uint32_t> palette;
  for (int32_t k = 0; k < image->mCount; ++k) palette.insert(image->mPalette[static_cast<size_t>(k)].color);
  int32_t worst = 0;
  for (int32_t y = 0; y < 64; ++y)
    for (int32_t x = 0; x < 64; ++x) {
      const uint32_t p = image->GetPixelBuffer().GetPixel(x, y);
      ASSERT_TRUE(palette.count(p)) << x << "," << y;
      for (int c = 0; c < 3; ++c) worst = std::max(worst, std::abs(Channel(p, c) - Channel(Gradient(x, y), c)));
    }
  EXPECT_LT(worst, 64);  // 32 colours over a 256 x 256 ramp
  int32_t counted = 0;
  for (const TExportColorRecord& record : options.colorRecords) counted += record.pixelCount;
  EXPECT_EQ(counted, 64 * 64);
  EXPECT_EQ(options.colorRecords[0].notInPalette, 0);
  EXPECT_EQ(options.colorRecords[255].notInPalette, 1);
}

TEST_F(Preview, JpegPreviewShowsTheDecodedCompression) {
  MakeImage(48, 32, Gradient);
  options.formatKind = kExportJPEG;
  options.jpegQuality = 30;
  image->BuildExportPreview(options, true, document.get(), nullptr);
  EXPECT_EQ(options.bitDepth, 1);
  EXPECT_GT(image->mExportSize, 100);
  EXPECT_EQ(image->mStaleFlag, 0);
  int32_t changed = 0, worst = 0;
  for (int32_t y = 0; y < 32; ++y)
    for (int32_t x = 0; x < 48; ++x) {
      const uint32_t p = image->GetPixelBuffer().GetPixel(x, y);
      EXPECT_EQ(p & 0xFF, 0xFFu);
      changed += p != Gradient(x, y);
      for (int c = 0; c < 3; ++c) worst = std::max(worst, std::abs(Channel(p, c) - Channel(Gradient(x, y), c)));
    }
  EXPECT_GT(changed, 0);
  EXPECT_LT(worst, 40);
}

TEST_F(Preview, JpegRoundTripNeverUsesAFixedNameInTheTemporaryFolder) {
  // Regression: the round trip deleted and rewrote a file of a fixed name in the temporary
  // folder, so a link planted there would have been followed. What lies there stays untouched.
  P<CKpFile> probe = CKpFile::NewTempFile(nullptr, MakeString(u".probe").get());
  probe->CreateFile(0, 0);
  const std::string path = probe->GetPosixPath();
  CKpFile::DeleteIfExists(probe.get());
  const std::string folder = path.substr(0, path.rfind('/'));
  const std::string target = folder + "/i43-planted-target";
  const std::string planted = folder + "/.JPG";
  { std::ofstream(target) << "keep"; }
  std::remove(planted.c_str());
  ASSERT_EQ(symlink(target.c_str(), planted.c_str()), 0);

  MakeImage(16, 16, Gradient);
  options.formatKind = kExportJPEG;
  image->BuildExportPreview(options, true, document.get(), nullptr);
  EXPECT_GT(image->mExportSize, 0);

  struct stat info {};
  EXPECT_EQ(lstat(planted.c_str(), &info), 0);
  EXPECT_TRUE(S_ISLNK(info.st_mode));
  std::string text;
  std::ifstream(target) >> text;
  EXPECT_EQ(text, "keep");
  std::remove(planted.c_str());
  std::remove(target.c_str());
}

TEST_F(Preview, PaletteSearchMeetsATargetOrRefusesInBoundedSteps) {
  MakeImage(64, 64, Gradient);
  P<GifSizeWriter> writer = MakeObject<GifSizeWriter>();
  image->mWriter = writer;
  options.formatKind = kExportGIF;
  options.paletteKind = 1;
  options.paletteSize = 256;
  image->BuildExportPreview(options, true, document.get(), nullptr);
  const int32_t full = image->mExportSize;
  ASSERT_GT(full, 0);

  const int32_t target = full * 6 / 10;
  CExportOptions searched = options;
  EXPECT_TRUE(image->OptimizeToSize(searched, target, document.get(), nullptr));
  EXPECT_LE(image->mExportSize, target);
  EXPECT_LT(searched.paletteSize, 256);
  EXPECT_GE(searched.paletteSize, 2);

  // Regression: a target nothing meets ends the search with false after a bounded number of
  // tries, the options as they were and the preview built for them again.
  CExportOptions impossible = options;
  writer->writes = 0;
  image->mExportSize = full;
  EXPECT_FALSE(image->OptimizeToSize(impossible, 40, document.get(), nullptr));
  EXPECT_EQ(impossible.paletteSize, 256);
  EXPECT_LE(writer->writes, 12);
  EXPECT_GT(image->mExportSize, 40);
}

TEST_F(Preview, JpegSearchMeetsATargetOrRefuses) {
  MakeImage(64, 64, Gradient);
  options.formatKind = kExportJPEG;
  options.jpegQuality = 90;
  image->BuildExportPreview(options, true, document.get(), nullptr);
  const int32_t start = image->mExportSize;
  ASSERT_GT(start, 0);

  CExportOptions searched = options;
  const int32_t target = start * 7 / 10;
  EXPECT_TRUE(image->OptimizeToSize(searched, target, document.get(), nullptr));
  EXPECT_LT(searched.jpegQuality, 90);
  EXPECT_GT(image->mExportSize, 0);
  EXPECT_LE(image->mExportSize, target);

  CExportOptions impossible = options;
  image->mExportSize = start;
  EXPECT_FALSE(image->OptimizeToSize(impossible, 50, document.get(), nullptr));
  EXPECT_EQ(impossible.jpegQuality, 90);
  EXPECT_EQ(image->mStaleFlag, 0);
}

TEST_F(Preview, TransparencyEditsChangeThePixelsAndTheKind) {
  const uint32_t colours[3] = {Rgb(250, 0, 0), Rgb(0, 250, 0), Rgb(0, 0, 250)};
  MakeImage(6, 2, [](int32_t x, int32_t) {
    const uint32_t c[3] = {Rgb(250, 0, 0), Rgb(0, 250, 0), Rgb(0, 0, 250)};
    return c[x % 3];
  });
  options.formatKind = kExportGIF;
  options.paletteKind = 0;
  options.entryCount = 3;
  for (size_t k = 0; k < 3; ++k) options.colors[k] = colours[k];
  image->BuildExportPreview(options, false, document.get(), nullptr);
  ASSERT_EQ(image->mCount, 3);
  int32_t green = -1;
  for (int32_t k = 0; k < 3; ++k)
    if (image->mPalette[static_cast<size_t>(k)].color == colours[1]) green = k;
  ASSERT_GE(green, 0);

  image->SetColorTransparency(green, options, false, false, false, nullptr);
  EXPECT_EQ(options.transparencyKind, kTransparencyIndex);
  EXPECT_EQ(image->GetPixelBuffer().GetPixel(1, 0), colours[1] & 0xFFFFFF00);
  EXPECT_EQ(image->GetPixelBuffer().GetPixel(0, 0), colours[0]);

  // Toggled back: no transparent colour is left, so there is no transparency either.
  image->SetColorTransparency(green, options, true, false, false, nullptr);
  EXPECT_EQ(image->GetPixelBuffer().GetPixel(1, 0), colours[1]);
  EXPECT_EQ(options.transparencyKind, kTransparencyNone);
  EXPECT_EQ(image->mTransparencyKind, kTransparencyNone);

  image->mPalette[0].selected = image->mPalette[2].selected = 1;
  image->ToggleSelectedTransparency(options, nullptr);
  int32_t clear = 0;
  for (int32_t x = 0; x < 6; ++x) clear += (image->GetPixelBuffer().GetPixel(x, 1) & 0xFF) == 0;
  EXPECT_EQ(clear, 4);
}

// Two states: the first all red, the second blue with a green column.
class TwoStates final : public IPixelFeederServices, public INavigationServices {
 public:
  int32_t GetStateCount(CDbDatabase*) override { return 2; }
  void DrawState(CDbDatabase&, CRenderRequest& request, int32_t state) override {
    ++draws;
    const IntRect r = request.area;
    for (int32_t y = r.top; y < r.bottom; ++y)
      for (int32_t x = r.left; x < r.right; ++x)
        request.destination->GetPixelBuffer().SetPixel(
            x, y, state == 0 ? Rgb(255, 0, 0) : x == r.left ? Rgb(0, 255, 0) : Rgb(0, 0, 255));
  }
  int draws = 0;
};

// Draws a picture whose every row and column differs, in canvas coordinates.
class Picture final : public IPixelFeederServices {
 public:
  static uint32_t At(int32_t x, int32_t y) {
    return Rgb(static_cast<uint32_t>(x * 9), static_cast<uint32_t>(y * 7), 40, static_cast<uint32_t>(100 + y));
  }
  void DrawState(CDbDatabase&, CRenderRequest& request, int32_t) override {
    const IntRect r = request.area;
    for (int32_t y = r.top; y < r.bottom; ++y)
      for (int32_t x = r.left; x < r.right; ++x) request.destination->GetPixelBuffer().SetPixel(x, y, At(x, y));
  }
};

TEST_F(Preview, DocumentFeederRowsLandInPlaceForTrueColourAndIndexed) {
  Picture picture;
  SetPixelFeederServices(&picture);
  P<CDb8BitImage> png = CDb8BitImage::NewDb8BitImage({0, 0, 24, 18}, NewStatePixelFeeder(0).get());
  options.formatKind = kExportPNG;
  options.bitDepth = 2;  // 32 bit: alpha kept
  png->BuildExportPreview(options, false, document.get(), nullptr);
  for (int32_t y = 0; y < 18; ++y)
    for (int32_t x = 0; x < 24; ++x) ASSERT_EQ(png->GetPixelBuffer().GetPixel(x, y), Picture::At(x, y)) << x << "," << y;

  P<CDb8BitImage> gif = CDb8BitImage::NewDb8BitImage({0, 0, 24, 18}, NewStatePixelFeeder(0).get());
  gif->mMatteColor = 0;
  CExportOptions indexed;
  indexed.formatKind = kExportGIF;
  indexed.paletteKind = 7;  // the 216 web colours: each pixel within half a step of its source
  gif->BuildExportPreview(indexed, false, document.get(), nullptr);
  for (int32_t y = 0; y < 18; ++y)
    for (int32_t x = 0; x < 24; ++x)
      for (int c = 0; c < 3; ++c)
        ASSERT_LE(std::abs(Channel(gif->GetPixelBuffer().GetPixel(x, y), c) - Channel(Picture::At(x, y), c)), 26)
            << x << "," << y;
  SetPixelFeederServices(nullptr);
}

// The picture above, for a document whose root background and export canvas colour are given.
class PictureOnCanvas final : public IPixelFeederServices {
 public:
  PictureOnCanvas(uint32_t background, bool set, uint32_t canvas)
      : background(background), set(set), canvas(canvas) {}
  uint32_t GetBackgroundColor(CDbDatabase&) override { return background; }
  bool GetCanvasColorFlag(CDbDatabase&) override { return set; }
  uint32_t GetCanvasColor(CDbDatabase&) override { return canvas; }
  void DrawState(CDbDatabase& database, CRenderRequest& request, int32_t state) override {
    picture.DrawState(database, request, state);
  }
  uint32_t background;
  bool set;
  uint32_t canvas;
  Picture picture;
};

TEST_F(Preview, ThirtyTwoBitPreviewIsOpaqueOnlyOverAnOpaqueCanvasColourOfTheDocument) {
  // Regression: the opaque test read the root's background colour, so a document drawn over
  // transparent white for its own opaque canvas colour kept its alpha, and one with a transparent
  // canvas colour over an opaque root background lost it.
  struct Case {
    uint32_t background;
    bool set;
    uint32_t canvas;
    bool opaque;
  };
  const Case cases[] = {
      {0x00000000, true, Rgb(10, 20, 30), true},
      {0xFFFFFFFF, true, 0xFFFFFF00, false},
      {0xFFFFFFFF, false, Rgb(10, 20, 30), false},
  };
  for (const Case& c : cases) {
    PictureOnCanvas drawing(c.background, c.set, c.canvas);
    SetPixelFeederServices(&drawing);
    P<CDb8BitImage> png = CDb8BitImage::NewDb8BitImage({0, 0, 8, 6}, NewStatePixelFeeder(0).get());
    png->mMatteColor = 0;
    CExportOptions truecolour;
    truecolour.formatKind = kExportPNG;
    truecolour.bitDepth = 2;
    png->BuildExportPreview(truecolour, false, document.get(), nullptr);
    SetPixelFeederServices(nullptr);
    for (int32_t y = 0; y < 6; ++y)
      for (int32_t x = 0; x < 8; ++x)
        ASSERT_EQ(png->GetPixelBuffer().GetPixel(x, y), c.opaque ? Picture::At(x, y) | 0xFF : Picture::At(x, y))
            << c.set << " " << x << "," << y;
  }
}

TEST_F(Preview, AnimationPaletteCoversEveryState) {
  TwoStates states;
  SetPixelFeederServices(&states);
  SetNavigationServices(&states);
  MakeImage(8, 4, [](int32_t, int32_t) { return Rgb(255, 0, 0); });
  options.formatKind = kExportGIFAnimation;
  options.paletteKind = 6;
  image->BuildAnimationPalette(options, document.get(), nullptr);
  std::set<uint32_t> palette;
  for (int32_t k = 0; k < image->mCount; ++k) palette.insert(image->mPalette[static_cast<size_t>(k)].color);
  EXPECT_EQ(palette, (std::set<uint32_t>{Rgb(255, 0, 0), Rgb(0, 255, 0), Rgb(0, 0, 255)}));
  EXPECT_EQ(options.paletteValid, 1);
  EXPECT_EQ(options.paletteComputedFor, 6);

  const int drawn = states.draws;
  image->BuildAnimationPalette(options, document.get(), nullptr);
  EXPECT_EQ(states.draws, drawn);  // valid for the kind: nothing to do

  options.formatKind = kExportGIF;
  image->BuildAnimationPalette(options, document.get(), nullptr);
  EXPECT_EQ(options.paletteValid, 0);
  SetPixelFeederServices(nullptr);
  SetNavigationServices(nullptr);
}

}  // namespace
