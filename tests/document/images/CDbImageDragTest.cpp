// The drags a bitmap runs itself: handles, the press that starts or refuses a drag, a selection
// drag of floating pixels that ends as one undoable step, and a corner drag that ends in the
// recorded transform.

#include <gtest/gtest.h>

#include "base/CKpMatrix.h"
#include "base/CVector.h"
#include "base/IVector.h"
#include "document/database/CDbDatabase.h"
#include "document/elements/CDbGroup.h"
#include "document/elements/ElementEditServices.h"
#include "document/elements/ElementServices.h"
#include "document/images/CDbImage.h"
#include "document/images/CDbMask.h"
#include "document/root/CDbRootElem.h"
#include "document/root/CPickInfo.h"
#include "document/services/CDocMgr.h"
#include "document/services/CFeedbackContext.h"

namespace {

constexpr ArgbPixel kRed = 0x0000FFFFu;

P<CPickInfo> PickOf(CDbElement* element) { return CPickInfo::Create(element, nullptr, -1, nullptr); }

// A main database with one page: its undo buffer is the document's. The document manager is
// started and shut down with it, so that it keeps no database past the test.
struct Document {
  Document() {
    GetDocMgr()->Initialize();
    main = NewDbDatabase(CDbRootElem::Create().get());
    page = NewDbDatabase(CDbRootElem::Create().get());
    main->AppendPage(page.get());
    main->SetCurrentPage(0);
  }
  ~Document() {
    main->Close();
    GetDocMgr()->Shutdown();
  }
  P<CDbDatabase> main, page;
};

// The image being painted is the one the services name.
struct EditedImage : IElementServices {
  explicit EditedImage(CDbImage* image) : image(image) { SetElementServices(this); }
  ~EditedImage() override { SetElementServices(nullptr); }
  P<CPickInfo> GetBitmapEditPick(CDbDatabase*) override { return PickOf(image); }
  CDbImage* image;
};

struct RecordedTransform : IElementEditServices {
  RecordedTransform() { SetElementEditServices(this); }
  ~RecordedTransform() override { SetElementEditServices(nullptr); }
  void TransformSelection(CUndoBuffer*, CDbElement* element, const CKpMatrix& m, int32_t) override {
    transformed = element;
    matrix = m;
  }
  CDbElement* transformed = nullptr;
  CKpMatrix matrix;
};

TEST(ImageDrag, HandlesAreCornersOrTheSelection) {
  P<CDbImage> image = NewImageBuffer({0, 0, 20, 10}, kRed);
  EXPECT_FALSE(image->HitsDragHandle(1, {0.5f, 0.5f}));
  image->Select();
  EXPECT_TRUE(image->HitsDragHandle(1, {0.5f, 0.5f}));
  EXPECT_TRUE(image->HitsDragHandle(1, {21, 11}));
  EXPECT_FALSE(image->HitsDragHandle(1, {10, 0}));
  image->SetPixelSelection(NewDbMask({5, 2, 8, 6}, 128).get());
  EXPECT_TRUE(image->HitsDragHandle(1, {6.5f, 3}));
  EXPECT_FALSE(image->HitsDragHandle(1, {0.5f, 0.5f}));
}

TEST(ImageDrag, CornerPressStartsAScaleThatEndsInOneTransform) {
  P<CDbImage> image = NewImageBuffer({0, 0, 20, 10}, kRed);
  EXPECT_FALSE(image->BeginDrag(1, {{10, 0}, 0}, nullptr, nullptr));
  EXPECT_TRUE(image->IsDragRefused());
  ASSERT_TRUE(image->BeginDrag(1, {{1, 1}, 0}, nullptr, nullptr));
  EXPECT_EQ(image->GetGrabbedEdges(), 1u | 4u);
  EXPECT_TRUE(image->IsDragging());

  RecordedTransform recorded;
  CFeedbackContext feedback;
  image->TrackDrag(feedback, {{-10, -5}, 0}, nullptr, nullptr);
  image->EndDrag(feedback, {{-10, -5}, 0}, nullptr, nullptr);
  ASSERT_EQ(recorded.transformed, image.get());
  // The top-left corner dragged to (-10, -5): (0, 0, 20, 10) onto (-10, -5, 20, 10).
  FloatPoint p;
  recorded.matrix.TransformPoint({0, 0}, p);
  EXPECT_EQ(p, (FloatPoint{-10, -5}));
  recorded.matrix.TransformPoint({20, 10}, p);
  EXPECT_EQ(p, (FloatPoint{20, 10}));
  EXPECT_TRUE(image->IsDragging());  // until the next press
}

TEST(ImageDrag, DragOfFloatingPixelsIsOneUndoableStep) {
  Document doc;
  P<CDbImage> image = NewImageBuffer({0, 0, 10, 10}, NoPixelValue);
  image->FillPixels({2, 2, 4, 4}, kRed, 1, nullptr);
  image->SetPixelSelection(NewDbMask({2, 2, 4, 4}, 255).get());
  P<CDbGroup> group = NewDbGroupWithChildren(NewVectorOf(image.get()).get());
  EditedImage edited(image.get());
  P<CPickInfo> pick = PickOf(image.get());
  CFeedbackContext feedback;

  // A press off the selection is refused but answered.
  EXPECT_TRUE(image->BeginDrag(1, {{8, 8}, 0x10}, doc.main.get(), pick.get()));
  EXPECT_TRUE(image->IsDragRefused());

  ASSERT_TRUE(image->BeginDrag(1, {{2.5f, 2.5f}, 0x10}, doc.main.get(), pick.get()));
  EXPECT_TRUE(image->HasDragUndoable());
  EXPECT_TRUE(image->HasFloatingPixels());
  image->TrackDrag(feedback, {{5.5f, 2.5f}, 0x10}, doc.main.get(), pick.get());
  // Live: the pixels float three pixels to the right.
  EXPECT_EQ(image->GetFloatingPixelBuffer().GetBounds()->left, 5);
  image->EndDrag(feedback, {{5.5f, 2.5f}, 0x10}, doc.main.get(), pick.get());
  EXPECT_FALSE(image->HasDragUndoable());
  // The live edit was taken back and the move made once, as a replacement in the group.
  EXPECT_FALSE(image->HasFloatingPixels());
  EXPECT_EQ(image->GetPixel(2, 2), kRed);
  P<CDbImage> moved = DynamicPointerCast<CDbImage>(group->GetChild(0));
  ASSERT_NE(moved.get(), image.get());
  moved->CommitFloatingPixels();
  EXPECT_EQ(moved->GetPixel(5, 2), kRed);
  EXPECT_EQ(moved->GetPixel(2, 2), NoPixelValue);

  doc.main->Undo();
  EXPECT_EQ(group->GetChild(0).get(), image.get());
  EXPECT_EQ(image->GetPixel(2, 2), kRed);
}

TEST(ImageDrag, TheElementEditProtocolRunsTheDrags) {
  Document doc;
  P<CDbImage> image = NewImageBuffer({0, 0, 10, 10}, NoPixelValue);
  image->FillPixels({2, 2, 4, 4}, kRed, 1, nullptr);
  image->SetPixelSelection(NewDbMask({2, 2, 4, 4}, 255).get());
  P<CDbGroup> group = NewDbGroupWithChildren(NewVectorOf(image.get()).get());
  EditedImage edited(image.get());
  CDbElement& element = *image;
  CFeedbackContext feedback;
  image->Select();
  EXPECT_TRUE(element.HitsEditArea(1, {{2.5f, 2.5f}, 0}));
  EXPECT_FALSE(element.HitsEditArea(1, {{7.5f, 7.5f}, 0}));

  // The press brings the image's pick; the moves and the release use it.
  P<CKpObject> pick = PickOf(image.get());
  ASSERT_TRUE(element.StartEditTrack(1, {{2.5f, 2.5f}, 0x10}, doc.main.get(), pick));
  EXPECT_TRUE(element.IsInEditMode());
  element.DrawEditFeedback(feedback, {{5.5f, 3.5f}, 0x10}, doc.main.get(), 0);
  EXPECT_EQ(image->GetFloatingPixelBuffer().GetBounds()->left, 5);
  element.TrackEdit(0, {{5.5f, 3.5f}, 0x10}, doc.main.get(), 0, false);
  element.EndEdit(doc.main.get());
  EXPECT_FALSE(element.IsInEditMode());
  P<CDbImage> moved = DynamicPointerCast<CDbImage>(group->GetChild(0));
  ASSERT_NE(moved.get(), image.get());
  moved->CommitFloatingPixels();
  EXPECT_EQ(moved->GetPixel(5, 3), kRed);
  doc.main->Undo();
  EXPECT_EQ(group->GetChild(0).get(), image.get());

  // Ending the edit without a release takes the live move back.
  ASSERT_TRUE(element.StartEditTrack(1, {{2.5f, 2.5f}, 0x10}, doc.main.get(), pick));
  element.DrawEditFeedback(feedback, {{6.5f, 6.5f}, 0x10}, doc.main.get(), 0);
  element.EndEdit(doc.main.get());
  EXPECT_FALSE(image->HasFloatingPixels());
  EXPECT_EQ(image->GetPixel(2, 2), kRed);
  EXPECT_EQ(group->GetChild(0).get(), image.get());
}

TEST(ImageDrag, CancelTakesTheLiveEditBack) {
  Document doc;
  P<CDbImage> image = NewImageBuffer({0, 0, 10, 10}, kRed);
  image->SetPixelSelection(NewDbMask({0, 0, 3, 3}, 255).get());
  EditedImage edited(image.get());
  P<CPickInfo> pick = PickOf(image.get());
  CFeedbackContext feedback;
  ASSERT_TRUE(image->BeginDrag(1, {{1, 1}, 0x10}, doc.main.get(), pick.get()));
  image->TrackDrag(feedback, {{4, 4}, 0x10}, doc.main.get(), pick.get());
  EXPECT_EQ(image->GetPixel(1, 1), NoPixelValue);
  image->CancelDrag(doc.main.get());
  EXPECT_FALSE(image->HasDragUndoable());
  EXPECT_FALSE(image->HasFloatingPixels());
  EXPECT_EQ(image->GetPixel(1, 1), kRed);
  EXPECT_EQ(image->GetPixelSelection()->ValueAt(1, 1), 255);
}

}  // namespace
