#include "app/services/PreferencesFile.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <climits>

#include <string>
#include <vector>

#include "document/services/AlertPresenter.h"
#include "app/services/AppFolders.h"
#include "app/services/AppLocale.h"
#include "base/text/NumberTexts.h"
#include "base/CKpFile.h"
#include "base/CKpPrefs.h"
#include "base/CKpString.h"
#include "base/EVekErr.h"
#include "base/PrefKeys.h"
#include "libs/qvutility/FileSpec.h"
#include "tests/platform/TempFolder.h"

namespace {

// Points the desktop's configuration folder at a test folder for the life of the scope, so that
// no test touches the user's own.
class StConfigHome {
 public:
  explicit StConfigHome(const std::string& path) {
    if (const char* value = ::getenv("XDG_CONFIG_HOME")) saved = value, hadValue = true;
    ::setenv("XDG_CONFIG_HOME", path.c_str(), 1);
  }
  StConfigHome(const StConfigHome&) = delete;
  StConfigHome& operator=(const StConfigHome&) = delete;
  ~StConfigHome() { hadValue ? ::setenv("XDG_CONFIG_HOME", saved.c_str(), 1) : ::unsetenv("XDG_CONFIG_HOME"); }

 private:
  std::string saved;
  bool hadValue = false;
};

class PreferencesFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    savedPrefs = gPrefs;
    gPrefs = nullptr;
    SetAppLocaleCode(nullptr);
    GetRecordingAlertPresenter().TakeRecords();
  }
  void TearDown() override {
    gPrefs = savedPrefs;
    SetAppLocaleCode(nullptr);
  }

  std::string PrefsPath() const { return dir.Path("config/Emberlane/en_US/Emberlane 1.0 Preferences"); }

  TempFolder dir;
  StConfigHome home{dir.Path("config")};
  P<CKpPrefs> savedPrefs;
};

}  // namespace

TEST(NumberTexts, ClassifyValueTexts) {
  struct Case {
    const char16_t* text;
    bool number;
    bool integer;
  };
  const Case cases[] = {
      {u"1.5", true, false},   {u".5", true, false},    {u"-.5", true, false},   {u"-2.25", true, false},
      {u"1e5", true, false},   {u"1.5E-3", true, false}, {u"+1.5E-3", true, false}, {u"15", false, true},
      {u"+5", false, true},    {u"007", false, true},   {u"-7", false, true},    {u"", false, false},
      {u"-", false, false},    {u"1.", false, false},   {u".", false, false},    {u"1e", false, false},
      {u"1.e5", false, false}, {u".e5", false, false},  {u"e5", false, false},   {u"1.5x", false, false},
      {u"5a", false, false},   {u" 5", false, false},   {u"1e+", false, false},  {u"12.", false, false},
  };
  for (const Case& c : cases) {
    P<CKpString> text = MakeString(c.text);
    EXPECT_EQ(IsRealNumberText(text), c.number) << text->ToNarrowStdString();
    EXPECT_EQ(IsIntegerText(text), c.integer) << text->ToNarrowStdString();
  }
  EXPECT_TRUE(IsBooleanString(GetTrueString()));
  EXPECT_TRUE(IsBooleanString(MakeString(u"false")));
  EXPECT_FALSE(IsBooleanString(MakeString(u"True")));
  EXPECT_FALSE(IsBooleanString(nullptr));
  EXPECT_FALSE(IsRealNumberText(static_cast<const CKpString*>(nullptr)));
}

