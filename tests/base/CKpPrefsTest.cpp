#include "base/CKpPrefs.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <grp.h>
#include <sys/wait.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <future>
#include <string>
#include <vector>

#include "base/CKpFile.h"
#include "base/CKpMatrix.h"
#include "base/CKpString.h"
#include "base/CPropertyList.h"
#include "base/CVector.h"
#include "base/EVekErr.h"
#include "base/IEnumeration.h"
#include "base/PrefKeys.h"
#include "base/TextForms.h"
#include "libs/qvutility/FileSpec.h"
#include "platform/MacTypes.h"
#include "tests/base/FileTestSupport.h"
#include "tests/base/EVekErrTestSupport.h"

using filetest::ChildSpec;
using filetest::CountEntries;
using filetest::ModeOf;

namespace {

std::vector<std::string> gReports;

struct CaptureReports : IPrefsProblemReporter {
  void ReportPrefsProblem(const CKpString* message) override {
    gReports.push_back(message->ToNarrowStdString());
  }
} gCapture;

// Each test starts without process-wide preferences and with its reports captured.
class PrefsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    savedPrefs = gPrefs;
    savedRuntime = gRuntimePrefs;
    gPrefs = nullptr;
    gRuntimePrefs = nullptr;
    gReports.clear();
    SetPrefsProblemReporter(&gCapture);
  }
  void TearDown() override {
    SetPrefsProblemReporter(nullptr);
    gPrefs = savedPrefs;
    gRuntimePrefs = savedRuntime;
  }

  qv::FileSpec PrefsSpec() const { return ChildSpec(dir, u"Emberlane Preferences"); }

  TempFolder dir;
  P<CKpPrefs> savedPrefs;
  P<CKpRuntimePrefs> savedRuntime;
};

std::string Text(const CKpObject* value) {
  const auto* text = dynamic_cast<const CKpString*>(value);
  return text ? text->ToNarrowStdString() : "(none)";
}

// A vector that fails while it is being written, as a full disk would fail a write.
class FailingVector : public IVector {
 public:
  void Resize(int32_t) override {}
  int32_t Count() const override { return 2; }
  P<CKpObject> At(int32_t index) const override {
    if (index == 1) throw EDiskFull();
    return MakeString(u"first");
  }
  void SetAt(CKpObject*, int32_t) override {}
  void RemoveAt(int32_t) override {}
  void InsertAt(CKpObject*, int32_t) override {}
};

}  // namespace

// --- Key table ---

TEST(PrefKeys, EveryConstantIsTheInternedStringOfItsText) {
  EXPECT_EQ(GetPrefKeyAt(0)->ToNarrowStdString(), "MaxUndos");
  EXPECT_EQ(GetPrefKeyAt(kPrefKeyCount - 1)->ToNarrowStdString(), "LockAspectRatio");
  EXPECT_EQ(GetPrefKeyAt(kFirstRuntimePrefKey)->ToNarrowStdString(), "NewObjectOpacity");
  for (int32_t i = 0; i < kPrefKeyCount; ++i) {
    P<CKpString> key = GetPrefKeyAt(i);
    ASSERT_TRUE(key);
    EXPECT_EQ(InternString(key->GetText()).get(), key.get()) << key->ToNarrowStdString();
    EXPECT_EQ(MakeString(key->GetText()).get(), key.get()) << key->ToNarrowStdString();
    EXPECT_EQ(key->GetFlag(), 1) << key->ToNarrowStdString();
  }
  EXPECT_EQ(prefkey::MaxDocSizeInPixels.get(), InternString(u"MaxDocSizeInPixels").get());
  EXPECT_EQ(CodeOf([] { GetPrefKeyAt(kPrefKeyCount); }), kEArrayIndexOutOfBounds);
  EXPECT_EQ(CodeOf([] { GetPrefKeyAt(-1); }), kEArrayIndexOutOfBounds);
}

// --- Defaults ---

