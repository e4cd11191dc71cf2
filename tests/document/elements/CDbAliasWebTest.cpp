// Web objects of symbol instances: cloned for each instance with a button's values on the
// hotspots, slice identities, the representative web object, and placement that follows moves.

#include <gtest/gtest.h>

#include <memory>

#include "base/CKpString.h"
#include "base/CVector.h"
#include "document/database/CDbExportOptionsHolder.h"
#include "document/elements/CDbAlias.h"
#include "document/elements/CNineSliceGuideHandle.h"
#include "document/root/CPickInfo.h"
#include "document/root/CUniqueName.h"
#include "document/symbols/CDbMaster.h"
#include "document/web/CDbSliceURL.h"
#include "document/web/CDbURL.h"
#include "tests/document/elements/SymbolLibrary.h"
#include "tests/document/root/RootTestSupport.h"

namespace {

using root_test::Utf8;

P<IVector> WebObjects(std::initializer_list<CDbURL*> items) {
  P<IVector> list = NewVector();
  for (CDbURL* item : items) list->Append(item);
  return list;
}

struct Library : element_test::SymbolLibrary {
  P<CDbAlias> Place(uint32_t id, int32_t type) {
    P<CDbMaster> symbol = NewSymbol(id, type);
    P<CDbAlias> instance = CDbAlias::Create(symbol->GetName().get(), nullptr, 0, nullptr);
    instance->BindToSymbol(symbol.get(), false);
    return instance;
  }
};

TEST(SymbolInstanceWeb, ButtonValuesGoOnTheHotspotAndTheSliceGetsTheBaseNameAndId) {
  Library library;
  P<CDbAlias> button = library.Place(710, kSymbolButton);
  button->SetButtonString(1, MakeString(u"own.html").get());
  button->SetButtonString(4, MakeString(u"base").get());
  P<CDbSliceURL> slice = CDbSliceURL::NewFromRect({0, 0, 10, 10});
  P<CDbURL> hotspot = CDbURL::NewFromRect({0, 0, 5, 5});
  slice->SetURL(MakeString(u"symbol.html").get());
  P<IVector> copies =
      button->CloneWebObjects(WebObjects({slice.get(), hotspot.get()}).get(), nullptr, true, 0);
  ASSERT_EQ(copies->Count(), 2);
  auto* sliceCopy = dynamic_cast<CDbSliceURL*>(copies->At(0).get());
  auto* hotspotCopy = dynamic_cast<CDbURL*>(copies->At(1).get());
  ASSERT_NE(sliceCopy, nullptr);
  EXPECT_EQ(Utf8(hotspotCopy->GetURL().get()), "own.html");
  EXPECT_EQ(sliceCopy->GetURL(), nullptr);
  EXPECT_EQ(Utf8(sliceCopy->GetBaseName().get()), "base");
  ASSERT_NE(button->GetSliceID(), nullptr);
  EXPECT_EQ(sliceCopy->GetSliceID(), button->GetSliceID());
  EXPECT_EQ(slice->GetURL()->GetLength(), 11);  // the symbol's own object is untouched
}

TEST(SymbolInstanceWeb, OnlyASingleSliceOfAGraphicGetsAnIdAndBaseNamesAreClearedUnlessKept) {
  Library library;
  P<CDbAlias> graphic = library.Place(720, kSymbolGraphic);
  P<CDbSliceURL> a = CDbSliceURL::NewFromRect({0, 0, 10, 10});
  P<CDbSliceURL> b = CDbSliceURL::NewFromRect({20, 0, 30, 10});
  a->SetBaseName(MakeString(u"named").get());
  P<IVector> two = graphic->CloneWebObjects(WebObjects({a.get(), b.get()}).get(), nullptr, false, 0);
  EXPECT_EQ(graphic->GetSliceID(), nullptr);
  EXPECT_EQ(dynamic_cast<CDbSliceURL*>(two->At(0).get())->GetBaseName(), nullptr);

  P<IVector> kept = graphic->CloneWebObjects(WebObjects({a.get()}).get(), nullptr, false,
                                             kCloneOffsetDropsSource);
  auto* only = dynamic_cast<CDbSliceURL*>(kept->At(0).get());
  EXPECT_EQ(Utf8(only->GetBaseName().get()), "named");
  ASSERT_NE(graphic->GetSliceID(), nullptr);
  EXPECT_EQ(only->GetSliceID(), graphic->GetSliceID());
  EXPECT_EQ(graphic->CloneWebObjects(NewVector().get(), nullptr, false, 0), nullptr);
  EXPECT_EQ(graphic->CloneWebObjects(nullptr, nullptr, false, 0), nullptr);
}

TEST(SymbolInstanceWeb, PlacedObjectsFollowMovesAndTransforms) {
  Library library;
  P<CDbAlias> graphic = library.Place(730, kSymbolGraphic);
  P<CDbSliceURL> slice = CDbSliceURL::NewFromRect({0, 0, 10, 10});
  P<IVector> untransformed = graphic->CloneWebObjects(WebObjects({slice.get()}).get(), nullptr,
                                                      false, 0);
  P<IVector> placed = graphic->PlaceWebObjects(untransformed.get(), nullptr, nullptr, 0);
  CKpMatrix shift;
  shift.SetToTranslation(7, 3);
  P<IVector> moved = graphic->PlaceWebObjects(untransformed.get(), placed.get(), &shift, 0);
  FloatRect r;
  dynamic_cast<CDbElement*>(moved->At(0).get())->GetBounds(kBoundsGeometric, r, nullptr);
  EXPECT_EQ(r.left, 7.0f);
  EXPECT_EQ(r.top, 3.0f);

  CKpMatrix half;
  half.SetToTranslation(0.5, 0);
  P<IVector> replaced = graphic->PlaceWebObjects(untransformed.get(), moved.get(), &half, 0);
  dynamic_cast<CDbElement*>(replaced->At(0).get())->GetBounds(kBoundsGeometric, r, nullptr);
  EXPECT_EQ(r.left, 0.0f);  // re-placed through the instance, not moved by the half pixel
}

}  // namespace

