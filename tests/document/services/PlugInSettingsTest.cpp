// The plug-in enablement store: entries from the settings file, categories without case, names
// normalised, wildcards, comments and short lines, and everything enabled without a store.

#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "base/CKpFile.h"
#include "base/CKpString.h"
#include "document/services/PlugInSettings.h"

namespace {

class SettingsIn final : public IPlugInSettingsServices {
 public:
  explicit SettingsIn(P<CKpFile> folder) : folder(std::move(folder)) {}
  P<CKpFile> GetConfigurationFolder() override { return folder; }
  P<CKpString> GetSettingsFileName() override { return MakeString(u"PlugInSettings.txt"); }
  P<CKpFile> folder;
};

class PlugInSettingsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    folder = CKpFile::NewTempFile(nullptr, MakeString(u".settings").get());
    folder->CreateFolder();
    services = std::make_unique<SettingsIn>(folder);
    SetPlugInSettingsServices(services.get());
  }
  void TearDown() override {
    ReleasePlugInSettings();
    SetPlugInSettingsServices(nullptr);
    CKpFile::DeleteIfExists(folder.get());
  }
  void Load(const std::string& text) {
    P<CKpFile> file = GetPlugInSettingsFile();
    ASSERT_TRUE(file);
    file->CreateFile(0, 0);
    std::ofstream(file->GetPosixPath()) << text;
    LoadPlugInSettings();
  }
  static bool Enabled(const char16_t* category, const char16_t* name) {
    return IsPlugInEnabled(MakeString(category).get(), MakeString(name).get());
  }
  static bool LiveEffect(const char16_t* category, const char16_t* name) {
    return IsPlugInLiveEffect(MakeString(category).get(), MakeString(name).get());
  }

  P<CKpFile> folder;
  std::unique_ptr<SettingsIn> services;
};

TEST_F(PlugInSettingsTest, EntriesAnswerByCategoryWithoutCaseAndNormalisedName) {
  Load("% a comment (Filters)(Sharpen)(false)\n"
       "(Filters)(Blur More...)(false)\n"
       "(Filters)(Emboss)(true)(false)\n"
       "(Filters)(Only two fields)\n"
       "(Effects (old))(Glow (soft))(0)\n");
  EXPECT_FALSE(Enabled(u"FILTERS", u"Blur More..."));
  EXPECT_FALSE(Enabled(u"filters", u"blur more"));
  EXPECT_TRUE(Enabled(u"filters", u"Sharpen"));  // the comment line counts for nothing
  EXPECT_TRUE(Enabled(u"filters", u"Only two fields"));
  EXPECT_TRUE(Enabled(u"Filters", u"Emboss"));
  EXPECT_FALSE(LiveEffect(u"Filters", u"Emboss"));
  EXPECT_TRUE(LiveEffect(u"Filters", u"Blur More..."));  // disabled: the live-effect question is moot
  EXPECT_FALSE(Enabled(u"effects (old)", u"glow (soft)"));  // nested parentheses stay in the field
  EXPECT_TRUE(Enabled(u"Other", u"Anything"));
}

TEST_F(PlugInSettingsTest, WildcardsCoverPlugInsWithoutEntries) {
  Load("(Filters)(*)(false)\n(Filters)(Emboss)(true)\n(*)(Twirl)(false)\n(Distort)(Ripple)(true)\n"
       "(acquire)(Scanner)(false)\n");
  EXPECT_FALSE(Enabled(u"filters", u"Anything"));
  EXPECT_TRUE(Enabled(u"filters", u"Emboss"));
  EXPECT_FALSE(Enabled(u"stylize", u"Twirl"));  // no entries for the category: "*" answers
  EXPECT_TRUE(Enabled(u"distort", u"Twirl"));   // a category with entries answers alone
  EXPECT_FALSE(IsAcquirePlugInEnabled(MakeString(u"SCANNER").get()));
}

TEST_F(PlugInSettingsTest, WithoutStoreOrFileEverythingIsEnabled) {
  EXPECT_TRUE(Enabled(u"filters", u"Blur More..."));
  LoadPlugInSettings();  // no file yet
  EXPECT_TRUE(Enabled(u"filters", u"Blur More..."));
  Load("(Filters)(Blur More...)(false)\n");
  EXPECT_FALSE(Enabled(u"filters", u"Blur More..."));
  ReleasePlugInSettings();
  EXPECT_TRUE(Enabled(u"filters", u"Blur More..."));
  EXPECT_TRUE(LiveEffect(u"filters", u"Blur More..."));
  EXPECT_TRUE(IsPlugInEnabled(nullptr, MakeString(u"x").get()));
}

TEST(NormalizePlugInName, CutsCaseAndEllipsis) {
  EXPECT_EQ(std::u16string(NormalizePlugInName(MakeString(u"Blur More...").get())->GetText()), u"blur more");
  EXPECT_EQ(std::u16string(NormalizePlugInName(MakeString(u"...").get())->GetText()), u"...");
  EXPECT_EQ(NormalizePlugInName(nullptr), nullptr);
  const std::u16string longName(1500, u'A');
  EXPECT_EQ(NormalizePlugInName(MakeString(longName.c_str()).get())->GetLength(), 1023);
}

}  // namespace
