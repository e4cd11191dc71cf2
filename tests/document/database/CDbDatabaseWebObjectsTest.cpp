// The database's services on its web objects: export options applied to selected slices or to
// the document, the link the selected web objects share, and pop-up menus on the page.

#include <gtest/gtest.h>

#include "base/CKpString.h"
#include "base/CVector.h"
#include "document/database/UrlManagerServices.h"
#include "document/web/CDbSliceURL.h"
#include "document/web/CDbURL.h"
#include "tests/document/database/DatabaseTestSupport.h"

namespace {

using namespace database_test;

// A page with one ordinary layer and a web layer above it.
struct WebPage : Page {
  WebPage() : Page(1, {{kNormalLayer}, {kWebLayer}}) {}

  template <typename T>
  P<T> Add(P<T> web) {
    layers[1]->GetCel(0)->InsertChild(web.get(), kAppendChild);
    return web;
  }
  P<CDbURL> Hotspot(const char16_t* link) {
    P<CDbURL> hotspot = Add(CDbURL::NewFromRect({0, 0, 10, 10}));
    if (link) hotspot->SetURL(MakeString(link).get());
    return hotspot;
  }
  void Select(CDbElement* element) { database->SelectElement(element, 0, false); }
};

CExportOptions OptionsOf(ExportFormatKind format, int16_t quality = 80) {
  CExportOptions options;
  options.formatKind = format;
  options.jpegQuality = quality;
  return options;
}

int32_t SliceFormat(CDbSliceURL& slice, int32_t set) {
  CExportOptions out = OptionsOf(kExportCustom);
  return slice.GetExportOptions(out, nullptr, set) ? out.formatKind : -1;
}

struct PopupMenu : IPopupMenuBehaviour {};

// A URL manager that lists two links.
struct ListedLinks : IUrlManagerServices {
  int32_t FindUrl(CKpString* url) override {
    if (!url) return -1;
    if (url->Compare(MakeString(u"a.htm").get(), false) == 0) return 0;
    if (url->Compare(MakeString(u"b.htm").get(), false) == 0) return 1;
    return -1;
  }
};

TEST(WebObjects, SelectedSlicesTakeOptionsOnlyWhenTheirOwnAgree) {
  WebPage page;
  CDbDatabase& db = *page.database;
  P<CDbSliceURL> a = page.Add(CDbSliceURL::NewFromRect({0, 0, 10, 10}));
  P<CDbSliceURL> b = page.Add(CDbSliceURL::NewFromRect({20, 0, 30, 10}));
  a->SetExportOptions(OptionsOf(kExportGIF), 1);
  b->SetExportOptions(OptionsOf(kExportGIF), 1);
  page.Select(a.get());
  page.Select(b.get());

  bool slices = false, mixed = true;
  CExportOptions current;
  ASSERT_TRUE(db.GetSelectionExportOptions(current, 1, &slices, &mixed));
  EXPECT_TRUE(slices);
  EXPECT_FALSE(mixed);
  db.SetSelectionExportOptions(OptionsOf(kExportPNG), 1);
  EXPECT_EQ(SliceFormat(*a, 1), kExportPNG);
  EXPECT_EQ(SliceFormat(*b, 1), kExportPNG);
  EXPECT_TRUE(db.GetExportOptionsChangedFlag());

  // Once they differ, nothing is stored, but the previews are still told.
  b->SetExportOptions(OptionsOf(kExportJPEG, 50), 1);
  db.Observe(2, nullptr);  // the idle update takes the flag
  ASSERT_FALSE(db.GetExportOptionsChangedFlag());
  ASSERT_TRUE(db.GetSelectionExportOptions(current, 1, &slices, &mixed));
  EXPECT_TRUE(mixed);
  db.SetSelectionExportOptions(OptionsOf(kExportGIF), 1);
  EXPECT_EQ(SliceFormat(*a, 1), kExportPNG);
  EXPECT_EQ(SliceFormat(*b, 1), kExportJPEG);
  EXPECT_TRUE(db.GetExportOptionsChangedFlag());
}

TEST(WebObjects, ASetOutsideTheFourChangesNothing) {
  WebPage page;
  CDbDatabase& db = *page.database;
  P<CDbSliceURL> a = page.Add(CDbSliceURL::NewFromRect({0, 0, 10, 10}));
  page.Select(a.get());
  db.Observe(2, nullptr);
  db.SetSelectionExportOptions(OptionsOf(kExportPNG), 4);
  db.SetSelectionExportOptions(OptionsOf(kExportPNG), -1);
  EXPECT_EQ(SliceFormat(*a, 0), -1);
  EXPECT_FALSE(db.GetExportOptionsChangedFlag());
}

TEST(WebObjects, WithoutSelectedSlicesTheDocumentSetTakesTheOptionsSortedAnew) {
  WebPage page;
  CDbDatabase& db = *page.database;
  CDbExportSetOptions start;
  start.options.entryCount = 2;
  start.options.colors[0] = 0x101010FF;  // dark first
  start.options.colors[1] = 0xF0F0F0FF;
  db.SetExportOptionsAt(&start, 0, false);

  CExportOptions next = start.options;
  next.sortMode = 1;  // lightest first
  db.SetSelectionExportOptions(next, 0);
  CDbExportSetOptions stored;
  ASSERT_TRUE(db.GetExportOptionsAt(stored, 0));
  EXPECT_EQ(stored.options.sortMode, 1);
  EXPECT_EQ(stored.options.colors[0], 0xF0F0F0FFu);
  EXPECT_EQ(stored.options.colors[1], 0x101010FFu);
}

TEST(WebObjects, PaletteFlagsBecomeTheSelectedMarksOfTheDocumentSet) {
  WebPage page;
  CDbDatabase& db = *page.database;
  CDbExportSetOptions start;
  start.options.entryCount = 4;
  db.SetExportOptionsAt(&start, 2, false);
  uint8_t flags[256] = {};
  flags[1] = 1;
  flags[3] = 1;
  db.SetSelectionPaletteFlags(flags, 2);
  CDbExportSetOptions stored;
  ASSERT_TRUE(db.GetExportOptionsAt(stored, 2));
  for (int32_t k = 0; k < 4; ++k)
    EXPECT_EQ(stored.options.colorRecords[static_cast<size_t>(k)].selected, flags[k]) << k;
}

TEST(WebObjects, TheSelectedLinkIsSharedIgnoringCaseOrComesFromTheManager) {
  ListedLinks links;
  SetUrlManagerServices(&links);
  WebPage page;
  CDbDatabase& db = *page.database;
  bool fromManager = true;
  int32_t index = 7;

  // Nothing selected: the manager's own link object.
  P<CDbURL> current = db.GetSelectionURLObject(&fromManager, &index);
  EXPECT_NE(current, nullptr);
  EXPECT_TRUE(fromManager);
  EXPECT_EQ(index, -1);
  EXPECT_EQ(db.GetSelectionURLObject(nullptr, nullptr), current);

  P<CDbURL> first = page.Hotspot(u"b.htm");
  P<CDbURL> second = page.Hotspot(u"B.HTM");
  page.Select(first.get());
  page.Select(second.get());
  P<CDbURL> shared = db.GetSelectionURLObject(&fromManager, &index);
  EXPECT_TRUE(shared == first || shared == second);
  EXPECT_FALSE(fromManager);
  EXPECT_EQ(index, 1);

  // A web object without a link ends the walk: no common link.
  P<CDbURL> bare = page.Hotspot(nullptr);
  page.Select(bare.get());
  EXPECT_EQ(db.GetSelectionURLObject(&fromManager, &index), nullptr);
  EXPECT_FALSE(fromManager);
  EXPECT_EQ(index, -1);
  SetUrlManagerServices(nullptr);
}

TEST(WebObjects, APopupMenuBehaviourOnTheWebLayerIsFound) {
  WebPage page;
  CDbDatabase& db = *page.database;
  P<CDbURL> hotspot = page.Hotspot(u"a.htm");
  EXPECT_FALSE(db.HasPopupMenus());
  hotspot->SetBehaviors(NewVectorOf(MakeString(u"status").get()).get());
  EXPECT_FALSE(db.HasPopupMenus());
  hotspot->GetBehaviors()->Append(MakeObject<PopupMenu>().get());
  EXPECT_TRUE(db.HasPopupMenus());
  EXPECT_NE(hotspot->GetPopupMenu(), nullptr);

  Page bare;  // no web layer at all
  EXPECT_FALSE(bare.database->HasPopupMenus());
}

}  // namespace
