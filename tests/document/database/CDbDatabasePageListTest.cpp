// The page list of a document: new pages and their names, unique names through renames and
// undo, order, lookup by name and identity, link renaming and the master page's canvas colour.

#include <gtest/gtest.h>

#include <cctype>
#include <set>
#include <string>
#include <vector>

#include "base/CKpString.h"
#include "base/EVekErr.h"
#include "base/IVector.h"
#include "document/database/CDbDatabase.h"
#include "document/database/NewDocumentDatabase.h"
#include "document/elements/CDbCel.h"
#include "document/root/CDbRootElem.h"
#include "document/web/CDbURL.h"
#include "tests/document/database/DatabaseTestSupport.h"

namespace {

using database_test::StForgetCurrentDatabase;

std::string Utf8(const CKpString* text) {
  if (!text) return "<null>";
  char buffer[512] = {};
  text->GetUtf8(buffer, sizeof buffer);
  return buffer;
}

P<CKpString> Text(const char16_t* text) { return MakeString(text); }

// A document made as the application makes one: a main database over a new page's root, with
// pages added by the page list's own operations. Closed at the end of the test.
struct Document {
  explicit Document(int32_t pages) {
    const FloatRect canvas{0, 0, 300, 200};
    TResolution resolution{144.0f, 0};
    main = NewDocumentDatabase(&canvas, &resolution, nullptr, 0x336699FF);
    for (int32_t i = 0; i < pages; ++i) main->AddDefaultPage();
  }
  ~Document() { main->Close(); }

  CDbDatabase* Page(int32_t i) const { return main->GetPage(i).get(); }
  std::string NameOf(int32_t i) const { return Utf8(Page(i)->GetPageName().get()); }
  std::vector<std::string> Names() const {
    std::vector<std::string> names;
    for (int32_t i = 0; i < main->GetPageCount(); ++i) names.push_back(NameOf(i));
    return names;
  }
  // True when no two listed pages share a name, letter case ignored.
  bool NamesUnique() const {
    std::set<std::string> seen;
    for (const std::string& name : Names()) {
      std::string lower;
      for (char c : name) lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
      if (!seen.insert(lower).second) return false;
    }
    return true;
  }