namespace {

TEST(SymbolInstanceWeb, PastingKeepsOneButtonShowingItsDownStateAndGivesOwnBehaviours) {
  P<CDbLayer> layer = root_test::Layer(u"Layer");
  P<CDbRootElem> page = root_test::RootWith(1, {layer.get()});
  P<CDbMaster> symbol = CDbMaster::Create(page.get(), CUniqueName::FromId(740).get(),
                                          kSymbolButton, nullptr, nullptr, true, nullptr,
                                          nullptr, CUniqueName::FromId(0).get(), false);
  page->SetSymbols(NewVectorOf(symbol.get()).get());
  P<CDbAlias> placed = CDbAlias::Create(symbol->GetName().get(), nullptr, 0, nullptr);
  placed->BindToSymbol(symbol.get(), false);
  placed->SetShowDownOverride(1, 1);
  placed->SetButtonBehaviors(NewVectorOf(MakeString(u"b").get()).get());
  layer->GetCel(0)->InsertChild(placed.get(), kAppendChild);

  P<CDbElement> made = placed->MakeCopy(page.get());
  auto* copy = dynamic_cast<CDbAlias*>(made.get());
  ASSERT_NE(copy, nullptr);
  uint8_t override = 9, value = 9;
  copy->GetShowDownOverride(&override, &value);
  EXPECT_EQ(override, 0);
  EXPECT_EQ(value, 0);
  EXPECT_NE(copy->GetOwnButtonBehaviors(), placed->GetOwnButtonBehaviors());
  EXPECT_EQ(copy->GetOwnButtonBehaviors()->Count(), 1);

  // Into a document without that button the setting stays.
  P<CDbElement> elsewhere = placed->MakeCopy(nullptr);
  dynamic_cast<CDbAlias*>(elsewhere.get())->GetShowDownOverride(&override, &value);
  EXPECT_EQ(override, 1);
  symbol->ClearOwnerRoot();
}

}  // namespace