TEST_F(PrefsTest, FactoryDefaultsUseOnlyPersistentKeysAndLayerTheTwoResources) {
  P<CKpPrefs> prefs = NewFactoryPrefs();
  ASSERT_GT(prefs->Count(), 100);
  for (int32_t i = 0; i < prefs->Count(); ++i) {
    P<CKpObject> key = prefs->KeyAt(i);
    int32_t place = -1;
    for (int32_t k = 0; k < kPrefKeyCount && place < 0; ++k)
      if (GetPrefKeyAt(k).get() == key.get()) place = k;
    EXPECT_GE(place, 0) << Text(key) << " is not a key of the table";
    EXPECT_LT(place, kFirstRuntimePrefKey) << Text(key) << " is a runtime preference";
  }
  EXPECT_EQ(prefs->GetLong(prefkey::MaxDocSizeInPixels), 6000);
  EXPECT_EQ(prefs->GetLong(prefkey::RPCSecurityLevel), 2);  // no remote scripting unless asked for
  EXPECT_FALSE(prefs->GetBool(prefkey::SavePrefsWhileRunning));
  EXPECT_EQ(prefs->GetColor(prefkey::MasterLayerColor), StringToColor(MakeString(u"#e9e9e9")));
  // Both resources hold these; 1002 is read last and wins.
  EXPECT_EQ(Text(prefs->GetValue(prefkey::Text_Font)), "DejaVu Sans");
  EXPECT_DOUBLE_EQ(prefs->GetDouble(prefkey::OtherGamma), 1.8);
  // Only 1001 holds this one.
  EXPECT_EQ(prefs->GetLong(prefkey::MaxUndos), 20);
}

TEST_F(PrefsTest, RuntimeDefaultsAreTheSixtyBuiltInValues) {
  P<CKpRuntimePrefs> prefs = NewRuntimePrefs();
  EXPECT_EQ(prefs->Count(), kRuntimePrefKeyCount);
  for (int32_t i = kFirstRuntimePrefKey; i < kPrefKeyCount; ++i)
    EXPECT_TRUE(prefs->Contains(GetPrefKeyAt(i).get())) << Text(GetPrefKeyAt(i));
  EXPECT_EQ(prefs->GetLong(prefkey::NewObjectOpacity), 100);
  EXPECT_EQ(prefs->GetLong(prefkey::LastTransformType), 1);
  EXPECT_TRUE(prefs->GetBool(prefkey::FilterDialogsPreviewOn));
  EXPECT_FALSE(prefs->GetBool(prefkey::LockAspectRatio));
  EXPECT_EQ(prefs->GetDouble(prefkey::LastTransformScaleX), 1.0);
  EXPECT_EQ(prefs->GetValue(prefkey::FilterDialogsPreviewOn).get(), GetTrueString().get());
  EXPECT_EQ(prefs->GetValue(prefkey::PDFExport_OpenPassword).get(), GetEmptyString().get());
}

TEST_F(PrefsTest, RuntimePreferencesNeverTouchAFile) {
  dir.Write("Emberlane Preferences", "<plist><dict><key>NewObjectOpacity</key><integer>5</integer></dict></plist>");
  P<CKpRuntimePrefs> prefs = NewRuntimePrefs();
  prefs->Load(PrefsSpec(), false);
  EXPECT_EQ(prefs->GetLong(prefkey::NewObjectOpacity), 100);
  prefs->SetLong(prefkey::NewObjectOpacity, 7);
  prefs->Save(PrefsSpec());
  EXPECT_EQ(dir.Read("Emberlane Preferences"),
            "<plist><dict><key>NewObjectOpacity</key><integer>5</integer></dict></plist>");
  prefs->Save(ChildSpec(dir, u"other"));
  EXPECT_EQ(CountEntries(dir.Path()), 1);
}

// --- Loading ---

TEST_F(PrefsTest, LoadMergesTheFileOverTheDefaults) {
  P<CKpPrefs> prefs = NewFactoryPrefs();
  const int32_t count = prefs->Count();
  dir.Write("Emberlane Preferences",
            "<plist><dict><key>MaxUndos</key><integer>99</integer>"
            "<key>CustomEntry</key><string>kept</string></dict></plist>");
  prefs->Load(PrefsSpec(), false);
  EXPECT_EQ(prefs->GetLong(prefkey::MaxUndos), 99);
  EXPECT_EQ(prefs->GetLong(prefkey::MaxDocSizeInPixels), 6000);
  EXPECT_EQ(Text(prefs->GetValue(MakeString(u"CustomEntry"))), "kept");
  EXPECT_EQ(prefs->Count(), count + 1);
  EXPECT_TRUE(gReports.empty());
}

