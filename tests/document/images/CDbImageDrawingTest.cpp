// A bitmap drawing itself into a render request's destination.

#include <gtest/gtest.h>

#include "document/images/CDbImage.h"
#include "document/images/CDbMask.h"
#include "base/IVector.h"
#include "document/database/CDbDatabase.h"
#include "document/elements/ElementServices.h"
#include "document/root/CDbRootElem.h"
#include "document/root/CPickInfo.h"
#include "document/root/CRenderRequest.h"
#include "document/services/CFeedbackContext.h"

namespace {

constexpr ArgbPixel kRed = 0x0000FFFF;
constexpr ArgbPixel kBlue = 0xFF0000FF;
constexpr ArgbPixel kWhite = 0xFFFFFFFF;

CRenderRequest RequestFor(CDbImage& destination, const IntRect& area, CDbMask* clip) {
  return CRenderRequest(area, &destination, clip, nullptr, nullptr, false, nullptr, false, 255,
                        false);
}

// The expected pixels of a 4 x 4 destination, row by row.
void ExpectPixels(const CDbImage& image, const ArgbPixel (&expected)[4][4]) {
  for (int32_t y = 0; y < 4; ++y)
    for (int32_t x = 0; x < 4; ++x)
      EXPECT_EQ(image.GetPixel(x, y), expected[y][x]) << x << ", " << y;
}

TEST(DbImageDrawing, DrawsWithOpacityClipMaskAndFloatingPixels) {
  P<CDbImage> bitmap = NewImageBuffer({1, 1, 3, 3}, kRed);
  bitmap->SetOpacity(128);
  P<CDbImage> destination = NewImageBuffer({0, 0, 4, 4}, kWhite);
  CRenderRequest request = RequestFor(*destination, {0, 0, 4, 4}, nullptr);
  bitmap->Draw(request, 0, false);
  // Red at half opacity over white: 255 red, green and blue 127.
  const ArgbPixel pink = 0x7F7FFFFF;
  const ArgbPixel halfDrawn[4][4] = {{kWhite, kWhite, kWhite, kWhite},
                                     {kWhite, pink, pink, kWhite},
                                     {kWhite, pink, pink, kWhite},
                                     {kWhite, kWhite, kWhite, kWhite}};
  ExpectPixels(*destination, halfDrawn);

  // Through a clip mask covering one column, at full opacity, after lifting and moving the
  // bottom row half out of the bitmap.
  bitmap->SetOpacity(255);
  bitmap->SetPixel(1, 2, kBlue);
  bitmap->SetPixel(2, 2, kBlue);
  bitmap->SetPixelSelection(NewDbMask({1, 2, 3, 3}, 255).get());
  bitmap->FloatSelection(true);
  IntRect changed;
  bitmap->MoveSelection(1, 0, true, true, changed);
  P<CDbImage> second = NewImageBuffer({0, 0, 4, 4}, kWhite);
  P<CDbMask> column = NewDbMask({2, 0, 4, 4}, 255);
  CRenderRequest clipped = RequestFor(*second, {0, 0, 4, 4}, column.get());
  P<CDbImage> copy = NewDbImage(*bitmap);
  bitmap = nullptr;  // the copy draws on its own
  copy->Draw(clipped, 0, false);
  const ArgbPixel masked[4][4] = {{kWhite, kWhite, kWhite, kWhite},
                                  {kWhite, kWhite, kRed, kWhite},
                                  {kWhite, kWhite, kBlue, kBlue},
                                  {kWhite, kWhite, kWhite, kWhite}};
  ExpectPixels(*second, masked);

  // A hidden bitmap draws nothing.
  P<CDbImage> third = NewImageBuffer({0, 0, 4, 4}, kWhite);
  copy->SetVisible(false);
  CRenderRequest plain = RequestFor(*third, {0, 0, 4, 4}, nullptr);
  copy->Draw(plain, 0, false);
  EXPECT_EQ(third->GetPixel(2, 2), kWhite);
}

TEST(DbImageDrawing, RenderIntoMergesFloatingPixelsAndSkipsItself) {
  P<CDbImage> bitmap = NewImageBuffer({0, 0, 2, 2}, kRed);
  bitmap->SetPixelSelection(NewDbMask({0, 0, 1, 1}, 255).get());
  bitmap->FloatSelection(true);
  IntRect changed;
  bitmap->MoveSelection(2, 0, true, true, changed);
  P<CDbImage> target = NewImageBuffer({0, 0, 4, 2}, kWhite);
  bitmap->RenderInto(*target, nullptr, 0);
  EXPECT_EQ(target->GetPixel(0, 0), kWhite);  // lifted away
  EXPECT_EQ(target->GetPixel(2, 0), kRed);    // where it floats now
  EXPECT_EQ(target->GetPixel(1, 1), kRed);
  bitmap->RenderInto(*bitmap, nullptr, 0);
  EXPECT_TRUE(bitmap->HasFloatingPixels());
}

}  // namespace

namespace {

// A session whose one database edits the pixels of one bitmap.
class PaintingOne final : public IElementServices {
 public:
  PaintingOne(CDbDatabase* database, CDbElement* painted) : database(database), painted(painted) {
    SetElementServices(this);
  }
  ~PaintingOne() override { SetElementServices(nullptr); }
  P<CDbDatabase> FindDatabaseHolding(const CDbElement*) override { return database; }
  P<CPickInfo> GetBitmapEditPick(CDbDatabase* asked) override {
    return asked == database.get() ? CPickInfo::Create(painted.get(), nullptr, -1, nullptr)
                                   : nullptr;
  }

