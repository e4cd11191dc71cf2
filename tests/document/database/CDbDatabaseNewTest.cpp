// New document databases: made from the arguments when there is no default document, made from
// a default document that the application reads, and a fresh database's working state.

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "base/CKpDict.h"
#include "base/CKpString.h"
#include "base/CVector.h"
#include "base/EVekErr.h"
#include "document/database/CDbDatabase.h"
#include "document/database/CurrentDrawingAttrs.h"
#include "document/database/NewDocumentDatabase.h"
#include "document/database/ReadThumbnails.h"
#include "document/services/ThumbnailNotices.h"
#include "document/elements/CDbLayer.h"
#include "document/root/CDbRootElem.h"
#include "document/root/CUniqueName.h"
#include "tests/document/database/DatabaseTestSupport.h"

namespace {

using database_test::StForgetCurrentDatabase;

constexpr uint32_t kBlueCanvas = 0x993311FF;

std::string Utf8(const CKpString* text) {
  if (!text) return "<null>";
  char buffer[256] = {};
  text->GetUtf8(buffer, sizeof buffer);
  return buffer;
}

P<CKpObject> Entry(CDbRootElem& root, const char16_t* key) {
  return root.GetPngText()->GetValue(InternString(key).get());
}

// Installs a default document for the test: a copy of `document` each time one is read, flagged
// as the built-in one or not; or a read that fails.
class DefaultDocument final : public INewDocumentServices {
 public:
  DefaultDocument(bool builtIn, bool fails) : builtIn(builtIn), fails(fails) {
    SetNewDocumentServices(this);
  }
  ~DefaultDocument() override { SetNewDocumentServices(nullptr); }

  P<CDbDatabase> ReadDefaultDocument(bool* isBuiltIn) override {
    ++reads;
    if (fails) throw EBadParam();
    *isBuiltIn = builtIn;
    const FloatRect canvas{0, 0, 11, 22};
    const TResolution resolution{300.0f, 1};
    P<CDbRootElem> root = CDbRootElem::NewRootElem(&canvas, &resolution, nullptr, 0xFFFFFFFF);
    read = NewDbDatabase(root.get());
    CDbExportSetOptions options;
    options.options.transparencyKind = 3;
    read->SetExportOptionsAt(&options, 0, false);
    return read;
  }