TEST_F(PrefsTest, MissingAndBrokenFilesByTheQuietFlag) {
  P<CKpPrefs> prefs = NewFactoryPrefs();
  const qv::FileSpec missing = ChildSpec(dir, u"missing");
  prefs->Load(missing, true);
  EXPECT_TRUE(gReports.empty());
  EXPECT_EQ(CodeOf([&] { prefs->Load(missing, false); }), kEFileNotFound);

  dir.Write("Emberlane Preferences", "<plist><dict><key>MaxUndos</key><integer>99</integer><key>x</key>");
  EXPECT_EQ(CodeOf([&] { prefs->Load(PrefsSpec(), false); }), kEInternalError);
  EXPECT_EQ(prefs->GetLong(prefkey::MaxUndos), 20);  // also keys before the break stay
  EXPECT_EQ(CountEntries(dir.Path()), 1);
}

TEST_F(PrefsTest, QuietLoadOfADamagedFileKeepsWhatItCanAndSaysWhatItCouldNot) {
  P<CKpPrefs> prefs = NewFactoryPrefs();
  // A control character in one value, as an older writer left it.
  dir.Write("Emberlane Preferences",
            "\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r<plist version=\"0.9\">\r<dict>\r"
            "\t<key>MaxUndos</key>\r\t<integer>42</integer>\r"
            "\t<key>HTMLExtension</key>\r\t<string>.ht\x07ml</string>\r"
            "\t<key>PDFExport_OpenPassword</key>\r\t<string>s3cr\x01t</string>\r"
            "\t<key>SnapDistance</key>\r\t<integer>9</integer>\r"
            "</dict>\r</plist>\r");
  prefs->Load(PrefsSpec(), true);
  EXPECT_EQ(prefs->GetLong(prefkey::MaxUndos), 42);
  EXPECT_EQ(prefs->GetLong(prefkey::SnapDistance), 9);
  EXPECT_EQ(prefs->GetString(prefkey::HTMLExtension)->ToStdString(), u".ht\uFFFDml");
  ASSERT_EQ(gReports.size(), 1u);
  const std::string& report = gReports[0];
  EXPECT_NE(report.find("Emberlane Preferences"), std::string::npos);
  EXPECT_NE(report.find("HTMLExtension"), std::string::npos);
  EXPECT_NE(report.find("PDFExport_OpenPassword"), std::string::npos);
  EXPECT_EQ(report.find("s3cr"), std::string::npos) << "a password value reached the log";

  // A file cut short: the entries before the cut are merged, the report says where it stopped.
  gReports.clear();
  P<CKpPrefs> second = NewFactoryPrefs();
  dir.Write("Emberlane Preferences",
            "<plist>\n<dict>\n<key>MaxUndos</key><integer>7</integer>\n<key>SnapDistance</key><integ");
  second->Load(PrefsSpec(), true);
  EXPECT_EQ(second->GetLong(prefkey::MaxUndos), 7);
  EXPECT_EQ(second->GetLong(prefkey::SnapDistance), 5);
  ASSERT_EQ(gReports.size(), 1u);
  EXPECT_NE(gReports[0].find("line 4"), std::string::npos) << gReports[0];
}

// --- Saving ---

TEST_F(PrefsTest, SaveReplacesTheFileInOneStepAndReadsBack) {
  dir.Write("Emberlane Preferences", std::string(100000, 'x'));  // longer than what replaces it
  P<CKpPrefs> prefs = NewFactoryPrefs();
  prefs->SetLong(prefkey::MaxUndos, 33);
  prefs->SetString(prefkey::HTMLExtension, MakeString(u".html"));
  prefs->Save(PrefsSpec());
  EXPECT_EQ(CountEntries(dir.Path()), 1);  // no temporary file stays

  const std::string written = dir.Read("Emberlane Preferences");
  EXPECT_EQ(written.compare(0, 3, "\xEF\xBB\xBF"), 0);
  EXPECT_NE(written.find("\t<key>MaxDocSizeInPixels</key>\r\t<integer>6000</integer>\r"), std::string::npos);
  EXPECT_EQ(written.find('x' + std::string(20, 'x')), std::string::npos);
  qv::FileSpec spec = PrefsSpec();
  FileInfo info;
  ASSERT_EQ(spec.GetFinderInfo(info), noErr);
  EXPECT_EQ(info.fileType, 0x54455854u);     // 'TEXT'
  EXPECT_EQ(info.fileCreator, 0x74747874u);  // 'ttxt'

  P<CKpPrefs> read = NewFactoryPrefs();
  read->Load(PrefsSpec(), false);
  EXPECT_EQ(read->Count(), prefs->Count());
  for (int32_t i = 0; i < prefs->Count(); ++i)
    EXPECT_EQ(read->GetValue(prefs->KeyAt(i)), prefs->ValueAt(i)) << Text(prefs->KeyAt(i));
}

