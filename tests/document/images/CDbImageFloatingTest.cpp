// The bitmap element's editing state: fills, growing and cropping, copies out, and the floating
// pixels lifted off the image, moved and merged back.

#include <gtest/gtest.h>

#include "base/CKpPrefs.h"
#include "base/CKpString.h"
#include "base/CVector.h"
#include "base/EVekErr.h"
#include "base/PrefKeys.h"
#include "document/images/CDbImage.h"
#include "document/images/CDbMask.h"
#include "document/root/CPickInfo.h"

namespace {

constexpr ArgbPixel kRed = 0x0000FFFF;    // opaque red
constexpr ArgbPixel kBlue = 0xFF0000FF;   // opaque blue
constexpr ArgbPixel kHalfRed = 0x0000FF80;

bool AllTilesUniform(const CPixelBuffer& pixels) {
  for (const TPixelTile& tile : pixels.GetImp()->tiles)
    if (!tile.IsUniform()) return false;
  return true;
}

TEST(DbImageEditing, FillPixelsReplacesOrBlends) {
  P<CDbImage> image = NewImageBuffer({0, 0, 600, 4}, kBlue);
  image->FillPixels({-5, -5, 700, 9}, kRed, kBlendNormal, nullptr);
  EXPECT_TRUE(AllTilesUniform(image->GetPixelBuffer()));
  EXPECT_EQ(image->GetPixel(599, 3), kRed);

  image->FillPixels(*image->GetPixelBuffer().GetBounds(), WithAlpha(kBlue, 254), kBlendNormal,
                    nullptr);
  EXPECT_FALSE(AllTilesUniform(image->GetPixelBuffer()));
  EXPECT_EQ(PixelAlpha(image->GetPixel(0, 0)), 255);
  EXPECT_EQ(PixelBlue(image->GetPixel(0, 0)), 254);

  // Through a mask: half coverage gives half the colour, outside the mask nothing.
  P<CDbImage> clear = NewImageBuffer({0, 0, 4, 4}, NoPixelValue);
  P<CDbMask> mask = NewDbMask({1, 1, 2, 2}, 128);
  clear->FillPixels({0, 0, 4, 4}, kRed, kBlendReplace, mask.get());
  EXPECT_EQ(PixelAlpha(clear->GetPixel(1, 1)), 128);
  EXPECT_EQ(clear->GetPixel(0, 0), NoPixelValue);
  EXPECT_EQ(clear->GetContentBounds(), (IntRect{1, 1, 2, 2}));
}

TEST(DbImageEditing, ResizeGrowsAndCropSetsExactly) {
  P<CDbImage> image = NewImageBuffer({0, 0, 4, 4}, kRed);
  image->ResizeBuffer({1, 1, 2, 2}, kBlue);  // inside: nothing
  EXPECT_EQ(image->GetPixelBounds(), (IntRect{0, 0, 4, 4}));
  image->ResizeBuffer({2, -2, 6, 2}, kBlue);
  EXPECT_EQ(image->GetPixelBounds(), (IntRect{0, -2, 6, 4}));
  EXPECT_EQ(image->GetPixel(3, 3), kRed);
  EXPECT_EQ(image->GetPixel(5, -2), kBlue);
  EXPECT_EQ(image->GetPixel(0, -1), kBlue);

  image->CropToRect({-1, 0, 2, 1});
  EXPECT_EQ(image->GetPixelBounds(), (IntRect{-1, 0, 2, 1}));
  EXPECT_EQ(image->GetPixel(-1, 0), NoPixelValue);
  EXPECT_EQ(image->GetPixel(1, 0), kRed);
  image->CropToRect({});
  EXPECT_TRUE(image->GetPixelBuffer().IsEmpty());
}

TEST(DbImageEditing, CopyPixelsToSharesOrPads) {
  P<CDbImage> image = NewImageBuffer({0, 0, 4, 4}, kRed);
  CPixelBuffer out;
  image->CopyPixelsTo({0, 0, 4, 4}, out);
  EXPECT_EQ(out.GetImp(), image->GetPixelBuffer().GetImp());  // shared, not copied
  EXPECT_EQ(CDbImage::NewFromPixelBuffer(out)->GetPixelBuffer().GetImp(), out.GetImp());

  CPixelBuffer padded({10, 10, 13, 13}, kBlue);  // the right size: reused and moved
  image->CopyPixelsTo({3, 3, 6, 6}, padded);
  EXPECT_EQ(*padded.GetBounds(), (IntRect{3, 3, 6, 6}));
  EXPECT_EQ(padded.GetPixel(3, 3), kRed);
  EXPECT_EQ(padded.GetPixel(5, 5), NoPixelValue);
}

TEST(DbImageEditing, FloatCutMovesSelectedPixelsAndCommitMergesThem) {
  P<CDbImage> image = NewImageBuffer({0, 0, 8, 8}, kRed);
  EXPECT_THROW(image->FloatSelection(true), EInternalError);
  image->SetPixelSelection(NewDbMask({2, 2, 4, 4}, 255).get());
  P<CDbMask> before = image->GetPixelSelection();
  image->FloatSelection(true);
  ASSERT_TRUE(image->HasFloatingPixels());
  EXPECT_EQ(*image->GetFloatingPixelBuffer().GetBounds(), (IntRect{2, 2, 4, 4}));
  EXPECT_EQ(image->GetPixel(2, 2), NoPixelValue);  // cut out of the image
  EXPECT_TRUE(image->GetPixelSelection()->Equals(before.get()));

  IntRect changed;
  image->MoveSelection(3, 0, true, true, changed);
  EXPECT_EQ(changed, (IntRect{2, 2, 7, 4}));
  EXPECT_EQ(image->GetPixelSelection()->GetBounds(), (IntRect{5, 2, 7, 4}));

  image->CommitFloatingPixels();
  EXPECT_FALSE(image->HasFloatingPixels());
  EXPECT_EQ(image->GetPixel(6, 3), kRed);
  EXPECT_EQ(image->GetPixel(3, 3), NoPixelValue);
}

TEST(DbImageEditing, FloatWithPartialSelectionFadesAndCopyLeavesImage) {
  P<CDbImage> image = NewImageBuffer({0, 0, 4, 4}, kRed);
  image->SetPixelSelection(NewDbMask({0, 0, 1, 1}, 128).get());
  image->FloatSelection(false);
  EXPECT_EQ(image->GetPixel(0, 0), kRed);  // a copy leaves the image as it was
  EXPECT_EQ(PixelAlpha(image->GetFloatingPixelBuffer().GetPixel(0, 0)), 128);

  P<CDbImage> cut = NewImageBuffer({0, 0, 4, 4}, kRed);
  cut->SetPixelSelection(NewDbMask({0, 0, 1, 1}, 128).get());
  cut->FloatSelection(true);
  EXPECT_EQ(PixelAlpha(cut->GetPixel(0, 0)), 127);  // faded by the selection value

  P<CDbImage> none = NewImageBuffer({0, 0, 4, 4}, kRed);
  none->SetPixelSelection(NewDbMask({0, 0, 2, 2}, 0).get());
  none->FloatSelection(true);
  EXPECT_FALSE(none->HasFloatingPixels());
  EXPECT_FALSE(none->GetPixelSelection());
}

// Floating pixels moved partly or wholly beyond the image were dropped by the commit (or, wholly
// outside, never cleared): the commit now grows the image to keep them.
TEST(DbImageEditing, CommitOfFloatingPixelsOutsideTheImageKeepsThem) {
  P<CDbImage> image = NewImageBuffer({0, 0, 4, 4}, NoPixelValue);
  image->SetPixel(3, 3, kRed);
  image->SetPixelSelection(NewDbMask({2, 2, 4, 4}, 255).get());
  image->FloatSelection(true);
  IntRect changed;
  image->MoveSelection(2, 0, true, true, changed);  // half outside
  image->CommitFloatingPixels();
  EXPECT_FALSE(image->HasFloatingPixels());
  EXPECT_EQ(image->GetPixelBounds(), (IntRect{0, 0, 6, 4}));
  EXPECT_EQ(image->GetPixel(5, 3), kRed);

  P<CDbImage> far = NewImageBuffer({0, 0, 2, 2}, kRed);
  far->SetPixelSelection(NewDbMask({0, 0, 1, 1}, 255).get());
  far->FloatSelection(true);
  far->MoveSelection(10, 10, true, true, changed);  // wholly outside
  far->Deselect();
  EXPECT_FALSE(far->HasFloatingPixels());
  EXPECT_EQ(far->GetPixel(10, 10), kRed);
  EXPECT_EQ(far->GetPixel(0, 0), NoPixelValue);
}

TEST(DbImageEditing, SelectionIsCutToTheImage) {
  P<CDbImage> image = NewImageBuffer({0, 0, 4, 4}, kRed);
  P<CDbMask> feathered = NewDbMask({2, 2, 6, 6}, 200);
  feathered->SetEdge(kMaskEdgeFeather, 3, 2);
  image->SetPixelSelection(feathered.get());
  ASSERT_TRUE(image->GetPixelSelection());
  EXPECT_EQ(image->GetPixelSelection()->GetEdgeMode(), kMaskEdgeFeather);
  EXPECT_EQ(image->GetPixelSelection()->GetFeatherX(), 3);
  EXPECT_EQ(image->GetPixelSelection()->GetBounds(), (IntRect{2, 2, 4, 4}));
  EXPECT_EQ(image->GetPixelSelection()->ValueAt(3, 3), 200);
  EXPECT_EQ(image->GetPixelSelection()->ValueAt(4, 4), 0);
  image->SetPixelSelection(NewDbMask({10, 10, 12, 12}, 255).get());
  EXPECT_FALSE(image->GetPixelSelection());
}

TEST(DbImageEditing, ReadsBeyondTheImage) {
  P<CDbImage> image = NewImageBuffer({0, 0, 2, 2}, kRed);
  image->SetPixel(1, 0, kBlue);
  uint32_t out[4 * 3];
  image->ReadPixels({-1, -1, 3, 2}, out, 16, kHalfRed);
  const uint32_t filled[12] = {kHalfRed, kHalfRed, kHalfRed, kHalfRed, kHalfRed, kRed,
                               kBlue,    kHalfRed, kHalfRed, kRed,     kRed,     kHalfRed};
  EXPECT_TRUE(std::equal(out, out + 12, filled));

  image->ReadPixelsClamped({2, -2, 4, 0}, out, 8);  // right of and above: the corner pixel
  for (int i = 0; i < 4; ++i) EXPECT_EQ(out[i], kBlue);
  EXPECT_THROW(CDbImage().ReadPixelsClamped({0, 0, 1, 1}, out, 4), EOutOfBounds);

  uint32_t scaled[4 * 4];
  image->GetPixelsScaled({0, 0, 4, 4}, 2.0, scaled, 16);
  EXPECT_EQ(scaled[0], kRed);
  EXPECT_EQ(scaled[1], kRed);
  EXPECT_EQ(scaled[2], kBlue);
  EXPECT_EQ(scaled[3 + 4], kBlue);
  EXPECT_EQ(scaled[15], kRed);
}

}  // namespace