  bool builtIn;
  bool fails;
  int32_t reads = 0;
  P<CDbDatabase> read;
};

TEST(NewDocument, WithoutADefaultDocumentThePageIsBuiltFromTheArguments) {
  StForgetCurrentDatabase forget;
  const FloatRect canvas{0, 0, 320, 240};
  const TResolution resolution{28.35f, 1};
  P<CKpDict> metadata = NewDict();
  metadata->SetValue(InternString(u"Title").get(), MakeString(u"Poster").get());
  P<CDbDatabase> database = NewDocumentDatabase(&canvas, &resolution, metadata.get(), kBlueCanvas);
  ASSERT_NE(database, nullptr);
  P<CDbRootElem> root = database->GetRootElem();
  EXPECT_EQ(root->GetCanvasRect().right, 320.0f);
  EXPECT_EQ(root->GetCanvasRect().bottom, 240.0f);
  EXPECT_EQ(root->GetResolution().value, 28.35f);
  EXPECT_EQ(root->GetResolution().unit, 1);
  EXPECT_EQ(root->GetCanvasColor(), kBlueCanvas);
  EXPECT_EQ(Utf8(DynamicPointerCast<CKpString>(Entry(*root, u"Title")).get()), "Poster");
  // Metadata given: no creation time is added.
  EXPECT_EQ(Entry(*root, u"CreationTime"), nullptr);
  EXPECT_EQ(root->GetDatabase(), database.get());
  EXPECT_EQ(database->GetFileVersion(), 10);
  EXPECT_EQ(database->GetFileRevision(), 1);
  database->Close();
}

TEST(NewDocument, WithoutMetadataTheDocumentRecordsWhenItWasMade) {
  StForgetCurrentDatabase forget;
  const FloatRect canvas{0, 0, 10, 10};
  const TResolution resolution;
  P<CDbDatabase> database = NewDocumentDatabase(&canvas, &resolution, nullptr, kBlueCanvas);
  P<CKpString> time = DynamicPointerCast<CKpString>(Entry(*database->GetRootElem(), u"CreationTime"));
  ASSERT_NE(time, nullptr);
  EXPECT_GT(time->GetLength(), 0);
  database->Close();
}

TEST(NewDocument, ATransparentCanvasIsStoredAsTransparentWhiteWhateverItsColourBytes) {
  StForgetCurrentDatabase forget;
  const FloatRect canvas{0, 0, 10, 10};
  const TResolution resolution;
  P<CDbDatabase> database = NewDocumentDatabase(&canvas, &resolution, nullptr, 0x12345600);
  EXPECT_EQ(database->GetRootElem()->GetCanvasColor(), 0xFFFFFF00u);
  database->Close();
}

TEST(NewDocument, TheDefaultDocumentTakesTheArgumentsAndTheBuiltInOneGetsDefaultExportOptions) {
  struct Case {
    bool builtIn;
    uint32_t canvasColor;
    int32_t transparency;  // of export-option set 0 afterwards
  };
  // The read document's own options say 3; the built-in document's are replaced by defaults.
  for (const Case& c : {Case{true, 0xFFFFFF00, 2}, Case{true, kBlueCanvas, 0},
                        Case{false, 0xFFFFFF00, 3}}) {
    StForgetCurrentDatabase forget;
    DefaultDocument source(c.builtIn, false);
    const FloatRect canvas{0, 0, 64, 48};
    P<CDbDatabase> database = NewDocumentDatabase(&canvas, nullptr, nullptr, c.canvasColor);
    ASSERT_EQ(database, source.read);
    P<CDbRootElem> root = database->GetRootElem();
    EXPECT_EQ(root->GetCanvasRect().right, 64.0f);
    // No resolution given: the default document's stays.
    EXPECT_EQ(root->GetResolution().value, 300.0f);
    EXPECT_EQ(root->GetCanvasColor(), c.canvasColor);
    EXPECT_NE(CUniqueName::GetId(root->GetUniqueName().get()), 0u);
    CDbExportSetOptions options;
    ASSERT_TRUE(database->GetExportOptionsAt(options, 0));
    EXPECT_EQ(options.options.transparencyKind, c.transparency) << c.builtIn;
    database->Close();
  }
}

TEST(NewDocument, AFailingDefaultDocumentFallsBackToAnEmptyPage) {
  StForgetCurrentDatabase forget;
  DefaultDocument source(true, true);
  const FloatRect canvas{0, 0, 30, 40};
  const TResolution resolution;
  P<CDbDatabase> database = NewDocumentDatabase(&canvas, &resolution, nullptr, kBlueCanvas);
  EXPECT_EQ(source.reads, 1);
  ASSERT_NE(database, nullptr);
  EXPECT_EQ(database->GetRootElem()->GetCanvasRect().bottom, 40.0f);
  EXPECT_EQ(database->GetRootElem()->GetCanvasColor(), kBlueCanvas);
  database->Close();
}

TEST(NewDatabase, TheCurrentLayerIsTheLastOneBelowTheWebLayer) {
  struct Case {
    std::vector<int32_t> types;  // bottom first
    int32_t current;
  };
  for (const Case& c : {Case{{kNormalLayer, kNormalLayer, kWebLayer}, 1},
                        Case{{kNormalLayer, kNormalLayer, kNormalLayer}, 2},
                        Case{{kNormalLayer, kWebLayer, kNormalLayer}, 0}}) {
    P<CDbRootElem> root = CDbRootElem::Create();
    root->SetStateCount(1);
    for (int32_t type : c.types)
      root->InsertLayer(database_test::MakeLayer(1, type).get(), kAppendChild);
    P<CDbDatabase> database = NewDbDatabase(root.get());
    EXPECT_EQ(database->GetCurrentLayerIndex(true), c.current);
    database->Close();
  }
}

TEST(NewDatabase, WebObjectsAreShownWhenTheWebLayerIsVisibleInEveryState) {
  for (bool visible : {true, false}) {
    P<CDbRootElem> root = CDbRootElem::Create();
    root->SetStateCount(2);
    P<CDbLayer> web = database_test::MakeLayer(2, kWebLayer);
    web->SetVisibleInState(1, visible);
    root->InsertLayer(database_test::MakeLayer(2).get(), kAppendChild);
    root->InsertLayer(web.get(), kAppendChild);
    P<CDbDatabase> database = NewDbDatabase(root.get());
    EXPECT_EQ(database->GetShowSliceGuides(), visible);
    database->Close();
  }
}

TEST(NewDatabase, BothAttributeSetsStartWithTheDefaultLooksAndMarkedColours) {
  P<CDbDatabase> database = NewDbDatabase(CDbRootElem::Create().get());
  for (int32_t set : {0, 1}) {
    CPathAttrs& attrs = database->GetPathAttrs(set);
    EXPECT_NE(attrs.brushLook, nullptr);
    EXPECT_NE(attrs.fillLook, nullptr);
    EXPECT_EQ(attrs.brushColor, 0xBEADDEEFu);
    EXPECT_EQ(attrs.fillColor, 0xBEADDEEFu);
  }
  EXPECT_FALSE(database->IsPathAttrsChanged());
  EXPECT_FALSE(database->IsModified());
  database->Close();
}

}  // namespace

