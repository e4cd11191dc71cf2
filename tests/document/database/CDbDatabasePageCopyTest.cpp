// Copying a page as a new page: its own content, states and frames, guides, export settings and
// export options, its name, its link to the master page; and importing a file into a page.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "base/CKpFile.h"
#include "base/IVector.h"
#include "document/database/CDbMasterPageLayer.h"
#include "document/database/PageImportServices.h"
#include "document/root/CDbSharedLayer.h"
#include "document/web/CDbSliceURL.h"
#include "tests/document/database/DatabaseTestSupport.h"
#include "tests/document/elements/ElementTestSupport.h"

namespace {

using namespace database_test;

// Closes the copy a test made, so that its tree is let go.
struct Closing {
  P<CDbDatabase> database;
  ~Closing() {
    if (database) database->Close();
  }
};

// A page of three states with an ordinary layer holding a square in state 1 and a web layer
// holding a slice.
class ContentPage : public Page {
 public:
  ContentPage() : Page(3, {{}, {kWebLayer}}) {
    root->SetCanvasRect({0, 0, 40, 30});
    square = element_test::TestLeaf::Make({1, 1, 5, 5});
    layers[0]->GetCel(1)->InsertChild(square.get(), kAppendChild);
    slice = CDbSliceURL::NewFromRect({0, 0, 10, 10});
    layers[1]->GetCel(0)->InsertChild(slice.get(), kAppendChild);
    database->AdoptTree(square.get());
    database->AdoptTree(slice.get());
  }
  P<element_test::TestLeaf> square;
  P<CDbSliceURL> slice;
};

CDbExportSetOptions Options(ExportFormatKind format, std::vector<int32_t> delays = {}) {
  CDbExportSetOptions options;
  options.options.formatKind = format;
  for (int32_t delay : delays) {
    CDbFrameRecord frame;
    frame.delay = delay;
    options.frames.push_back(frame);
  }
  return options;
}

int32_t FormatOf(CDbDatabase& page, int32_t set) {
  CDbExportSetOptions out;
  return page.GetExportOptionsAt(out, set) ? out.options.formatKind : -1;
}

// The ordinary layers of the page, bottom first.
std::vector<P<CDbLayer>> OrdinaryLayers(CDbDatabase& page) {
  std::vector<P<CDbLayer>> found;
  P<IVector> layers = page.GetRootElem()->GetLayers();
  for (int32_t i = 0; layers && i < layers->Count(); ++i)
    if (P<CDbLayer> layer = DynamicPointerCast<CDbLayer>(layers->At(i));
        layer && layer->GetLayerType() == kNormalLayer &&
        !DynamicPointerCast<CDbMasterPageLayer>(layer))
      found.push_back(layer);
  return found;
}

P<CDbLayer> WebLayer(CDbDatabase& page) {
  P<IVector> layers = page.GetRootElem()->GetLayers();
  for (int32_t i = 0; i < layers->Count(); ++i)
    if (P<CDbLayer> layer = DynamicPointerCast<CDbLayer>(layers->At(i));
        layer && layer->GetLayerType() == kWebLayer)
      return layer;
  return nullptr;
}

TEST(PageCopy, TheCopyHasItsOwnContentStatesAndGuides) {
  ContentPage page;
  page.SetGuides(kVerticalGuides, {12, 20});
  page.database->SetCurrentState(2);
  Closing copy{page.database->DuplicatePage()};
  ASSERT_NE(copy.database, nullptr);
  CDbDatabase& dup = *copy.database;
  P<CDbRootElem> root = dup.GetRootElem();

  EXPECT_EQ(root->GetCanvasRect(), (FloatRect{0, 0, 40, 30}));
  EXPECT_EQ(root->GetStateCount(), 3);
  EXPECT_EQ(dup.GetCurrentState(), 2);
  // One ordinary layer (the copy of ours; the new page's own empty one is gone) and one web layer.
  std::vector<P<CDbLayer>> layers = OrdinaryLayers(dup);
  ASSERT_EQ(layers.size(), 1u);
  EXPECT_NE(layers[0], page.layers[0]);
  P<IVector> children = layers[0]->GetCel(1)->GetChildren();
  ASSERT_EQ(children->Count(), 1);
  P<CDbElement> copied = DynamicPointerCast<CDbElement>(children->At(0));
  EXPECT_NE(copied, page.square);
  EXPECT_EQ(copied->GetDatabase().get(), &dup);
  // Moving the copy's square leaves ours where it was.
  copied->Offset(10, 0, 0);
  FloatRect ours;
  page.square->GetBounds(0, ours, nullptr);
  EXPECT_EQ(ours.left, 1);

  P<CDbLayer> web = WebLayer(dup);
  ASSERT_NE(web, nullptr);
  EXPECT_NE(web, page.layers[1]);
  ASSERT_EQ(web->GetCel(0)->GetChildren()->Count(), 1);
  EXPECT_NE(web->GetCel(0)->GetChildren()->At(0), page.slice);

  P<CGuidesHandle> guides = root->GetGuides(kVerticalGuides);
  ASSERT_NE(guides, nullptr);
  EXPECT_EQ(guides->GetCount(), 2);
  EXPECT_NE(guides, page.root->GetGuides(kVerticalGuides));
  guides->AddGuide(33);
  EXPECT_EQ(page.root->GetGuides(kVerticalGuides)->GetCount(), 2);
  EXPECT_TRUE(dup.IsMasterPageLinked());
}

TEST(PageCopy, TheCopyTakesTheExportSettingsAndTheCurrentSetWithItsFrames) {
  ContentPage page;
  CDbDatabase& db = *page.database;
  CDbExportSetOptions jpeg = Options(kExportJPEG, {10, 20, 30});
  db.SetExportOptionsAt(&jpeg, 0, false);
  CDbExportSetOptions png = Options(kExportPNG);
  db.SetExportOptionsAt(&png, 2, false);
  db.SetExportOptionsIndex(0);
  CExportSettings settings;
  settings.tablePctWidth = 77;
  db.SetExportOptions(&settings);

  Closing copy{db.DuplicatePage()};
  CDbDatabase& dup = *copy.database;
  CExportSettings copied;
  dup.GetExportOptions(&copied);
  EXPECT_EQ(copied.tablePctWidth, 77);
  EXPECT_EQ(FormatOf(dup, 0), kExportJPEG);
  std::vector<int32_t> delays;
  for (const CDbFrameRecord& frame : dup.BuildFrameList()) delays.push_back(frame.delay);
  EXPECT_EQ(delays, (std::vector<int32_t>{10, 20, 30}));

  // The two pages keep separate sets: changing the copy's leaves ours.
  CDbExportSetOptions gif = Options(kExportGIF);
  dup.SetExportOptionsAt(&gif, 0, false);
  EXPECT_EQ(FormatOf(dup, 0), kExportGIF);
  EXPECT_EQ(FormatOf(db, 0), kExportJPEG);
  EXPECT_EQ(FormatOf(db, 2), kExportPNG);
}

TEST(PageCopy, ExportSetsSurviveTakingThePageOutAndPuttingItBack) {
  // Undoing the removal of a page puts the same page back; its sets come with it.
  Page main;
  ContentPage first;
  main.database->AppendPage(first.database.get());
  Closing copy{first.database->DuplicatePage()};
  main.database->AppendPage(copy.database.get());
  CDbExportSetOptions png = Options(kExportPNG);
  copy.database->SetExportOptionsAt(&png, 1, false);
  CDbExportSetOptions jpeg = Options(kExportJPEG);
  copy.database->SetExportOptionsAt(&jpeg, 3, false);

  P<CDbDatabase> removed = main.database->RemovePageAt(1);
  ASSERT_EQ(removed, copy.database);
  main.database->InsertPageAt(removed.get(), 1);
  EXPECT_EQ(FormatOf(*copy.database, 1), kExportPNG);
  EXPECT_EQ(FormatOf(*copy.database, 3), kExportJPEG);
  EXPECT_EQ(FormatOf(*first.database, 1), -1);
  EXPECT_EQ(copy.database->GetMainDatabase(), main.database);
}

TEST(PageCopy, CopiesAreNamedAfterThePageUntilANameIsFree) {
  Page main;
  ContentPage home;
  home.database->SetPageName(InternString(u"Home").get());
  main.database->AppendPage(home.database.get());

  Closing first{home.database->DuplicatePage()};
  ASSERT_NE(first.database->GetPageName(), nullptr);
  EXPECT_EQ(first.database->GetPageName()->ToStdString(), u"Home copy");
  // Linked to the page it copies until a page list takes it.
  EXPECT_EQ(first.database->GetMainDatabase(), home.database);
  main.database->AppendPage(first.database.get());
  EXPECT_EQ(first.database->GetMainDatabase(), main.database);

  // A name that holds the copy word already is not extended with it again; the number makes it
  // free (names compare ignoring case).
  Closing second{first.database->DuplicatePage()};
  EXPECT_EQ(second.database->GetPageName()->ToStdString(), u"Home copy 1");
  main.database->AppendPage(second.database.get());
  Closing third{home.database->DuplicatePage()};
  EXPECT_EQ(third.database->GetPageName()->ToStdString(), u"Home copy 2");

  ContentPage other;
  other.database->SetPageName(InternString(u"HOME COPY").get());
  main.database->AppendPage(other.database.get());
  // Entering the list, it took the first number free of the listed names, letter case ignored.
  EXPECT_EQ(other.database->GetPageName()->ToStdString(), u"HOME COPY 2");
  Closing fourth{first.database->DuplicatePage()};
  EXPECT_EQ(fourth.database->GetPageName()->ToStdString(), u"Home copy 3");
}

TEST(PageCopy, APageShowingTheMasterPageStillShowsItInItsCopy) {
  Page main;
  Page master(1, {{}});
  ContentPage page;
  main.database->AppendPage(master.database.get());
  main.database->AppendPage(page.database.get());
  main.database->SetMasterPage(master.database.get());
  LinkMasterPageLayer(master.database.get(), page.database.get());

  Closing copy{page.database->DuplicatePage()};
  P<CDbMasterPageLayer> layer = copy.database->GetMasterPageLayer();
  ASSERT_NE(layer, nullptr);
  EXPECT_NE(layer, page.database->GetMasterPageLayer());
  EXPECT_EQ(layer->GetPage(), master.database);
  // The master page's content is shown, not copied: the copy has one ordinary layer of its own.
  EXPECT_EQ(OrdinaryLayers(*copy.database).size(), 1u);
  int32_t masterLayers = 0;
  P<IVector> layers = copy.database->GetRootElem()->GetLayers();
  for (int32_t i = 0; i < layers->Count(); ++i)
    if (DynamicPointerCast<CDbMasterPageLayer>(layers->At(i))) ++masterLayers;
  EXPECT_EQ(masterLayers, 1);
}

TEST(PageCopy, ASharedLayerIsSharedByTheCopyThroughAReferenceOfItsOwn) {
  ContentPage page;
  P<CDbLayer> content = MakeLayer(1);
  P<CDbSharedLayer> shared = NewSharedLayer(content.get(), "shared-1");
  page.root->AddLayer(shared.get());

  Closing copy{page.database->DuplicatePage()};
  ASSERT_NE(copy.database, nullptr);
  P<CDbSharedLayer> reference;
  int32_t references = 0;
  P<IVector> layers = copy.database->GetRootElem()->GetLayers();
  for (int32_t i = 0; i < layers->Count(); ++i)
    if (P<CDbSharedLayer> found = DynamicPointerCast<CDbSharedLayer>(layers->At(i))) {
      reference = found;
      ++references;
    }
  ASSERT_EQ(references, 1);
  // Not the page's own layer object (a layer lives in one root), but the same content.
  EXPECT_NE(reference, shared);
  EXPECT_EQ(reference->GetContentLayer(), content);
  EXPECT_EQ(reference->GetUid(), "shared-1");
  EXPECT_EQ(reference->GetDatabase().get(), copy.database.get());
}

// Records what an import asked of the script document and the tool manager.
class RecordingImports : public IPageImportServices {
 public:
  void InsertPageForImport(CDbDatabase* database, CKpString* path, CKpObject*) override {
    calls.push_back("insert " + Narrow(path));
    EXPECT_NE(database, nullptr);
  }
  void ImportFile(CDbDatabase*, CKpString* path, const FloatRect& placement, int32_t mode,
                  CKpObject*, int32_t flags) override {
    calls.push_back("import " + Narrow(path));
    EXPECT_EQ(placement, FloatRect::EmptyBounds());
    EXPECT_EQ(mode, 0);
    EXPECT_EQ(flags, 1);
  }
  void SelectImportTool(CDbDatabase*, CKpFile* file, CKpObject*) override {
    calls.push_back(file ? "tool" : "tool without file");
  }
  void UpdateOverrideTool() override { calls.push_back("override"); }
  void SetCursor(int32_t id) override { calls.push_back("cursor " + std::to_string(id)); }