TEST_F(PreferencesFileTest, TheFileLivesInTheLocalesFolderOfTheConfigurationFolder) {
  qv::FileSpec spec;
  ASSERT_TRUE(GetPreferencesFileSpec(spec));
  P<CKpFile> file = CKpFile::FromSpec(spec, false);
  EXPECT_FALSE(CKpFile::Exists(file));  // the file itself is not made
  EXPECT_EQ(file->GetName()->ToNarrowStdString(), "Emberlane 1.0 Preferences");
  char real[PATH_MAX];
  ASSERT_TRUE(::realpath(dir.Path("config/Emberlane/en_US").c_str(), real));
  EXPECT_EQ(file->GetParent()->GetPosixPath(), real);
  struct stat st;
  ASSERT_EQ(::stat(dir.Path("config/Emberlane/en_US").c_str(), &st), 0);
  EXPECT_TRUE(S_ISDIR(st.st_mode));
  // A configuration folder that had to be made is the user's alone.
  ASSERT_EQ(::stat(dir.Path("config").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 077, 0u);
  EXPECT_EQ(GetProductVersionName()->ToNarrowStdString(), "Emberlane 1.0");

  SetAppLocaleCode(MakeString(u"de_DE"));
  ASSERT_TRUE(GetPreferencesFileSpec(spec));
  EXPECT_TRUE(CKpFile::IsFolder(GetLocalePreferencesFolder()));
  EXPECT_EQ(::stat(dir.Path("config/Emberlane/de_DE").c_str(), &st), 0);
  // A language without a region takes its default locale's folder.
  SetAppLocaleCode(MakeString(u"pt"));
  EXPECT_TRUE(CKpFile::IsFolder(GetLocalePreferencesFolder()));
  EXPECT_EQ(::stat(dir.Path("config/Emberlane/pt_BR").c_str(), &st), 0);

  // A file where the application's folder should be: no FileSpec record.
  dir.Write("config/Emberlane-blocked", "");
  ::rename(dir.Path("config/Emberlane").c_str(), dir.Path("config/moved").c_str());
  ::rename(dir.Path("config/Emberlane-blocked").c_str(), dir.Path("config/Emberlane").c_str());
  EXPECT_FALSE(GetPreferencesFileSpec(spec));
  EXPECT_THROW(GetPreferencesFolder(), EFileNotFound);
}

TEST_F(PreferencesFileTest, StartUpReadsTheFileAndQuitWritesItBack) {
  qv::FileSpec spec;
  ASSERT_TRUE(GetPreferencesFileSpec(spec));

  // First run: no file, the factory defaults.
  gPrefs = NewFactoryPrefs();
  gPrefs->Load(spec, true);
  EXPECT_EQ(gPrefs->GetLong(prefkey::MaxUndos), 20);
  gPrefs->SetLong(prefkey::MaxUndos, 64);
  ASSERT_TRUE(SavePreferencesFile(spec, nullptr));
  const std::string written = dir.Read("config/Emberlane/en_US/Emberlane 1.0 Preferences");
  EXPECT_NE(written.find("<key>MaxUndos</key>\r\t<integer>64</integer>"), std::string::npos);

  // Next run: the file over the defaults.
  gPrefs = NewFactoryPrefs();
  gPrefs->Load(spec, true);
  EXPECT_EQ(gPrefs->GetLong(prefkey::MaxUndos), 64);
  EXPECT_EQ(gPrefs->GetLong(prefkey::MaxDocSizeInPixels), 6000);

  // While running, only when the user asked for it.
  gPrefs->SetLong(prefkey::MaxUndos, 65);
  EXPECT_FALSE(SavePreferencesWhileRunning(spec, nullptr));
  gPrefs->SetBool(prefkey::SavePrefsWhileRunning, true);
  EXPECT_TRUE(SavePreferencesWhileRunning(spec, nullptr));
  P<CKpPrefs> read = NewFactoryPrefs();
  read->Load(spec, false);
  EXPECT_EQ(read->GetLong(prefkey::MaxUndos), 65);

  gPrefs = nullptr;
  EXPECT_FALSE(SavePreferencesWhileRunning(spec, nullptr));
  EXPECT_THROW(SavePreferencesFile(spec, nullptr), EBadParam);
}

TEST_F(PreferencesFileTest, ALockedFileIsNotWritten) {
  qv::FileSpec spec;
  ASSERT_TRUE(GetPreferencesFileSpec(spec));
  dir.Write("config/Emberlane/en_US/Emberlane 1.0 Preferences", "<plist><dict/></plist>");
  ASSERT_EQ(::chmod(PrefsPath().c_str(), 0444), 0);
  gPrefs = NewFactoryPrefs();
  EXPECT_FALSE(SavePreferencesFile(spec, nullptr));
  ::chmod(PrefsPath().c_str(), 0644);
  EXPECT_EQ(dir.Read("config/Emberlane/en_US/Emberlane 1.0 Preferences"), "<plist><dict/></plist>");
  std::vector<RecordedAlert> alerts = GetRecordingAlertPresenter().TakeRecords();
  ASSERT_EQ(alerts.size(), 1u);
  EXPECT_EQ(alerts[0].kind, kStopAlert);
  EXPECT_NE(alerts[0].explanation->ToNarrowStdString().find("locked"), std::string::npos);
}

TEST_F(PreferencesFileTest, RequestModeWritesOnlyTheLookUpSettings) {
  qv::FileSpec spec;
  ASSERT_TRUE(GetPreferencesFileSpec(spec));
  dir.Write("config/Emberlane/en_US/Emberlane 1.0 Preferences",
            "<plist><dict><key>MaxUndos</key><integer>30</integer></dict></plist>");
  gPrefs = NewFactoryPrefs();
  gPrefs->Load(spec, true);
  PrefsRequestMode mode;
  mode.active = true;
  mode.Remember(gPrefs);

  // Unchanged look-up settings: the preferences are written as they are.
  gPrefs->SetLong(prefkey::MaxUndos, 31);
  ASSERT_TRUE(SavePreferencesFile(spec, &mode));
  P<CKpPrefs> read = NewFactoryPrefs();
  read->Load(spec, false);
  EXPECT_EQ(read->GetLong(prefkey::MaxUndos), 31);

  // Changed ones: only they reach the file; the run's other changes do not.
  gPrefs->SetLong(prefkey::MaxUndos, 99);
  gPrefs->SetLong(prefkey::LegLookForPNG, 0);
  ASSERT_TRUE(SavePreferencesFile(spec, &mode));
  read = NewFactoryPrefs();
  read->Load(spec, false);
  EXPECT_EQ(read->GetLong(prefkey::MaxUndos), 31);
  EXPECT_EQ(read->GetLong(prefkey::LegLookForPNG), 0);

  // Every later save of the run keeps to that, also with no further change of the two settings.
  gPrefs->SetLong(prefkey::MaxUndos, 100);
  ASSERT_TRUE(SavePreferencesFile(spec, &mode));
  read = NewFactoryPrefs();
  read->Load(spec, false);
  EXPECT_EQ(read->GetLong(prefkey::MaxUndos), 31);
  EXPECT_EQ(read->GetLong(prefkey::LegLookForPNG), 0);
}