TEST_F(PrefsTest, AFailedSaveLeavesTheOldFileAndNoTemporary) {
  P<CKpPrefs> prefs = NewFactoryPrefs();
  prefs->Save(PrefsSpec());
  const std::string before = dir.Read("Emberlane Preferences");
  prefs->SetValue(MakeString(u"Broken"), MakeObject<FailingVector>());
  EXPECT_EQ(CodeOf([&] { prefs->Save(PrefsSpec()); }), kEDiskFull);
  EXPECT_EQ(dir.Read("Emberlane Preferences"), before);
  EXPECT_EQ(CountEntries(dir.Path()), 1);
}

TEST_F(PrefsTest, SavingOverALockedFileReportsReadOnlyAndLeavesEverythingAsItWas) {
  // The lock is the file's own flag (its owner-write bit), which the file layer honours for root
  // too, so this holds whoever runs the test.
  P<CKpPrefs> prefs = NewFactoryPrefs();
  prefs->Save(PrefsSpec());
  ASSERT_EQ(::chmod(dir.Path("Emberlane Preferences").c_str(), 0444), 0);
  const std::string before = dir.Read("Emberlane Preferences");
  prefs->SetLong(prefkey::MaxUndos, 77);
  for (int attempt = 0; attempt < 2; ++attempt) {
    EXPECT_EQ(CodeOf([&] { prefs->Save(PrefsSpec()); }), kEFileIsReadOnly);
    EXPECT_EQ(dir.Read("Emberlane Preferences"), before);
    EXPECT_EQ(ModeOf(dir.Path("Emberlane Preferences")) & 0777, 0444u);
    EXPECT_EQ(CountEntries(dir.Path()), 1) << "a scratch file was left beside the locked file";
  }

  // Below the preferences, the one-step replacement itself refuses to exchange a locked file.
  dir.Write("list.plist", "<plist><dict/></plist>");
  ASSERT_EQ(::chmod(dir.Path("list.plist").c_str(), 0444), 0);
  P<CPropertyList> list = NewPropertyList();
  list->SetLong(MakeString(u"k"), 1);
  EXPECT_EQ(CodeOf([&] { list->WriteToFile(CKpFile::FromSpec(ChildSpec(dir, u"list.plist"), false)); }),
            kEFileIsReadOnly);
  EXPECT_EQ(dir.Read("list.plist"), "<plist><dict/></plist>");
  EXPECT_EQ(CountEntries(dir.Path()), 2);
}

TEST_F(PrefsTest, SavingIntoAnUnwritableFolderReportsAMappedError) {
  const std::string closed = dir.Path("closed");
  ASSERT_EQ(::mkdir(closed.c_str(), 0500), 0);
  const qv::FileSpec spec = ChildSpec(dir, u"Emberlane Preferences", "closed");
  P<CKpPrefs> prefs = NewFactoryPrefs();
  auto save = [&] { return CodeOf([&] { prefs->Save(spec); }); };
  if (::access(closed.c_str(), W_OK) != 0) {
    EXPECT_EQ(save(), kEFileIsReadOnly);
    EXPECT_EQ(CountEntries(closed), 0);
    return;
  }
  // Permission bits do not bind root: the save runs in a child that has given root up for an
  // ordinary user, who owns the folder and may read it but not write in it.
  if (::geteuid() != 0) GTEST_SKIP() << "permission bits do not bind this user";
  constexpr uid_t kUser = 65534;
  constexpr gid_t kGroup = 65534;
  ASSERT_EQ(::chmod(dir.Path().c_str(), 0711), 0);
  ASSERT_EQ(::chown(closed.c_str(), kUser, kGroup), 0);
  int channel[2];
  ASSERT_EQ(::pipe(channel), 0);
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    ::close(channel[0]);
    int32_t code = 1;  // the user could not be taken on, or could write after all
    if (::setgroups(0, nullptr) == 0 && ::setresgid(kGroup, kGroup, kGroup) == 0 &&
        ::setresuid(kUser, kUser, kUser) == 0 && ::access(closed.c_str(), W_OK) != 0) {
      code = save();
    }
    const bool sent = ::write(channel[1], &code, sizeof code) == static_cast<ssize_t>(sizeof code);
    ::_exit(sent ? 0 : 1);
  }
  ::close(channel[1]);
  int32_t code = 0;
  const ssize_t got = ::read(channel[0], &code, sizeof code);
  ::close(channel[0]);
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_EQ(got, static_cast<ssize_t>(sizeof code)) << "the child ended without an answer";
  EXPECT_EQ(code, kEFileIsReadOnly);
  EXPECT_EQ(CountEntries(closed), 0);
}

