#include "document/services/ClipboardCensus.h"

#include <gtest/gtest.h>

#include <initializer_list>

#include "base/CVector.h"
#include "base/EVekErr.h"
#include "base/IntRect.h"
#include "document/database/CDbDatabase.h"
#include "document/elements/CDbGroup.h"
#include "document/elements/CDbLayer.h"
#include "document/elements/ElementServices.h"
#include "document/images/CDbImage.h"
#include "document/root/CDbRootElem.h"

namespace {

P<CDbLayer> LayerOf(int32_t type, std::initializer_list<CKpObject*> items) {
  P<IVector> children = NewVector();
  for (CKpObject* item : items) children->Append(item);
  P<CDbCel> cel = NewDbCel(nullptr);
  cel->SetChildren(children.get());
  P<CDbLayer> layer = NewDbLayer(nullptr, type, kLayerNotShared);
  layer->AppendState(cel.get());
  return layer;
}

class FixedClipboard : public IClipboardContent {
 public:
  explicit FixedClipboard(CDbDatabase* database) : database(database) {}
  P<CDbDatabase> ReadDatabase(CDbDatabase*, int32_t flags) override {
    EXPECT_EQ(flags, 0);
    seenCount = GetWidgetSuspension().GetSuspensionCount();
    if (fail) throw EInternalError();
    return database;
  }
  P<CDbDatabase> database;
  int32_t seenCount = -1;
  bool fail = false;
};

P<CDbImage> Bitmap() { return NewImageBuffer(IntRect{0, 0, 2, 2}, 0xFFFFFFFF); }

// Tells one element apart as a slice and one as a hotspot.
class WebObjects : public IElementServices {
 public:
  bool IsSlice(const CDbElement* element) override { return element == slice; }
  bool IsHotspot(const CDbElement* element) override { return element == hotspot; }
  const CDbElement* slice = nullptr;
  const CDbElement* hotspot = nullptr;
};

}  // namespace

TEST(ClipboardCensus, CountsWebObjectsImagesAndOthersOfTheFirstState) {
  P<CDbRootElem> root = CDbRootElem::Create();
  P<CDbElement> slice = NewDbGroup();
  P<CDbElement> hotspot = NewDbGroup();
  WebObjects kinds;
  kinds.slice = slice.get();
  kinds.hotspot = hotspot.get();
  SetElementServices(&kinds);
  P<CDbLayer> web = LayerOf(kWebLayer, {slice.get()});
  P<CKpString> notAnElement = MakeString(u"stray");
  P<CDbLayer> sublayer = LayerOf(kNormalLayer, {Bitmap().get()});
  // A hotspot counts as a web object on whatever layer it lies.
  P<CDbLayer> art = LayerOf(kNormalLayer,
                            {Bitmap().get(), NewDbGroup().get(), notAnElement.get(), sublayer.get(), hotspot.get()});
  root->InsertLayer(art.get(), 0);
  root->InsertLayer(web.get(), 1);
  P<CDbDatabase> clip = NewDbDatabase(root.get());

  P<FixedClipboard> clipboard = MakeObject<FixedClipboard>(clip.get());
  int32_t webObjects = -1, images = -1, others = -1, total = -1;
  P<CDbDatabase> read = ReadClipboardDatabase(clipboard.get(), nullptr, &webObjects, &images, &others, &total);
  EXPECT_EQ(read, clip);
  EXPECT_EQ(webObjects, 2);
  EXPECT_EQ(images, 2);
  EXPECT_EQ(others, 1);
  EXPECT_EQ(total, 5);
  EXPECT_EQ(clipboard->seenCount, 1) << "widget scripts are held off while the clipboard is read";
  EXPECT_EQ(GetWidgetSuspension().GetSuspensionCount(), 0);
  // Every out argument is optional.
  EXPECT_EQ(ReadClipboardDatabase(clipboard.get(), nullptr, nullptr, nullptr, nullptr, nullptr), clip);
  SetElementServices(nullptr);
  clip->Close();
}

TEST(ClipboardCensus, AnEmptyOrMissingClipboardCountsNothing) {
  P<FixedClipboard> empty = MakeObject<FixedClipboard>(nullptr);
  int32_t webObjects = 7, images = 7, others = 7, total = 7;
  EXPECT_EQ(ReadClipboardDatabase(empty.get(), nullptr, &webObjects, &images, &others, &total), nullptr);
  EXPECT_EQ(webObjects + images + others + total, 0);
  total = 7;
  EXPECT_EQ(ReadClipboardDatabase(nullptr, nullptr, nullptr, nullptr, nullptr, &total), nullptr);
  EXPECT_EQ(total, 0);
}

TEST(ClipboardCensus, TheSuspensionIsLiftedWhenReadingFails) {
  P<FixedClipboard> failing = MakeObject<FixedClipboard>(nullptr);
  failing->fail = true;
  EXPECT_THROW(ReadClipboardDatabase(failing.get(), nullptr, nullptr, nullptr, nullptr, nullptr), EVekErr);
  EXPECT_EQ(GetWidgetSuspension().GetSuspensionCount(), 0);
  GetWidgetSuspension().Resume();
  EXPECT_EQ(GetWidgetSuspension().GetSuspensionCount(), 0) << "never below zero";
}