namespace {

TEST(DbImageEditing, PointPicksPassThroughNearlyTransparentPixels) {
  P<CDbImage> image = NewImageBuffer({0, 0, 4, 4}, kRed);
  P<IVector> picks = NewVector();
  P<CPickInfo> path = CPickInfo::Create(image.get(), nullptr, 0, nullptr);
  const FloatRect point{1.5, 2.5, 1.5, 2.5};
  image->SetOpacity(15);  // 255 x 15 / 255 = 15: passes through
  EXPECT_FALSE(image->HitTest(point, picks.get(), path.get(), false, 0, 0x02, 0));
  image->SetOpacity(16);
  EXPECT_TRUE(image->HitTest(point, picks.get(), path.get(), false, 0, 0x02, 0));
  EXPECT_EQ(picks->Count(), 1);
  EXPECT_FALSE(image->HitTest({4.5, 0, 4.5, 0}, picks.get(), path.get(), false, 0, 0x02, 0));
}

// Preferences read while the test runs; the process-wide ones come back afterwards.
class WithPrefs : public ::testing::Test {
 protected:
  void SetUp() override {
    saved = gPrefs;
    gPrefs = MakeObject<CKpPrefs>();
  }
  void TearDown() override { gPrefs = saved; }
  P<CKpPrefs> saved;
};

TEST_F(WithPrefs, TransformModesAndTrimThresholdComeFromPreferences) {
  EXPECT_EQ(GetTransformResampling(1), 0x480u);  // absent: mode 0, clamped to 1
  gPrefs->SetLong(prefkey::EditTransformMode.get(), 7);
  gPrefs->SetLong(prefkey::ExportTransformMode.get(), 2);
  EXPECT_EQ(GetTransformResampling(1), 0x120u);
  EXPECT_EQ(GetTransformResampling(5), 0x120u);  // other kinds are edits
  EXPECT_EQ(GetTransformResampling(0), 0x140u);

  P<CDbImage> image = NewImageBuffer({0, 0, 4, 4}, NoPixelValue);
  image->SetPixel(2, 2, WithAlpha(kRed, 1));
  gPrefs->SetLong(prefkey::PixelTrimThreshold.get(), 1);
  EXPECT_TRUE(image->TrimToContent());
  EXPECT_TRUE(image->GetPixelBuffer().IsEmpty());
}

}  // namespace