namespace {

P<CKpObject> ExportRecord(int32_t bitDepth) {
  CDbExportSetOptions set;
  set.options.bitDepth = bitDepth;
  return NewDbExportOptionsHolder(set, nullptr);
}

// A slice left to fall back would export the button's over state with the up state's record.
TEST(SymbolInstanceWeb, AButtonSliceExportsEachStateWithItsOwnRecordOnly) {
  Library library;
  P<CDbMaster> symbol = library.NewSymbol(760, kSymbolButton);
  CButtonOptions options;
  options.stateOptions[0] = ExportRecord(8);
  options.stateOptions[2] = ExportRecord(24);
  symbol->SetButtonOptions(&options);
  P<CDbAlias> button = CDbAlias::Create(symbol->GetName().get(), nullptr, 0, nullptr);
  button->BindToSymbol(symbol.get(), false);

  P<CDbSliceURL> slice = CDbSliceURL::NewFromRect({0, 0, 10, 10});
  P<IVector> copies = button->CloneWebObjects(WebObjects({slice.get()}).get(), nullptr, true, 0);
  auto* copy = dynamic_cast<CDbSliceURL*>(copies->At(0).get());
  ASSERT_NE(copy, nullptr);
  EXPECT_TRUE(copy->HasPerStateExportOptions());
  CExportOptions out;
  ASSERT_TRUE(copy->GetExportOptions(out, nullptr, 0));
  EXPECT_EQ(out.bitDepth, 8);
  EXPECT_FALSE(copy->GetExportOptions(out, nullptr, 1));  // no fallback to state 0
  ASSERT_TRUE(copy->GetExportOptions(out, nullptr, 2));
  EXPECT_EQ(out.bitDepth, 24);
  EXPECT_FALSE(copy->GetExportOptions(out, nullptr, 3));
  // The flag travels with copies; an ordinary slice still falls back.
  P<CNineSliceGuideHandle> none;
  P<CDbElement> again = copy->Clone(nullptr, 0, none);
  EXPECT_TRUE(dynamic_cast<CDbSliceURL*>(again.get())->HasPerStateExportOptions());
  slice->SetExportOptions(out, 0);
  EXPECT_TRUE(slice->GetExportOptions(out, nullptr, 3));
}

TEST(SymbolInstanceWeb, CollectedWebObjectsCarryTheInstanceAndButtonMarks) {
  for (int32_t type : {kSymbolButton, kSymbolGraphic}) {
    SCOPED_TRACE(type);
    Library library;
    P<CDbMaster> symbol = library.NewSymbol(770 + static_cast<uint32_t>(type), type);
    P<CDbAlias> instance = CDbAlias::Create(symbol->GetName().get(), nullptr, 0, nullptr);
    instance->BindToSymbol(symbol.get(), false);
    P<CDbSliceURL> slice = CDbSliceURL::NewFromRect({0, 0, 10, 10});
    P<CDbCel> web = symbol->GetWebCel(false);
    ASSERT_NE(web, nullptr);
    web->InsertChild(slice.get(), kAppendChild);
    instance->BindToSymbol(symbol.get(), false);
    P<IVector> collected = NewVector();
    instance->CollectWebObjects(collected.get());
    ASSERT_GT(collected->Count(), 0);
    for (int32_t i = 0; i < collected->Count(); ++i) {
      auto* web = dynamic_cast<CDbURL*>(collected->At(i).get());
      ASSERT_NE(web, nullptr);
      EXPECT_TRUE(web->IsInstanceWebObject());
      EXPECT_EQ(web->IsButtonWebObject(), type == kSymbolButton);
    }
    EXPECT_FALSE(slice->IsInstanceWebObject());
  }
}

}  // namespace

