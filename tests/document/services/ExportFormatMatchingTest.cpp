#include "document/services/ExportFormatMatching.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/CKpFile.h"
#include "base/CKpString.h"
#include "document/database/CDbDatabase.h"
#include "document/database/CExportSettings.h"
#include "document/root/CDbRootElem.h"
#include "document/services/CDocMgr.h"
#include "document/services/IWizardPreview.h"
#include "document/io/IWriter.h"
#include "document/io/ReaderWriterRegistry.h"
#include "tests/platform/TempFolder.h"

namespace {

constexpr uint32_t kEmbr = 0x456D6272, kPngf = 0x504E4766, kTiff = 0x54494646;  // creator and type codes

class StubWriter : public IWriter {
 public:
  StubWriter(int32_t format, uint32_t creator, uint32_t type) : format(format), creator(creator), type(type) {}
  int32_t GetFormatId() override { return format; }
  uint32_t GetCreator() override { return creator; }
  uint32_t GetMacType() override { return type; }
  int32_t WriteForExport(CDb8BitImage*, CDbDatabase*, const CExportOptions&, IKpOutputStream*, CProgressIndicator*,
                         bool) override {
    return 0;
  }

 private:
  int32_t format;
  uint32_t creator, type;
};

class ExportFormats : public ::testing::Test {
 protected:
  void Register(const WideChar* format, uint32_t creator = 0, uint32_t type = 0) {
    P<StubWriter> writer = P<StubWriter>::Adopt(new StubWriter(GetFormatId(format), creator, type));
    GetReaderWriterRegistry().AddWriter(writer.get());
  }
  void TearDown() override { GetReaderWriterRegistry().RemoveAllWriters(); }
};

TEST_F(ExportFormats, OptionsMatchAWritersFormat) {
  Register(u"kVekCfFormat_PNG", kEmbr, kPngf);
  const int32_t gif = GetFormatId(u"kVekCfFormat_GIF"), jpeg = GetFormatId(u"kVekCfFormat_JPEG");
  const int32_t png = GetFormatId(u"kVekCfFormat_PNG"), bmp = GetFormatId(u"kVekCfFormat_BMP");
  CExportOptions options;
  const struct {
    int32_t kind;
    uint32_t creator, type;
    int32_t format;
    bool matches;
  } cases[] = {
      {kExportGIF, 0, 0, gif, true},           {kExportGIFAnimation, 0, 0, gif, true},
      {kExportJPEG, 0, 0, gif, false},         {kExportJPEG, 0, 0, jpeg, true},
      {kExportPNG, 0, 0, png, false},          {kExportCustom, kEmbr, kPngf, png, true},
      {kExportCustom, kEmbr, kTiff, png, false}, {kExportCustom, kEmbr, kPngf, bmp, false},  // no BMP writer
      {kExportGIF, 0, 0, GetFormatId(u"HTML"), false},
  };
  for (const auto& c : cases) {
    options.formatKind = c.kind;
    options.creator = c.creator;
    options.macType = c.type;
    EXPECT_EQ(c.matches, ExportOptionsMatchFormat(c.format, options)) << c.kind << " " << c.format;
  }
  CExportOptions a, b;
  a.formatKind = b.formatKind = kExportCustom;
  a.creator = b.creator = kEmbr;
  a.macType = kPngf;
  b.macType = kTiff;
  EXPECT_FALSE(SameExportFormat(a, b));
  a.formatKind = b.formatKind = kExportJPEG;
  EXPECT_TRUE(SameExportFormat(a, b));
}

TEST_F(ExportFormats, TemplatesApplyByNameAndSettings) {
  TempFolder dir;
  P<CKpString> entry = MakeString(u"entry");
  const struct {
    const char* name;
    bool externalCss, cssPopups, applies;
  } cases[] = {
      {"CSSLayers.htt", true, false, true},   {"csslayers.htt", false, true, false},
      {"StageWright.htt", true, true, false}, {"menu.htt", true, true, true},
      {"menu.htt", true, false, false},       {"menu.htt", false, true, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    CExportSettings settings;
    settings.externalCSS = c.externalCss;
    settings.cssPopups = c.cssPopups;
    P<CKpFile> file = CKpFile::FromPath(MakeStringFromUtf8(dir.Path(c.name).c_str()).get(), false);
    EXPECT_EQ(c.applies ? entry.get() : nullptr, FilterExportTemplate(entry.get(), settings, file.get()));
  }
  EXPECT_EQ(nullptr, FilterExportTemplate(entry.get(), CExportSettings(), nullptr));
}

// Answers as told for the one document it knows.
struct ScriptedPopupMenus : IPopupMenuQuery {
  CDbDatabase* known = nullptr;
  bool answer = false;
  bool HasPopupMenus(CDbDatabase* document) override { return document == known && answer; }
};

TEST_F(ExportFormats, PopupTemplatesNeedMenusInTheCurrentDocument) {
  TempFolder dir;
  P<CKpString> entry = MakeString(u"entry");
  CExportSettings settings;
  settings.externalCSS = true;
  settings.cssPopups = true;
  P<CKpFile> menu = CKpFile::FromPath(MakeStringFromUtf8(dir.Path("menu.htt").c_str()).get(), false);
  P<CKpFile> layers = CKpFile::FromPath(MakeStringFromUtf8(dir.Path("csslayers.htt").c_str()).get(), false);
  P<CDbDatabase> document = NewDbDatabase(CDbRootElem::Create().get());
  GetDocMgr()->SetCurrentDatabaseQuietly(document.get());

  // The default query: a document has no pop-up menus.
  EXPECT_EQ(nullptr, FilterExportTemplate(entry.get(), settings, menu.get()));
  EXPECT_EQ(entry.get(), FilterExportTemplate(entry.get(), settings, layers.get()));

  ScriptedPopupMenus query;
  query.known = document.get();
  query.answer = true;
  SetPopupMenuQuery(&query);
  EXPECT_EQ(entry.get(), FilterExportTemplate(entry.get(), settings, menu.get()));
  query.answer = false;
  EXPECT_EQ(nullptr, FilterExportTemplate(entry.get(), settings, menu.get()));

  // Null puts the default back.
  query.answer = true;
  SetPopupMenuQuery(nullptr);
  EXPECT_EQ(nullptr, FilterExportTemplate(entry.get(), settings, menu.get()));
  GetDocMgr()->SetCurrentDatabaseQuietly(nullptr);
}

TEST_F(ExportFormats, AnimationPresets) {
  CExportOptions out[2];
  EXPECT_EQ(0, FillWizardAnimationPresets(out, 0));
  EXPECT_EQ(1, FillWizardAnimationPresets(out, 1));
  EXPECT_EQ(u"WebWizard-1 GIF Animation", out[0].name);
  EXPECT_EQ(2, FillWizardAnimationPresets(out, 5));
  EXPECT_EQ(kExportGIFAnimation, out[1].formatKind);
  EXPECT_EQ(6, out[1].paletteKind);
  EXPECT_EQ(256, out[1].paletteSize);
  EXPECT_EQ(2, out[1].transparencyKind);
  EXPECT_EQ(u"WebWizard-2 GIF Animation", out[1].name);
}

// A preview whose file size depends on the writer it renders through.
class StubPreview : public IWizardPreview {
 public:
  StubPreview(uint32_t gifSize, uint32_t jpegSize, WizardColourStatistics stats)
      : gifSize(gifSize), jpegSize(jpegSize), stats(stats) {}
  void SetWriter(IWriter* w) override { writer = w; }
  void BuildExportPreview(const CExportOptions& options, CProgressIndicator*) override { built.push_back(options); }
  uint32_t GetExportFileSize() override {
    return writer->GetFormatId() == GetFormatId(u"kVekCfFormat_GIF") ? gifSize : jpegSize;
  }
  WizardColourStatistics GetColourStatistics() override { return stats; }

  IWriter* writer = nullptr;
  uint32_t gifSize, jpegSize;
  WizardColourStatistics stats;
  std::vector<CExportOptions> built;
};

TEST_F(ExportFormats, WizardPutsTheBetterFormatFirst) {
  const struct {
    const char* name;
    uint32_t gif, jpeg;
    WizardColourStatistics stats;
    bool gifFirst, web216;
  } cases[] = {
      {"GIF within 10 bytes of JPEG", 3000, 2995, {100, 0, 0, 5000}, true, false},
      {"JPEG much smaller", 3000, 1000, {100, 0, 0, 5000}, false, false},
      {"sizes unknown, few colours", 0, 0, {100, 0, 0, 300}, true, false},
      {"sizes unknown, many colours", 0, 0, {100, 0, 0, 5000}, false, false},
      {"sizes unknown, transparent", 0, 0, {99, 0, 34, 5000}, true, false},
      {"mostly web-safe", 100, 5000, {100, 91, 0, 5000}, true, true},
      {"mostly web-safe, JPEG first", 5000, 100, {100, 91, 0, 5000}, false, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Register(u"kVekCfFormat_GIF");
    Register(u"kVekCfFormat_JPEG");
    StubPreview first(c.gif, c.jpeg, c.stats), second(c.gif, c.jpeg, c.stats);
    IWizardPreview* previews[2] = {&first, &second};
    CExportOptions out[2];
    ASSERT_EQ(2, ChooseWizardFormats(previews, out, 2, nullptr));
    const int gif = c.gifFirst ? 0 : 1;
    EXPECT_EQ(kExportGIF, out[gif].formatKind);
    EXPECT_EQ(kExportJPEG, out[1 - gif].formatKind);
    EXPECT_EQ(previews[gif], &first);  // the GIF preview moves with its set
    EXPECT_EQ(c.gifFirst ? u"WebWizard-1 GIF" : u"WebWizard-2 GIF", out[gif].name);
    EXPECT_EQ(c.gifFirst ? u"WebWizard-2 JPEG" : u"WebWizard-1 JPEG", out[1 - gif].name);
    EXPECT_EQ(c.web216 ? 7 : 1, out[gif].paletteKind);
    EXPECT_EQ(c.web216 ? 2u : 1u, first.built.size());
    GetReaderWriterRegistry().RemoveAllWriters();
  }
  StubPreview a(1, 1, {}), b(1, 1, {});
  IWizardPreview* previews[2] = {&a, &b};
  CExportOptions out[2];
  EXPECT_EQ(0, ChooseWizardFormats(previews, out, 2, nullptr));  // no writers
  EXPECT_TRUE(a.built.empty());
}

}  // namespace