namespace {

// Counts the look-library refills the document model asks for.
struct LookLibraries final : INewDocumentServices {
  LookLibraries() { SetNewDocumentServices(this); }
  ~LookLibraries() override { SetNewDocumentServices(nullptr); }
  void FillBuiltInLooks(CDbRootElem* root, bool effectsToo) override {
    calls.push_back({root, effectsToo});
  }
  std::vector<std::pair<CDbRootElem*, bool>> calls;
};

TEST(NewDatabase, TheRootsLookLibrariesAreRefilledAndANewDocumentGetsEffectsToo) {
  LookLibraries looks;
  database_test::Page page;
  ASSERT_EQ(looks.calls.size(), 1u);
  EXPECT_EQ(looks.calls[0], std::make_pair(page.root.get(), false));

  looks.calls.clear();
  const FloatRect canvas{0, 0, 10, 10};
  P<CDbDatabase> document = NewDocumentDatabase(&canvas, nullptr, nullptr, 0xFFFFFFFF);
  ASSERT_EQ(looks.calls.size(), 2u);  // the new database's own, then the document's
  EXPECT_EQ(looks.calls[1], std::make_pair(document->GetRootElem().get(), true));
  document->Close();
}

// Records the thumbnails handed to the thumbnail manager.
struct ThumbnailStore final : IThumbnailNotices {
  ThumbnailStore() { SetThumbnailNoticeReceiver(this); }
  ~ThumbnailStore() { SetThumbnailNoticeReceiver(nullptr); }
  void StorePageThumbnail(const CDbDatabase* page, CKpObject* image) override {
    stored.push_back({page, image});
  }
  std::vector<std::pair<const CDbDatabase*, CKpObject*>> stored;
};

P<CKpString> Upper(const CKpString* text) {
  std::u16string copy(text->GetText(), static_cast<size_t>(text->GetLength()));
  for (char16_t& c : copy)
    if (c >= u'a' && c <= u'z') c = static_cast<char16_t>(c - u'a' + u'A');
  return MakeString(copy.c_str());
}

TEST(NewDatabase, ReadThumbnailsGoToPagesByPositionWhenTheNamesMatch) {
  StForgetCurrentDatabase forget;
  ThumbnailStore store;
  database_test::Page document;
  CDbDatabase& main = *document.database;
  for (int32_t i = 0; i < 4; ++i) main.AddDefaultPage();
  P<CDbDatabase> pages[4];
  for (int32_t i = 0; i < 4; ++i) pages[i] = main.GetPage(i);
  pages[1]->SetIsMasterPage(true);  // not counted

  P<CKpString> a = MakeString(u"a"), b = MakeString(u"b"), c = MakeString(u"c");
  P<CDbReadThumbnails> read = MakeObject<CDbReadThumbnails>();
  read->images = NewVector();
  for (CKpString* image : {a.get(), b.get(), c.get()}) read->images->Append(image);
  read->names = NewVector();
  read->names->Append(Upper(pages[0]->GetPageName().get()).get());  // case does not matter
  read->names->Append(pages[2]->GetPageName().get());
  read->names->Append(MakeString(u"renamed since").get());
  main.SetReadThumbnails(read.get());

  main.ApplyReadThumbnails();
  using Stored = std::pair<const CDbDatabase*, CKpObject*>;
  EXPECT_EQ(store.stored, (std::vector<Stored>{{pages[0].get(), a.get()}, {pages[2].get(), b.get()}}));
  // The record is used once.
  main.ApplyReadThumbnails();
  EXPECT_EQ(store.stored.size(), 2u);
}

}  // namespace