namespace {

// A hotspot that records the pick path it is picked with; its copies record into the same place.
class RecordingURL : public CDbURL {
 public:
  struct Seen {
    P<CPickInfo> path;
    int32_t picks = 0;
    P<CNineSliceGuideHandle> cloneGuide;  // the guide handle of the last copy made
  };
  static P<RecordingURL> Make(const FloatRect& area, std::shared_ptr<Seen> seen) {
    P<RecordingURL> web = P<RecordingURL>::Adopt(new RecordingURL(area));
    web->mSeen = std::move(seen);
    return web;
  }
  bool Pick(const FloatRect&, IVector*, CPickInfo* path, bool, double, int32_t,
            int32_t) override {
    mSeen->path = path;
    ++mSeen->picks;
    return true;
  }
  P<CDbElement> Clone(const CKpMatrix* transform, int32_t flags,
                      P<CNineSliceGuideHandle>& guide) override {
    FloatRect area = GetArea();
    if (transform) transform->TransformRectBounds(GetArea(), area);
    P<RecordingURL> copy = Make(area, mSeen);
    mSeen->cloneGuide = guide;
    copy->CopyBaseStateFrom(*this, transform, flags, guide);
    return copy;
  }

 private:
  explicit RecordingURL(const FloatRect& area) : CDbURL(area) {}
  std::shared_ptr<Seen> mSeen;
};

TEST(SymbolInstanceWeb, AWebObjectIsPickedAsTheInnermostEntryOfTheInstancesPath) {
  Library library;
  P<CDbMaster> symbol = library.NewSymbol(780, kSymbolGraphic);
  auto seen = std::make_shared<RecordingURL::Seen>();
  symbol->GetWebCel(false)->InsertChild(RecordingURL::Make({0, 0, 5, 5}, seen).get(),
                                        kAppendChild);
  P<CDbAlias> instance = CDbAlias::Create(symbol->GetName().get(), nullptr, 0, nullptr);
  instance->BindToSymbol(symbol.get(), false);
  P<IVector> placed = instance->GetPlacedWebObjects();
  ASSERT_NE(placed, nullptr);

  P<CPickInfo> path = CPickInfo::Create(instance.get(), nullptr, 0, nullptr);
  // Exact mode: the element's own test decides, but the web objects are still picked.
  instance->HitTest({1, 1, 2, 2}, nullptr, path.get(), true, 0.0, 0, 0);
  ASSERT_EQ(seen->picks, 1);
  ASSERT_NE(seen->path, nullptr);
  EXPECT_EQ(seen->path->GetElement().get(), placed->At(0).get());
  EXPECT_EQ(seen->path->GetParentElement().get(), instance.get());
  EXPECT_EQ(path->GetDepth(), 1);  // the caller's record is not changed

  instance->HitTest({1, 1, 2, 2}, nullptr, nullptr, false, 0.0, 0, 0);
  EXPECT_EQ(seen->path, nullptr);  // no path given, none made
}

// A pasted copy places its web objects through its symbol's own 9-slice guides; an ordinary
// clone without a guide handle places them without one.
TEST(SymbolInstanceWeb, APastedCopyPlacesItsWebObjectsThroughTheSymbolsGuides) {
  Library library;
  P<CDbMaster> symbol = CDbMaster::Create(library.page.get(), CUniqueName::FromId(781).get(),
                                          kSymbolGraphic, nullptr, nullptr, true, nullptr,
                                          nullptr, CUniqueName::FromId(0).get(), true);
  library.page->GetSymbols()->Append(symbol.get());
  ASSERT_NE(symbol->GetNineSliceGuides(), nullptr);
  auto seen = std::make_shared<RecordingURL::Seen>();
  symbol->GetWebCel(false)->InsertChild(RecordingURL::Make({0, 0, 5, 5}, seen).get(),
                                        kAppendChild);
  P<CDbAlias> instance = CDbAlias::Create(symbol->GetName().get(), nullptr, 0, nullptr);
  instance->BindToSymbol(symbol.get(), false);

  P<CNineSliceGuideHandle> none;
  P<CDbElement> clone = instance->Clone(nullptr, 0, none);
  EXPECT_EQ(seen->cloneGuide, nullptr);
  P<CDbElement> pasted = instance->MakeCopy(nullptr);
  EXPECT_EQ(seen->cloneGuide, symbol->GetNineSliceGuides());
  // A handle passed in wins over the symbol's.
  P<CNineSliceGuideHandle> passed = CNineSliceGuideHandle::Create();
  P<CDbElement> guided = instance->Clone(nullptr, 0x20000, passed);
  EXPECT_EQ(seen->cloneGuide, passed);
}

}  // namespace