  static std::string Narrow(CKpString* text) {
    std::string out;
    if (text)
      for (char16_t unit : text->ToStdString()) out += static_cast<char>(unit);
    return out;
  }
  std::vector<std::string> calls;
};

TEST(PageImport, AFileIsImportedAsAPageOrThroughThePlacementTool) {
  Page page(1, {{}});
  RecordingImports imports;
  SetPageImportServices(&imports);
  P<CKpFile> file = CKpFile::FromPath(MakeString(u"/tmp/picture.png").get(), false);
  P<CKpString> path = MakeString(u"/tmp/picture.png");

  page.database->BeginImport(file.get(), path.get(), nullptr, true);
  EXPECT_EQ(imports.calls,
            (std::vector<std::string>{"insert /tmp/picture.png", "import /tmp/picture.png"}));
  EXPECT_EQ(page.database->GetPendingImportFile().get(), static_cast<CKpObject*>(file.get()));

  imports.calls.clear();
  page.database->BeginImport(file.get(), path.get(), nullptr, false);
  EXPECT_EQ(imports.calls, (std::vector<std::string>{"tool", "override", "cursor 10040"}));
  SetPageImportServices(nullptr);

  // Without the script document and the tools nothing happens, and nothing fails.
  page.database->BeginImport(file.get(), path.get(), nullptr, false);
}

}  // namespace