TEST_F(PrefsTest, AStartRemovesTheScratchFilesOfKilledSaves) {
  // What saves killed before their rename leave behind, and neighbours that only look alike.
  for (const char* name : {"00000001TempQVPrefs.txt", "0000002ATempQVPrefs.txt", "notes.txt",
                           "0000000GTempQVPrefs.txt", "00000003TempQVPrefs.txt.bak"})
    dir.Write(name, "<plist>");
  P<CKpPrefs> prefs = NewFactoryPrefs();
  prefs->Save(PrefsSpec());
  EXPECT_EQ(CountEntries(dir.Path()), 6);
  prefs->Load(PrefsSpec(), true);
  EXPECT_FALSE(dir.ExistsOnDisk("00000001TempQVPrefs.txt"));
  EXPECT_FALSE(dir.ExistsOnDisk("0000002ATempQVPrefs.txt"));
  EXPECT_TRUE(dir.ExistsOnDisk("notes.txt"));
  EXPECT_TRUE(dir.ExistsOnDisk("0000000GTempQVPrefs.txt"));
  EXPECT_TRUE(dir.ExistsOnDisk("00000003TempQVPrefs.txt.bak"));
  EXPECT_TRUE(dir.ExistsOnDisk("Emberlane Preferences"));
  EXPECT_TRUE(gReports.empty());
}

TEST_F(PrefsTest, QuietLoadOfANamedPipeReturnsAtOnceAndSaysWhy) {
  const std::string pipe = dir.Path("Emberlane Preferences");
  ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
  P<CKpPrefs> prefs = NewFactoryPrefs();
  auto load = std::async(std::launch::async, [&] { prefs->Load(PrefsSpec(), true); });
  if (load.wait_for(std::chrono::seconds(10)) != std::future_status::ready) {
    // Let the blocked open through so the test can end.
    const int writer = ::open(pipe.c_str(), O_WRONLY | O_NONBLOCK);
    load.wait();
    if (writer >= 0) ::close(writer);
    FAIL() << "the start-up load waited on a named pipe";
  }
  EXPECT_EQ(prefs->GetLong(prefkey::MaxUndos), 20);
  ASSERT_EQ(gReports.size(), 1u);
  EXPECT_NE(gReports[0].find("not a regular file"), std::string::npos) << gReports[0];
  EXPECT_EQ(CodeOf([&] { prefs->Load(PrefsSpec(), false); }), static_cast<int32_t>(notAFileErr));
}

TEST_F(PrefsTest, AnOversizedFileIsNotReadAndTheReportGivesTheLimit) {
  dir.Write("Emberlane Preferences", "<plist><dict><key>MaxUndos</key><integer>99</integer></dict></plist>");
  ASSERT_EQ(::truncate(dir.Path("Emberlane Preferences").c_str(), (16 << 20) + 1), 0);  // sparse
  P<CKpPrefs> prefs = NewFactoryPrefs();
  prefs->Load(PrefsSpec(), true);
  EXPECT_EQ(prefs->GetLong(prefkey::MaxUndos), 20);
  ASSERT_EQ(gReports.size(), 1u);
  EXPECT_NE(gReports[0].find("larger than the 16 MB"), std::string::npos) << gReports[0];
  EXPECT_EQ(CodeOf([&] { prefs->Load(PrefsSpec(), false); }), kEBadFileContents);
}

