// Image-change undoables: undo and redo exchange whole contents between the image and the kept
// copy, the image keeps its own element state, the touched area grows by union, and the edit
// mode or selection the image had is restored.

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "base/CKpString.h"
#include "base/CVector.h"
#include "base/IVector.h"
#include "document/elements/CDbCel.h"
#include "document/elements/CDbGroup.h"
#include "document/elements/ElementServices.h"
#include "document/images/CDbImage.h"
#include "document/root/CPickInfo.h"
#include "document/undo/CPostChangeImageUndoable.h"
#include "document/undo/CPreChangeImageUndoable.h"
#include "document/undo/UndoDatabaseServices.h"
#include "tests/document/undo/UndoTestSupport.h"

namespace {

using namespace undo_test;

constexpr ArgbPixel kRed = 0x0000FFFF;
constexpr ArgbPixel kBlue = 0xFF0000FF;

class ImageServices : public IUndoDatabaseServices {
 public:
  void SelectElement(CDbDatabase*, CDbElement* element) override {
    selects += 1;
    element->Select();
  }
  void DeselectElement(CDbDatabase*, CDbElement* element) override {
    deselects += 1;
    element->Deselect();
  }
  void BeginBitmapEdit(CDbDatabase*, CDbImage* image, CDbMask*) override { edited.push_back(image); }
  void NotifyAreaChanged(CDbDatabase*, const FloatRect& area) override { areas.push_back(area); }
  void NotePixelSelectionChanged(CDbDatabase*) override { pixelNotes += 1; }

  int32_t selects = 0;
  int32_t deselects = 0;
  int32_t pixelNotes = 0;
  std::vector<CDbImage*> edited;
  std::vector<FloatRect> areas;
};

class EditPickServices : public IElementServices {
 public:
  P<CPickInfo> GetBitmapEditPick(CDbDatabase*) override { return pick; }
  P<CPickInfo> pick;
};

void Paint(CDbImage& image, ArgbPixel color) {
  const IntRect bounds = image.GetPixelBounds();
  for (int32_t y = bounds.top; y < bounds.bottom; ++y)
    for (int32_t x = bounds.left; x < bounds.right; ++x) image.SetPixel(x, y, color);
}

class ImageChangeTest : public UndoTest {
 protected:
  void SetUp() override {
    UndoTest::SetUp();
    SetUndoDatabaseServices(&services);
    image = NewImageBuffer(IntRect{0, 0, 4, 4}, kRed);
    image->SetName(MakeString(u"photo").get());
  }
  void TearDown() override {
    SetUndoDatabaseServices(nullptr);
    SetElementServices(nullptr);
    UndoTest::TearDown();
  }