  StForgetCurrentDatabase forget;
  P<CDbDatabase> main;
};

TEST(PageList, DefaultPagesAreNumberedByPositionAndLinkedToTheMainDatabase) {
  Document doc(3);
  EXPECT_EQ(doc.Names(), (std::vector<std::string>{"Page 1", "Page 2", "Page 3"}));
  for (int32_t i = 0; i < 3; ++i) EXPECT_EQ(doc.Page(i)->GetMainDatabase(), doc.main);
  EXPECT_TRUE(doc.main->IsPageSwitchPending());

  Document empty(0);
  empty.main->EnsureOnePage();
  empty.main->EnsureOnePage();
  EXPECT_EQ(empty.Names(), (std::vector<std::string>{"Page 1"}));
}

TEST(PageList, NewPagesTakeTheFirstPagesCanvasResolutionAndColourAndHaveNoName) {
  Document doc(1);
  doc.Page(0)->GetRootElem()->SetCanvasRect({0, 0, 640, 480});
  doc.Page(0)->GetRootElem()->SetCanvasColor(0xFFFFFF00);
  P<CDbDatabase> page = doc.main->NewPageDatabase();
  P<CDbRootElem> root = page->GetRootElem();
  EXPECT_EQ(root->GetCanvasRect().right, 640.0f);
  EXPECT_EQ(root->GetCanvasRect().bottom, 480.0f);
  EXPECT_EQ(root->GetResolution().value, 144.0f);
  EXPECT_EQ(root->GetCanvasColor(), 0xFFFFFF00u);
  EXPECT_EQ(page->GetPageName(), nullptr);
  EXPECT_EQ(doc.main->GetPageIndex(page.get()), -1);
  EXPECT_NE(page->GetUniqueId(), doc.Page(0)->GetUniqueId());
  page->Close();
}

TEST(PageList, InsertPositionsBeyondTheListAppend) {
  struct Case {
    int32_t index;
    int32_t expectedAt;
  };
  for (const Case& c : {Case{0, 0}, Case{1, 1}, Case{2, 2}, Case{3, 2}, Case{-1, 2}}) {
    Document doc(2);
    P<CDbDatabase> page = doc.main->InsertPage(nullptr, c.index);
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(doc.main->GetPageIndex(page.get()), c.expectedAt) << "index " << c.index;
    EXPECT_EQ(page->GetMainDatabase(), doc.main);
    EXPECT_TRUE(doc.NamesUnique()) << "index " << c.index;
  }
}

TEST(PageList, RegressionAPageInsertedFirstDoesNotTakeTheFirstPagesName) {
  Document doc(2);
  doc.main->InsertPage(nullptr, 0);
  EXPECT_EQ(doc.NameOf(1), "Page 1");
  EXPECT_NE(doc.NameOf(0), "Page 1");
  EXPECT_TRUE(doc.NamesUnique());
  EXPECT_EQ(doc.main->FindPageByName(Text(u"Page 1").get()).get(), doc.Page(1));
}

TEST(PageList, RegressionRenamingToAnotherPagesNameInAnyCaseKeepsNamesUnique) {
  Document doc(3);
  doc.Page(2)->SetPageName(Text(u"page 1").get());
  EXPECT_TRUE(doc.NamesUnique());
  EXPECT_EQ(doc.NameOf(0), "Page 1");
  EXPECT_EQ(doc.main->FindPageByName(Text(u"PAGE 1").get()).get(), doc.Page(0));
  // The renamed page is found under the name it was given.
  P<CKpString> given = doc.Page(2)->GetPageName();
  EXPECT_EQ(doc.main->FindPageByName(given.get()).get(), doc.Page(2));
  // Renaming a page to its own name (another case) keeps it.
  doc.Page(0)->SetPageName(Text(u"PAGE 1").get());
  EXPECT_EQ(doc.NameOf(0), "PAGE 1");
}

TEST(PageList, UniqueNamesDropTheOldNumberAndCountFromOne) {
  Document doc(2);
  doc.Page(0)->SetPageName(Text(u"Home").get());
  doc.Page(1)->SetPageName(Text(u"Home 7").get());
  EXPECT_EQ(doc.NameOf(1), "Home 7");
  doc.Page(1)->SetPageName(Text(u"Home").get());
  EXPECT_EQ(doc.NameOf(1), "Home 1");
}

TEST(PageList, RegressionAPageGivenBackByUndoGivesWayToThePageThatTookItsName) {
  Document doc(3);
  // Delete page 2 (kept by the undo record), then rename page 3 to the deleted page's name.
  P<CDbDatabase> removed = doc.main->RemovePageAt(1);
  doc.Page(1)->SetPageName(Text(u"Page 2").get());
  EXPECT_EQ(doc.NameOf(1), "Page 2");
  // Undoing the deletion puts the page back in its place.
  doc.main->InsertPageAt(removed.get(), 1);
  EXPECT_EQ(doc.main->GetPage(1), removed);
  EXPECT_TRUE(doc.NamesUnique());
  EXPECT_EQ(doc.NameOf(2), "Page 2");
  EXPECT_EQ(doc.main->FindPageByName(Text(u"Page 2").get()).get(), doc.Page(2));
}

TEST(PageList, RegressionLookupByNameNeverFindsARemovedPage) {
  Document doc(3);
  P<CDbDatabase> removed = doc.main->RemovePageAt(1);
  EXPECT_EQ(doc.main->FindPageByName(Text(u"Page 2").get()), nullptr);
  // Asked from a page, or from the removed page itself, the search is the document's list.
  EXPECT_EQ(doc.Page(0)->FindPageByName(Text(u"page 2").get()), nullptr);
  EXPECT_EQ(doc.Page(0)->FindPageByName(Text(u"page 3").get()).get(), doc.Page(1));
  EXPECT_EQ(removed->FindPageByName(Text(u"Page 2").get()), nullptr);
  EXPECT_EQ(doc.main->FindPageByName(nullptr), nullptr);
  // A page linked to the document but not in its list is not found either.
  P<CDbDatabase> unlisted = doc.main->NewPageDatabase();
  unlisted->SetMainDatabase(doc.main.get());
  unlisted->SetPageName(Text(u"Loose").get());
  EXPECT_EQ(doc.main->FindPageByName(Text(u"Loose").get()), nullptr);
  unlisted->Close();
  removed->Close();
}

TEST(PageList, FindByIdComparesExactlyAndPagesAskTheirMainDatabase) {
  Document doc(2);
  const std::string id = doc.Page(1)->GetUniqueId();
  EXPECT_EQ(doc.main->FindPageById(id).get(), doc.Page(1));
  EXPECT_EQ(doc.Page(0)->FindPageById(id).get(), doc.Page(1));
  std::string upper = id;
  for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  ASSERT_NE(upper, id);
  EXPECT_EQ(doc.main->FindPageById(upper), nullptr);
}

TEST(PageList, MovePositionsCountBeforeTheMove) {
  struct Case {
    int32_t from, to;
    std::vector<std::string> order;
  };
  const std::vector<Case> cases = {
      {0, 2, {"B", "A", "C"}}, {0, 3, {"B", "C", "A"}}, {2, 0, {"C", "A", "B"}},
      {1, 1, {"A", "B", "C"}}, {7, 0, {"A", "B", "C"}},
  };
  for (size_t k = 0; k < cases.size(); ++k) {
    Document doc(3);
    const char16_t* names[] = {u"A", u"B", u"C"};
    for (int32_t i = 0; i < 3; ++i) doc.Page(i)->SetPageName(Text(names[i]).get());
    doc.main->MovePage(cases[k].from, cases[k].to);
    EXPECT_EQ(doc.Names(), cases[k].order) << cases[k].from << "->" << cases[k].to;
  }
  Document doc(3);
  EXPECT_THROW(doc.main->MovePage(-1, 0), EBadParam);
  EXPECT_THROW(doc.main->MovePage(0, -1), EBadParam);
  EXPECT_EQ(doc.Names(), (std::vector<std::string>{"Page 1", "Page 2", "Page 3"}));
}

TEST(PageList, TheCurrentPageAndTheMasterPageStayWithTheirPagesWhenMoved) {
  Document doc(3);
  P<CDbDatabase> current = doc.main->GetPage(1);
  P<CDbDatabase> master = doc.main->GetPage(0);
  doc.main->SetCurrentPage(1);
  doc.main->SetMasterPage(master.get());
  doc.main->MovePage(0, 3);
  EXPECT_EQ(doc.main->GetCurrentPage(), current);
  EXPECT_EQ(doc.main->GetMasterPage(), master);
  EXPECT_TRUE(master->IsMasterPage());
  EXPECT_EQ(master->GetMainDatabase(), doc.main);
}

// A hotspot with the link in the web layer of the page.
P<CDbURL> AddHotspot(CDbDatabase* page, const char16_t* link) {
  P<CDbURL> hotspot = CDbURL::NewFromRect({0, 0, 10, 10});
  hotspot->SetURL(MakeString(link).get());
  page->GetRootElem()->GetWebCel(false)->InsertChild(hotspot.get(), kAppendChild);
  return hotspot;
}

TEST(PageList, RenamingAPageRewritesLinksToItsHtmlFileOnEveryPage) {
  Document doc(2);
  doc.Page(0)->SetPageName(Text(u"Home").get());
  P<CDbURL> upper = AddHotspot(doc.Page(1), u"home.HTM");
  P<CDbURL> html = AddHotspot(doc.Page(1), u"home.html");
  P<CDbURL> own = AddHotspot(doc.Page(0), u"Home.htm");
  P<CDbURL> other = AddHotspot(doc.Page(0), u"Page 2.htm");
  doc.Page(0)->SetPageName(Text(u"Start").get());
  EXPECT_EQ(Utf8(upper->GetURL().get()), "Start.htm");
  EXPECT_EQ(Utf8(own->GetURL().get()), "Start.htm");
  EXPECT_EQ(Utf8(html->GetURL().get()), "home.html");
  EXPECT_EQ(Utf8(other->GetURL().get()), "Page 2.htm");
}

TEST(PageList, ColonsInPageNamesAreFoundFromAnyPage) {
  struct Case {
    const char16_t* name;
    bool colon;
  };
  for (const Case& c : {Case{u"a:b", true}, Case{u"a/b*c?", false}, Case{u":", true}}) {
    Document doc(2);
    doc.Page(1)->SetPageName(Text(c.name).get());
    EXPECT_EQ(doc.main->HasPageNameWithColon(), c.colon);
    EXPECT_EQ(doc.Page(0)->HasPageNameWithColon(), c.colon);
  }
}

TEST(PageList, TheMasterPagesCanvasColourReachesOnlyThePagesThatShowIt) {
  Document doc(3);
  doc.main->SetMasterPage(doc.Page(0));
  doc.Page(1)->SetMasterPageLinked(true);
  doc.Page(2)->SetCanvasColor(0x112233FF, true, false);
  doc.Page(0)->SetCanvasColor(0xAABBCCFF, true, true);
  bool set = false;
  EXPECT_EQ(doc.Page(1)->GetCanvasColor(&set), 0xAABBCCFFu);
  EXPECT_TRUE(set);
  EXPECT_EQ(doc.Page(2)->GetCanvasColor(&set), 0x112233FFu);
  // An ordinary page never passes its colour on.
  doc.Page(2)->SetCanvasColor(0x445566FF, true, true);
  EXPECT_EQ(doc.Page(1)->GetCanvasColor(&set), 0xAABBCCFFu);
  EXPECT_EQ(doc.Page(0)->GetCanvasColor(&set), 0xAABBCCFFu);
}

TEST(PageList, AppendedPagesBringTheirSymbolsAndGetTheNextName) {
  Document doc(1);
  P<CDbDatabase> page = doc.main->NewPageDatabase();
  P<CDbRootElem> symbol = CDbRootElem::Create();
  page->GetRootElem()->GetSymbols()->Append(symbol.get());
  doc.main->AppendPage(page.get());
  EXPECT_EQ(doc.NameOf(1), "Page 2");
  P<IVector> symbols = doc.main->GetRootElem()->GetSymbols();
  ASSERT_EQ(symbols->Count(), 1);
  EXPECT_EQ(symbols->At(0).get(), static_cast<CKpObject*>(symbol.get()));
  // A page already linked answers the document's own list: nothing is taken twice.
  doc.main->TakeSymbolsOfPage(page.get());
  EXPECT_EQ(symbols->Count(), 1);
}

TEST(PageList, APagedDocumentWrapsOnlyADocumentWithoutPages) {
  StForgetCurrentDatabase forget;
  EXPECT_EQ(MakePagedDocument(nullptr), nullptr);
  Document paged(2);
  EXPECT_EQ(MakePagedDocument(paged.main.get()), paged.main);

  const FloatRect canvas{0, 0, 50, 60};
  TResolution resolution;
  P<CDbDatabase> single = NewDocumentDatabase(&canvas, &resolution, nullptr, 0xFFFFFFFF);
  P<CDbDatabase> wrapped = MakePagedDocument(single.get());
  ASSERT_NE(wrapped, single);
  EXPECT_EQ(wrapped->GetPageCount(), 1);
  EXPECT_EQ(wrapped->GetPage(0), single);
  EXPECT_EQ(single->GetMainDatabase(), wrapped);
  EXPECT_EQ(Utf8(single->GetPageName().get()), "Page 1");
  EXPECT_EQ(wrapped->GetRootElem()->GetCanvasRect().bottom, 60.0f);
  wrapped->Close();
}

}  // namespace
