// The page's slice grid as the database keeps it, the export options of a page exported as one
// slice, and the repair of export sets whose format cannot be written.

#include <gtest/gtest.h>

#include "base/CKpString.h"
#include "document/database/MissingExportFormats.h"
#include "document/services/ExportOptionsChecks.h"
#include "document/web/CDbSliceURL.h"
#include "document/web/CGridRecord.h"
#include "tests/document/database/DatabaseTestSupport.h"
#include "tests/document/services/TestDocument.h"

namespace {

using namespace database_test;

class SlicedPage : public Page {
 public:
  SlicedPage() : Page(2, {{}, {kWebLayer}}) { root->SetCanvasRect({0, 0, 100, 100}); }
  P<CDbSliceURL> Slice(const FloatRect& area) {
    P<CDbSliceURL> slice = CDbSliceURL::NewFromRect(area);
    layers[1]->GetCel(0)->InsertChild(slice.get(), kAppendChild);
    database->AdoptTree(slice.get());
    database->DropGridRecord();
    return slice;
  }
};

CDbExportSetOptions Options(int32_t format, int32_t frames = 0) {
  CDbExportSetOptions options;
  options.options.formatKind = static_cast<ExportFormatKind>(format);
  options.frames.resize(static_cast<size_t>(frames));
  return options;
}

CExportOptions SliceOptions(ExportFormatKind format) {
  CExportOptions options;
  options.formatKind = format;
  return options;
}

int32_t FormatOf(CDbDatabase& page, int32_t set) {
  CDbExportSetOptions out;
  return page.GetExportOptionsAt(out, set) ? out.options.formatKind : -1;
}

TEST(DatabaseGrid, TheGridIsKeptUntilTheSettingsChangeOrItIsDropped) {
  SlicedPage page;
  page.Slice({0, 0, 60, 50});
  page.Slice({40, 50, 100, 100});
  CDbDatabase& db = *page.database;
  P<IGridRecord> grid = db.GetGridRecord();
  ASSERT_NE(grid, nullptr);
  EXPECT_EQ(db.GetGridRecord(), grid);
  EXPECT_EQ(grid->GetColumnCount(), 3);  // the settings' default layout has no spacers
  EXPECT_EQ(grid->GetRowCount(), 2);

  // New settings build the grid again at once, by the layout they ask for.
  CExportSettings settings;
  settings.shimGeneration = kShimInternal;
  db.SetExportOptions(&settings);
  P<IGridRecord> spaced = db.GetGridRecord();
  EXPECT_NE(spaced, grid);
  EXPECT_EQ(spaced->GetColumnCount(), 4);
  EXPECT_EQ(spaced->GetRowCount(), 3);
  // Storing the page's own record changes nothing.
  db.SetExportOptions(&db.GetExportSettings());
  EXPECT_EQ(db.GetGridRecord(), spaced);

  db.DropGridRecord();
  EXPECT_NE(db.GetGridRecord(), spaced);
}

TEST(DatabaseGrid, NamingTheDocumentKeepsTheNameInTheRootAndBuildsTheGridAgain) {
  SlicedPage page;
  page.Slice({0, 0, 60, 50});
  CDbDatabase& db = *page.database;
  EXPECT_EQ(db.GetDocumentName(), nullptr);
  P<IGridRecord> grid = db.GetGridRecord();
  ASSERT_NE(grid, nullptr);

  P<CKpString> name = MakeString(u"Untitled-3");
  db.SetDocumentName(name.get());
  EXPECT_EQ(page.root->GetDocumentName(), name);
  EXPECT_EQ(db.GetDocumentName(), name);
  P<IGridRecord> rebuilt = db.GetGridRecord();
  EXPECT_NE(rebuilt, grid);
  EXPECT_EQ(db.GetGridRecord(), rebuilt);

  db.SetDocumentName(nullptr);
  EXPECT_EQ(db.GetDocumentName(), nullptr);
}

TEST(DatabaseGrid, APageExportedAsOneSliceReadsAndWritesThatSlicesOptions) {
  SlicedPage page;
  CDbDatabase& db = *page.database;
  CDbExportSetOptions png = Options(kExportPNG, 2);
  db.SetExportOptionsAt(&png, 0, false);
  P<CDbSliceURL> slice = page.Slice({0, 0, 100, 100});
  slice->SetExportOptions(SliceOptions(kExportJPEG), 1);

  CDbExportSetOptions out;
  ASSERT_TRUE(db.GetExportOptionsAt(out, 1));
  EXPECT_EQ(out.options.formatKind, kExportJPEG);
  EXPECT_EQ(out.frames.size(), 2u);  // the frame records stay the page's
  // Set 0: the slice keeps none of its own, so the page's options answer.
  EXPECT_EQ(FormatOf(db, 0), kExportPNG);

  // Storing set 1 stores it in the slice as well.
  CDbExportSetOptions gif = Options(kExportGIF);
  db.SetExportOptionsAt(&gif, 1, false);
  CExportOptions sliceOwn;
  ASSERT_TRUE(slice->GetExportOptions(sliceOwn, &db, 1));
  EXPECT_EQ(sliceOwn.formatKind, kExportGIF);
  EXPECT_EQ(FormatOf(db, 1), kExportGIF);
  // Set 0 is not the slice's: it stays without options of its own.
  db.SetExportOptionsAt(&png, 0, false);
  EXPECT_FALSE(slice->HasOwnExportOptions(0));
}

TEST(DatabaseGrid, ASliceAmongOthersDoesNotAnswerForThePage) {
  SlicedPage page;
  CDbDatabase& db = *page.database;
  CDbExportSetOptions png = Options(kExportPNG);
  db.SetExportOptionsAt(&png, 0, false);
  P<CDbSliceURL> slice = page.Slice({0, 0, 50, 100});
  slice->SetExportOptions(SliceOptions(kExportJPEG), 1);
  EXPECT_EQ(FormatOf(db, 1), kExportPNG);
  CDbExportSetOptions gif = Options(kExportGIF);
  db.SetExportOptionsAt(&gif, 1, false);
  CExportOptions sliceOwn;
  ASSERT_TRUE(slice->GetExportOptions(sliceOwn, &db, 1));
  EXPECT_EQ(sliceOwn.formatKind, kExportJPEG);
}

TEST(DatabaseGrid, SetsInAFormatThatCannotBeWrittenAreReplacedByThePreset) {
  SlicedPage page;
  CDbDatabase& db = *page.database;
  app_test::OpenDocs docs{&db};
  CDbExportSetOptions png = Options(kExportPNG);
  db.SetExportOptionsAt(&png, 0, false);
  CDbExportSetOptions unknown = Options(9, 2);
  db.SetExportOptionsAt(&unknown, 2, false);
  CDbExportSetOptions custom = Options(kExportCustom);
  custom.options.macType = 0x58585858;  // no writer of this type is registered
  db.SetExportOptionsAt(&custom, 3, false);

  ReplaceMissingExportFormats(&db);
  const CExportOptions preset = FirstBuiltInExportPreset();
  EXPECT_EQ(FormatOf(db, 0), kExportPNG);
  EXPECT_EQ(FormatOf(db, 1), kExportPNG);
  for (int32_t set : {2, 3}) {
    CDbExportSetOptions out;
    ASSERT_TRUE(db.GetExportOptionsAt(out, set));
    EXPECT_EQ(out.options.formatKind, preset.formatKind) << set;
    EXPECT_EQ(out.options.paletteSize, preset.paletteSize) << set;
  }
  CDbExportSetOptions replaced;
  db.GetExportOptionsAt(replaced, 2);
  EXPECT_EQ(replaced.frames.size(), 2u);
  EXPECT_TRUE(docs.docs[0]->modified);

  // Nothing to replace: the document is left as it was.
  docs.docs[0]->modified = false;
  ReplaceMissingExportFormats(&db);
  EXPECT_FALSE(docs.docs[0]->modified);
  ReplaceMissingExportFormats(nullptr);
}

TEST(DatabaseGrid, ASlicesUnwritableOptionsAloneMarkTheDocumentModified) {
  SlicedPage page;
  CDbDatabase& db = *page.database;
  app_test::OpenDocs docs{&db};
  P<CDbSliceURL> slice = page.Slice({0, 0, 50, 50});
  CExportOptions broken;
  broken.formatKind = static_cast<ExportFormatKind>(7);
  slice->SetExportOptions(broken, 0);
  ReplaceMissingExportFormats(&db);
  CExportOptions now;
  ASSERT_TRUE(slice->GetExportOptions(now, &db, 0));
  EXPECT_EQ(now.formatKind, kExportGIF);
  EXPECT_TRUE(docs.docs[0]->modified);
}

}  // namespace