  ImageServices services;
  P<CDbImage> image;
};

TEST_F(ImageChangeTest, APixelEditIsUndoneAndRedoneByExchangingContents) {
  Document doc;
  P<CDbImage> saved = NewDbImage(*image);
  image->SetName(MakeString(u"edited photo").get());
  P<CPreChangeImageUndoable> edit =
      CPreChangeImageUndoable::Create(doc.main.get(), image.get(), saved.get(), true);
  doc.main->BeginUntitledCommand();
  doc.main->Do(edit.get());
  Paint(*image, kBlue);  // the tool paints while the command is open
  doc.main->EndCommand();
  // An untitled command is a preview: it is taken back at its end, as when a stroke is cancelled.
  EXPECT_EQ(image->GetPixel(1, 1), kRed);
  EXPECT_EQ(saved->GetPixel(1, 1), kBlue);

  edit->Redo(doc.main);
  EXPECT_EQ(image->GetPixel(1, 1), kBlue) << "redo shows the edited pixels again";
  EXPECT_EQ(saved->GetPixel(1, 1), kRed) << "and keeps the pre-edit pixels aside";
  EXPECT_EQ(image->GetName()->ToNarrowStdString(), "edited photo")
      << "the image keeps its own state";
  EXPECT_EQ(saved->GetName()->ToNarrowStdString(), "photo");
  ASSERT_EQ(services.edited.size(), 2u);
  EXPECT_EQ(services.edited[1], image.get()) << "bitmap editing resumes on the image";
  EXPECT_EQ(services.pixelNotes, 2);
}

TEST_F(ImageChangeTest, UndoRestoresTheSelectionTheImageHadWhenTheEditBegan) {
  Document doc;
  image->Select();
  P<CDbImage> saved = NewDbImage(*image);
  P<CPreChangeImageUndoable> edit =
      CPreChangeImageUndoable::Create(doc.main.get(), image.get(), saved.get(), false);
  Paint(*image, kBlue);
  image->Deselect();
  edit->Undo(doc.main);
  EXPECT_TRUE(image->IsSelected());
  EXPECT_EQ(services.selects, 1);
  EXPECT_EQ(image->GetPixel(0, 0), kRed);
  edit->Redo(doc.main);
  EXPECT_EQ(services.selects + services.deselects, 1) << "already as it was: left alone";
  EXPECT_TRUE(services.edited.empty());
}

TEST_F(ImageChangeTest, TheDirtyAreaGrowsByUnion) {
  P<CPreChangeImageUndoable> edit =
      CPreChangeImageUndoable::Create(nullptr, image.get(), NewDbImage(*image).get(), true);
  struct Step {
    IntRect rect;
    IntRect expected;
  };
  const Step steps[] = {
      {{5, 5, 5, 9}, IntRect::EmptyBounds()},  // empty: no change
      {{2, 3, 4, 6}, {2, 3, 4, 6}},            // the first replaces the sentinel
      {{0, 4, 3, 10}, {0, 3, 4, 10}},
      {{9, 9, 1, 1}, {0, 3, 4, 10}},
  };
  for (const Step& step : steps) {
    edit->ExtendDirtyArea(step.rect);
    EXPECT_EQ(edit->GetDirtyArea(), step.expected);
  }
  edit->ExtendDirtyAreaAndInvalidate(nullptr, IntRect{1, 1, 2, 2});
  ASSERT_EQ(services.areas.size(), 1u);
  EXPECT_EQ(services.areas[0].bottom, 10.0f) << "the whole touched area is redrawn";
}

TEST_F(ImageChangeTest, NewContentGoesInOnDoAndOutOnUndo) {
  Document doc;
  P<CDbImage> filtered = NewImageBuffer(IntRect{0, 0, 8, 2}, kBlue);
  P<CPostChangeImageUndoable> change =
      CPostChangeImageUndoable::Create(image.get(), *filtered, nullptr);
  EXPECT_FALSE(change->HasInvalidator());
  Paint(*filtered, kRed);
  Command(doc.main.get(), {change.get()});
  EXPECT_EQ(image->GetPixel(7, 1), kBlue) << "the content as it was given, copied";
  EXPECT_EQ(image->GetPixelBounds(), (IntRect{0, 0, 8, 2}));
  doc.main->Undo();
  EXPECT_EQ(image->GetPixelBounds(), (IntRect{0, 0, 4, 4}));
  EXPECT_EQ(image->GetPixel(3, 3), kRed);
  doc.main->Redo();
  EXPECT_EQ(image->GetPixel(7, 1), kBlue);
  EXPECT_EQ(change->GetOther()->GetPixelBounds(), (IntRect{0, 0, 4, 4}));
  EXPECT_EQ(image->GetName()->ToNarrowStdString(), "photo");
}

TEST_F(ImageChangeTest, TheGroupOfTheEditedBitmapIsRedrawnToo) {
  EditPickServices picks;
  SetElementServices(&picks);
  Document doc;
  P<IVector> children = NewVector();
  children->Append(image.get());
  P<CDbGroup> group = NewDbGroupWithChildren(children.get());
  P<CDbCel> cel = NewDbCel(nullptr);
  P<CPickInfo> celPick = CPickInfo::Create(cel.get(), nullptr, 0, nullptr);
  struct Case {
    P<CPickInfo> editPick;
    bool invalidator;
  };
  const Case cases[] = {
      {celPick->PushChild(group.get())->PushChild(image.get()), true},
      {celPick->PushChild(image.get()), false},
      {nullptr, false},
  };
  for (const Case& c : cases) {
    picks.pick = c.editPick;
    P<CPostChangeImageUndoable> change =
        CPostChangeImageUndoable::Create(image.get(), *image, doc.main.get());
    EXPECT_EQ(change->HasInvalidator(), c.invalidator);
  }
}

}  // namespace