 private:
  P<CDbDatabase> database;
  P<CDbElement> painted;
};

TEST(DbImageDrawing, SelectionFeedbackFramesTheVisiblePixels) {
  P<CDbImage> image = NewImageBuffer({0, 0, 10, 10}, NoPixelValue);
  image->SetPixel(3, 4, kRed);
  image->SetPixel(6, 5, kRed);
  CFeedbackContext feedback;
  image->DrawOwnFeedback(feedback, 5, 0, false);
  ASSERT_EQ(feedback.GetRecordCount(), 2u);
  EXPECT_EQ(feedback.GetRecord(0).Kind(), kFeedbackRect);
  EXPECT_EQ(feedback.GetRecord(1).Kind(), kFeedbackCornerMarks);
  EXPECT_EQ(feedback.GetRecord(0).style & 0xFFFFFF00u, 0x0000E000u);
  const FeedbackRecord& visible = feedback.GetRecord(0);
  EXPECT_EQ(visible.p1.x, 3);
  EXPECT_EQ(visible.p1.y, 4);
  EXPECT_EQ(visible.p2.x, 7);
  EXPECT_EQ(visible.p2.y, 6);

  CFeedbackContext none;
  image->DrawOwnFeedback(none, 2, 0, false);  // kind 2 draws nothing
  NewImageBuffer({0, 0, 4, 4}, NoPixelValue)->DrawOwnFeedback(none, 0, 0, false);
  EXPECT_EQ(none.GetRecordCount(), 0u);

  // The bitmap being painted shows no outline; another bitmap of the same page does.
  P<CDbDatabase> database = NewDbDatabase(CDbRootElem::Create().get());
  P<CDbImage> other = NewImageBuffer({0, 0, 2, 2}, kRed);
  PaintingOne session(database.get(), image.get());
  image->DrawOwnFeedback(none, 0, 0, false);
  EXPECT_EQ(none.GetRecordCount(), 0u);
  other->DrawOwnFeedback(none, 0, 0, false);
  EXPECT_EQ(none.GetRecordCount(), 2u);
}

TEST(CDbImageRendering, RenderingsAreFlatCopies) {
  P<CDbImage> image = NewImageBuffer({0, 0, 6, 4}, kRed);
  image->SetPixelSelection(NewDbMask({0, 0, 2, 2}, 255).get());
  image->FloatSelection(true);
  IntRect changed;
  image->MoveSelection(3, 0, true, true, changed);
  // Raw and whole renderings: floating pixels merged, no selection, the pixels shared.
  for (const P<CDbImage>& flat :
       {image->RenderRaw(nullptr, 0), image->RenderUnmasked(nullptr, 0, nullptr),
        image->RenderFinal(nullptr, 0, nullptr, false), image->GetDisplayRendering(0)}) {
    EXPECT_FALSE(flat->HasFloatingPixels());
    EXPECT_EQ(flat->GetPixelSelection(), nullptr);
    EXPECT_EQ(flat->GetPixel(0, 0), NoPixelValue);  // cut when lifted
    EXPECT_EQ(flat->GetPixel(3, 0), kRed);
  }
  EXPECT_TRUE(image->HasFloatingPixels());
  // A clip other than the image's rectangle copies the main pixels of it only.
  const FloatRect clip{-2, 2, 2, 4};
  P<CDbImage> part = image->RenderUnmasked(nullptr, 0, &clip);
  EXPECT_EQ(part->GetPixelBounds(), (IntRect{-2, 2, 2, 4}));
  EXPECT_EQ(part->GetPixel(-1, 3), NoPixelValue);
  EXPECT_EQ(part->GetPixel(1, 3), kRed);
}

TEST(CDbImageRendering, MaskImagePathMatchesTheElementMachinery) {
  // A red-to-blue image under a smaller bitmap mask of varying grey and alpha, drawn onto white
  // both ways: straight through the mask image and through the generic masked drawing.
  for (const uint8_t flags : {uint8_t(kMaskEnabled | kMaskByShape), uint8_t(kMaskEnabled),
                              uint8_t(kMaskEnabled | kMaskAutoExpand)}) {
    P<CDbImage> image = NewImageBuffer({0, 0, 8, 6}, kRed);
    image->FillPixels({4, 0, 8, 6}, kBlue, 1, nullptr);
    P<CDbImage> mask = NewImageBuffer({2, 1, 7, 5}, NoPixelValue);
    for (int32_t y = 1; y < 5; ++y)
      for (int32_t x = 2; x < 7; ++x)
        mask->SetPixel(x, y, MakeArgbPixel(static_cast<uint8_t>(40 * x), static_cast<uint8_t>(50 * y),
                                           200, static_cast<uint8_t>(30 * x)));
    image->SetMask(mask.get(), flags, false);
    P<CDbImage> direct = NewImageBuffer({0, 0, 8, 6}, kWhite);
    P<CDbImage> generic = NewImageBuffer({0, 0, 8, 6}, kWhite);
    CRenderRequest a({0, 0, 8, 6}, direct.get(), nullptr, nullptr, nullptr, false, nullptr, false,
                     255, false);
    CRenderRequest b({0, 0, 8, 6}, generic.get(), nullptr, nullptr, nullptr, false, nullptr, false,
                     255, false);
    image->Draw(a, 0, false);
    image->CDbElement::Draw(b, 0, false);
    for (int32_t y = 0; y < 6; ++y)
      for (int32_t x = 0; x < 8; ++x)
        ASSERT_EQ(direct->GetPixel(x, y), generic->GetPixel(x, y))
            << int(flags) << " " << x << "," << y;
    // The mask did something: inside it the colour is mixed with white, outside it depends on
    // auto-expand.
    EXPECT_NE(direct->GetPixel(3, 2), kRed);
    EXPECT_EQ(direct->GetPixel(0, 0), (flags & kMaskAutoExpand) ? kRed : kWhite);
  }
}

}  // namespace
