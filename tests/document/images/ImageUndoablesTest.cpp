// The undoables of bitmap edits: transforming the bitmap being painted, growing it before a
// stroke and trimming it afterwards.

#include <gtest/gtest.h>

#include "base/CKpMatrix.h"
#include "base/EVekErr.h"
#include "document/database/CDbDatabase.h"
#include "document/images/CDbImage.h"
#include "document/images/CDbMask.h"
#include "document/images/UImageUtils.h"
#include "document/root/CDbRootElem.h"
#include "document/root/CPickInfo.h"
#include "document/services/CDocMgr.h"
#include "document/undo/CDeleteUndoable.h"
#include "document/undo/IUndoable.h"

namespace {

constexpr ArgbPixel kRed = 0x0000FFFFu;
constexpr ArgbPixel kWhite = 0xFFFFFFFFu;

P<CPickInfo> PickOf(CDbElement* element) { return CPickInfo::Create(element, nullptr, -1, nullptr); }

struct Page {
  Page() {
    GetDocMgr()->Initialize();
    database = NewDbDatabase(CDbRootElem::Create().get());
  }
  ~Page() {
    database->Close();
    GetDocMgr()->Shutdown();
  }
  P<CDbDatabase> database;
};

TEST(ImageUndoables, TransformOfTheWholeImageOrTheSelection) {
  Page page;
  P<CDbImage> image = NewImageBuffer({0, 0, 4, 2}, kRed);
  CKpMatrix quarter;
  quarter.Rotate90();
  P<IUndoable> turn = image->NewTransformUndoable(PickOf(image.get()).get(), quarter, false);
  turn->Do(page.database);
  EXPECT_EQ(image->GetPixelBounds(), (IntRect{-2, 0, 0, 4}));
  turn->Undo(page.database);
  EXPECT_EQ(image->GetPixelBounds(), (IntRect{0, 0, 4, 2}));

  // Selected pixels float and turn; the selection becomes their alpha.
  image->SetPixelSelection(NewDbMask({0, 0, 2, 1}, 255).get());
  CKpMatrix move;
  move.SetToTranslation(0, 1);
  P<IUndoable> lift = image->NewTransformUndoable(PickOf(image.get()).get(), move, false);
  lift->Do(page.database);
  EXPECT_TRUE(image->HasFloatingPixels());
  EXPECT_EQ(image->GetFloatingPixelBuffer().GetBounds()->top, 1);
  EXPECT_EQ(image->GetPixelSelection()->ValueAt(1, 1), 255);
  EXPECT_EQ(image->GetPixel(0, 0), NoPixelValue);  // cut
  lift->Undo(page.database);
  EXPECT_EQ(image->GetPixel(0, 0), kRed);

  // Over transparent pixels only the outline moves.
  P<CDbImage> clear = NewImageBuffer({0, 0, 4, 4}, NoPixelValue);
  clear->SetPixelSelection(NewDbMask({0, 0, 2, 2}, 255).get());
  clear->NewTransformUndoable(PickOf(clear.get()).get(), move, false)->Do(page.database);
  EXPECT_FALSE(clear->HasFloatingPixels());
  EXPECT_EQ(clear->GetPixelSelection()->ValueAt(0, 2), 255);
  EXPECT_EQ(clear->GetPixelSelection()->ValueAt(0, 0), 0);
}

TEST(ImageUndoables, GrowToCoverAStroke) {
  Page page;
  P<CDbImage> image = NewImageBuffer({0, 0, 4, 4}, kRed);
  EXPECT_EQ(UImageUtils::NewGrowImageUndoable(*image, {1, 1, 3, 3}, nullptr), nullptr);
  P<IUndoable> grow = UImageUtils::NewGrowImageUndoable(*image, {2, 2, 8, 6}, nullptr);
  ASSERT_NE(grow, nullptr);
  grow->Do(page.database);
  EXPECT_EQ(image->GetPixelBounds(), (IntRect{0, 0, 8, 6}));
  EXPECT_EQ(image->GetPixel(7, 5), NoPixelValue);
  grow->Undo(page.database);
  EXPECT_EQ(image->GetPixelBounds(), (IntRect{0, 0, 4, 4}));

  // The auto-expanding mask of another element grows white.
  P<CDbImage> owner = NewImageBuffer({0, 0, 20, 20}, kRed);
  owner->SetMask(image.get(), kMaskEnabled | kMaskAutoExpand, false);
  P<CPickInfo> maskPick = PickOf(owner.get())->PushMaskLevel(image.get());
  UImageUtils::NewGrowImageUndoable(*image, {0, 0, 6, 4}, maskPick.get())->Do(page.database);
  EXPECT_EQ(image->GetPixel(5, 0), kWhite);
  EXPECT_THROW(UImageUtils::NewGrowImageUndoable(*image, {0, 0, 9, 9}, PickOf(owner.get()).get()),
               EBadParam);
}

TEST(ImageUndoables, TrimToContentOrDelete) {
  Page page;
  P<CDbImage> image = NewImageBuffer({0, 0, 10, 10}, NoPixelValue);
  image->SetPixel(3, 4, kRed);
  P<IUndoable> trim = UImageUtils::NewTrimImageUndoable(*image, *page.database, nullptr);
  ASSERT_NE(trim, nullptr);
  trim->Do(page.database);
  EXPECT_EQ(image->GetPixelBounds(), (IntRect{3, 4, 4, 5}));
  EXPECT_EQ(UImageUtils::NewTrimImageUndoable(*image, *page.database, nullptr), nullptr);

  P<CDbImage> empty = NewImageBuffer({0, 0, 4, 4}, NoPixelValue);
  P<IUndoable> remove =
      UImageUtils::NewTrimImageUndoable(*empty, *page.database, PickOf(empty.get()).get());
  EXPECT_NE(DynamicPointerCast<CDeleteUndoable>(remove), nullptr);

  // A white auto-expanding mask is all background: it stays.
  P<CDbImage> mask = NewImageBuffer({0, 0, 4, 4}, kWhite);
  P<CDbImage> owner = NewImageBuffer({0, 0, 4, 4}, kRed);
  owner->SetMask(mask.get(), kMaskEnabled | kMaskAutoExpand, false);
  EXPECT_EQ(UImageUtils::NewTrimImageUndoable(
                *mask, *page.database, PickOf(owner.get())->PushMaskLevel(mask.get()).get()),
            nullptr);
}

}  // namespace