TEST_F(PrefsTest, ReportsNameTheFileByTheUsersPathEvenWhenItIsNotUtf8) {
  // A folder whose name is not UTF-8 used to turn the whole report into an empty line, and others
  // were named by colon paths ("tmp:...") that no user types.
  const std::string folder = "pr\xFF" "efs";
  ASSERT_EQ(::mkdir(dir.Path(folder).c_str(), 0700), 0);
  dir.Write(folder + "/Emberlane Preferences", "<plist><dict><key>MaxUndos</key><integer>9</integer><key>x</key>");
  P<CKpPrefs> prefs = NewFactoryPrefs();
  prefs->Load(ChildSpec(dir, u"Emberlane Preferences", folder), true);
  EXPECT_EQ(prefs->GetLong(prefkey::MaxUndos), 9);
  ASSERT_EQ(gReports.size(), 1u);
  EXPECT_NE(gReports[0].find(dir.Path() + "/pr\\xFFefs/Emberlane Preferences\": damaged"), std::string::npos)
      << gReports[0];
}

TEST_F(PrefsTest, PasswordsNeverReachTheFile) {
  P<CKpPrefs> prefs = NewFactoryPrefs();
  prefs->SetString(prefkey::PDFExport_SecurePassword, MakeString(u"hunter2"));
  prefs->SetString(MakeString(u"SiteFTPPASSWORD"), MakeString(u"letmein"));
  prefs->Save(PrefsSpec());
  const std::string written = dir.Read("Emberlane Preferences");
  EXPECT_EQ(written.find("hunter2"), std::string::npos);
  EXPECT_EQ(written.find("letmein"), std::string::npos);
  EXPECT_EQ(written.find("Password"), std::string::npos);
  // The preferences themselves keep them for the run.
  EXPECT_EQ(Text(prefs->GetValue(prefkey::PDFExport_SecurePassword)), "hunter2");
  EXPECT_TRUE(IsSecretPrefKey(prefkey::PDFExport_OpenPassword));
  EXPECT_FALSE(IsSecretPrefKey(prefkey::PDFExport_SecureOpen));
  EXPECT_FALSE(IsSecretPrefKey(nullptr));
}

// --- Derived values ---

TEST_F(PrefsTest, MaxDocSizeIsReadOnceAndLimitsTransforms) {
  gPrefs = NewFactoryPrefs();
  gPrefs->SetLong(prefkey::MaxDocSizeInPixels, 2000);
  EXPECT_EQ(GetMaxDocSizeInPixels(), 2000);
  gPrefs->SetLong(prefkey::MaxDocSizeInPixels, 9000);
  EXPECT_EQ(GetMaxDocSizeInPixels(), 2000);  // until the next run

  struct Case {
    FloatRect rect;
    double scale;
    int32_t result;
  };
  const Case cases[] = {
      {{0, 0, 10, 10}, 150, 1},    // 1500 wide and 22500 times the area
      {{0, 0, 10, 10}, 50, 0},     // below 1000 on both sides
      {{0, 0, 200, 200}, 9, 0},    // 1800: within the limit, 81 times the area
      {{0, 0, 200, 200}, 10.5, 1}, // 2100: beyond the limit read at the first call
  };
  for (const Case& c : cases) {
    CKpMatrix matrix;
    matrix.SetToScale(c.scale, c.scale);
    CKpMatrix out;
    EXPECT_EQ(CKpMatrix::LimitForRect(c.rect, matrix, out), c.result) << c.scale;
  }
}

TEST_F(PrefsTest, FilesKeptInTheApplicationPreferences) {
  P<CKpFile> fallback = CKpFile::FromSpec(ChildSpec(dir, u"fallback"), false);
  EXPECT_EQ(GetFileFromDict(fallback, prefkey::LastOpenLocation).get(), fallback.get());
  gPrefs = NewFactoryPrefs();
  EXPECT_EQ(GetFileFromDict(fallback, prefkey::LastOpenLocation).get(), fallback.get());
  EXPECT_EQ(gPrefs->GetString(prefkey::LastOpenLocation).get(), fallback->GetURL().get());
  dir.Write("chosen", "");
  P<CKpFile> chosen = CKpFile::FromSpec(ChildSpec(dir, u"chosen"), false);
  gPrefs->SetString(prefkey::LastOpenLocation, chosen->GetURL());
  EXPECT_TRUE(CKpFile::IsSame(GetFileFromDict(fallback, prefkey::LastOpenLocation), chosen));
}
