#include "document/services/FileHelpers.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <set>

#include "base/CKpFile.h"
#include "base/CKpPrefs.h"
#include "base/CKpString.h"
#include "base/CVector.h"
#include "base/EVekErr.h"
#include "base/PrefKeys.h"
#include "document/database/CDbDatabase.h"
#include "document/root/CDbRootElem.h"
#include "document/io/IReader.h"
#include "document/io/IWriter.h"
#include "document/io/ReaderWriterRegistry.h"
#include "document/services/DocumentNavigation.h"
#include "document/services/SymbolEditingServices.h"
#include "platform/ProcessPaths.h"
#include "tests/platform/TempFolder.h"

namespace {

P<CKpFile> FileAt(const std::string& path) { return CKpFile::FromPath(MakeStringFromUtf8(path.c_str()).get(), false); }

std::set<std::string> NamesIn(IVector* list) {
  std::set<std::string> names;
  for (int32_t i = 0; i < list->Count(); ++i) {
    P<CKpFile> file = P<CKpFile>(dynamic_cast<CKpFile*>(list->At(i).get()));
    names.insert(file->GetName()->ToNarrowStdString());
  }
  return names;
}

class FileHelpersTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_FALSE(dir.Path().empty());
    ::mkdir(dir.Path("drop").c_str(), 0700);
    ::mkdir(dir.Path("drop/sub").c_str(), 0700);
    ::mkdir(dir.Path("drop/sub/deeper").c_str(), 0700);
    for (const char* name : {"drop/a.png", "drop/.hidden", "drop/sub/b.png", "drop/sub/deeper/c.png"})
      std::ofstream(dir.Path(name)) << "x";
  }
  TempFolder dir;
};

TEST_F(FileHelpersTest, CollectsDroppedFoldersToTheGivenDepth) {
  const qv::FileSpec drop = FileAt(dir.Path("drop"))->GetSpec();
  const struct {
    int32_t depth;
    std::set<std::string> names;
  } cases[] = {{0, {}}, {1, {"a.png"}}, {2, {"a.png", "b.png"}}, {9, {"a.png", "b.png", "c.png"}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.depth);
    P<IVector> list = NewVector();
    CollectFolderFiles(list.get(), drop, false, true, c.depth);
    EXPECT_EQ(c.names, NamesIn(list.get()));
  }
  P<IVector> list = NewVector();
  CollectFolderFiles(list.get(), FileAt(dir.Path("drop/missing"))->GetSpec(), false, true, 3);
  EXPECT_EQ(0, list->Count());
}

TEST_F(FileHelpersTest, FileArgumentsAreCheckedForKindAndExistence) {
  const std::string file = dir.Path("drop/a.png"), folder = dir.Path("drop/sub"), missing = dir.Path("drop/none");
  const struct {
    const std::string* path;
    bool files, folders, mustExist, answer;
  } cases[] = {
      {&file, true, false, true, true},     {&folder, true, false, true, false},
      {&folder, false, true, true, true},   {&file, false, true, true, false},
      {&missing, true, false, true, false}, {&missing, true, false, false, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(*c.path);
    qv::FileSpec out;
    P<CKpString> path = MakeStringFromUtf8(c.path->c_str());
    EXPECT_EQ(c.answer, ResolveFileArgument(path.get(), out, c.files, c.folders, c.mustExist));
    if (c.answer) {
      EXPECT_TRUE(CKpFile::IsSame(CKpFile::FromSpec(out, false).get(), FileAt(*c.path).get()));
    }
  }
  qv::FileSpec out;
  EXPECT_FALSE(ResolveFileArgument(nullptr, out, true, true, false));
  EXPECT_FALSE(ResolveFileArgument(GetEmptyString().get(), out, true, true, false));
  EXPECT_FALSE(ResolveFileArgument(MakeStringFromUtf8("/no/such/folder/x").get(), out, true, true, false));
  P<CKpString> path = MakeStringFromUtf8(file.c_str());
  EXPECT_THROW(ResolveFileArgument(path.get(), out, false, false, false), EBadParam);
}

TEST_F(FileHelpersTest, PathAndUrlTexts) {
  P<CKpFile> file = FileAt(dir.Path("drop/a.png"));
  P<CKpString> url = GetFileUrlText(file->GetSpec());
  ASSERT_TRUE(url);
  EXPECT_EQ(0, url->View().find(u"file:///"));
  P<CKpString> path = GetFilePathText(file->GetSpec());
  ASSERT_TRUE(path);
  EXPECT_EQ(file->GetFullPath()->View(), path->View());
}

TEST_F(FileHelpersTest, StyleSheetSitsBesideTheHtmlFile) {
  const struct {
    const char *html, *css;
  } cases[] = {{"index.html", "index.css"}, {"a.backup", "a.backup.css"}, {"page", "page.css"}};
  for (const auto& c : cases) {
    P<CKpFile> css = GetCssFileForHtmlFile(FileAt(dir.Path(std::string("drop/") + c.html)).get());
    EXPECT_EQ(c.css, css->GetName()->ToNarrowStdString());
    EXPECT_TRUE(CKpFile::IsSame(css->GetParent().get(), FileAt(dir.Path("drop")).get()));
  }
}

// Answers as told and remembers what it was asked.
struct ScriptedConfirmation : IReplaceFileConfirmation {
  bool answer = false;
  int32_t messageId = 0;
  std::string fileName;
  bool ConfirmReplace(int32_t id, const CKpString* name) override {
    messageId = id;
    fileName = name ? name->ToNarrowStdString() : std::string();
    return answer;
  }
};

TEST_F(FileHelpersTest, RememberedHtmlTargetIsCheckedBeforeItIsReplaced) {
  P<CKpPrefs> saved = gPrefs;
  gPrefs = NewRuntimePrefs();
  ScriptedConfirmation confirmation;
  SetReplaceFileConfirmation(&confirmation);
  P<CDbDatabase> document = NewDbDatabase(CDbRootElem::Create().get());
  P<CDbRootElem> root = document->GetRootElem();
  root->SetLastExportFolder(MakeStringFromUtf8(dir.Path("drop").c_str()).get());
  std::ofstream(dir.Path("drop/page.htm")) << "old";
  std::ofstream(dir.Path("drop/locked.htm")) << "old";
  ::chmod(dir.Path("drop/locked.htm").c_str(), 0400);
  const struct {
    const char16_t* name;
    bool silent, confirm, answer;
  } cases[] = {
      {u"new.htm", false, false, true},     // nothing to replace
      {u"page.htm", false, false, false},   // the user refuses
      {u"page.htm", false, true, true},     // the user confirms
      {u"page.htm", true, false, true},     // silently
      {u"locked.htm", true, true, false},   // not writable
      {u"../escape.htm", true, true, false},
      {u"..", true, true, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.name, c.name + std::char_traits<char16_t>::length(c.name)));
    root->SetLastExportFile(MakeString(c.name).get());
    gPrefs->SetBool(prefkey::ExportSilently.get(), c.silent);
    confirmation.answer = c.confirm;
    qv::FileSpec out;
    EXPECT_EQ(c.answer, GetRememberedHtmlExportTarget(document.get(), out));
    if (c.answer) {
      EXPECT_EQ(WideString(c.name), WideString(CKpFile::FromSpec(out, false)->GetName()->View()));
    }
  }
  EXPECT_EQ(11265, confirmation.messageId);
  EXPECT_EQ("page.htm", confirmation.fileName);
  qv::FileSpec out;
  root->SetLastExportFile(nullptr);
  EXPECT_FALSE(GetRememberedHtmlExportTarget(document.get(), out));
  root->SetLastExportFile(MakeString(u"x.htm").get());
  root->SetLastExportFolder(MakeStringFromUtf8(dir.Path("drop/missing").c_str()).get());
  EXPECT_FALSE(GetRememberedHtmlExportTarget(document.get(), out));
  // Null puts the default back, which confirms nothing: only a silent export replaces a file.
  SetReplaceFileConfirmation(nullptr);
  root->SetLastExportFolder(MakeStringFromUtf8(dir.Path("drop").c_str()).get());
  root->SetLastExportFile(MakeString(u"page.htm").get());
  confirmation.answer = true;
  gPrefs->SetBool(prefkey::ExportSilently.get(), false);
  EXPECT_FALSE(GetRememberedHtmlExportTarget(document.get(), out));
  gPrefs->SetBool(prefkey::ExportSilently.get(), true);
  EXPECT_TRUE(GetRememberedHtmlExportTarget(document.get(), out));
  gPrefs = saved;
}

TEST(HtmlExtension, ComesFromThePreferenceWithItsDot) {
  P<CKpPrefs> saved = gPrefs;
  gPrefs = NewRuntimePrefs();
  const struct {
    const char16_t *preference, *extension;
  } cases[] = {{u"html", u".html"}, {u".shtml", u".shtml"}, {u"", u".htm"}, {nullptr, u".htm"}};
  for (const auto& c : cases) {
    if (c.preference)
      gPrefs->SetString(prefkey::HTMLExtension.get(), MakeString(c.preference).get());
    else
      gPrefs->SetString(prefkey::HTMLExtension.get(), nullptr);
    WideChar out[kHtmlExtensionSize];
    GetHtmlFileExtension(out);
    EXPECT_EQ(WideString(c.extension), WideString(out));
  }
  gPrefs->SetString(prefkey::HTMLExtension.get(), MakeString(WideString(300, u'x').c_str()).get());
  WideString name = u"index";
  AppendHtmlFileExtension(name);
  EXPECT_EQ(u"index." + WideString(255, u'x'), name);
  gPrefs = saved;
}

TEST(CommandLine, SkipsOnlyTheProgramsOwnName) {
  const std::string own = GetRunningExecutablePath();
  ASSERT_FALSE(own.empty());
  const std::string line = "  \"" + own + "\" -open a.png";
  EXPECT_STREQ(" -open a.png", SkipProgramNameInCommandLine(line.c_str()));
  EXPECT_STREQ(" x", SkipProgramNameInCommandLine("Tool.EXE x"));
  EXPECT_STREQ("a.png b.png", SkipProgramNameInCommandLine("  a.png b.png"));
  EXPECT_EQ(WideString(u"a.png"), SkipProgramNameInCommandLineW(u"\t a.png"));
  EXPECT_EQ(WideString(u" é.png"), SkipProgramNameInCommandLineW(u"run.dl_ é.png"));
}

}  // namespace

// --- Names after the format written, and default names of pages and states ----------------------


namespace {

class PatternWriter : public IWriter {
 public:
  explicit PatternWriter(const WideChar* pattern, int32_t format = 0) : pattern(pattern), format(format) {}
  int32_t GetFormatId() override { return format; }
  uint32_t GetCreator() override { return 0; }
  uint32_t GetMacType() override { return 0; }
  int32_t WriteForExport(CDb8BitImage*, CDbDatabase*, const CExportOptions&, IKpOutputStream*, CProgressIndicator*,
                         bool) override {
    return 0;
  }
  P<CKpString> GetFilterPattern() override { return pattern ? MakeString(pattern) : nullptr; }

 private:
  const WideChar* pattern;
  int32_t format;
};

class ExtensionReader : public IReader {
 public:
  ExtensionReader(int32_t format, const WideChar* extension) : format(format), extension(extension) {}
  int32_t GetFormatId() override { return format; }
  P<CKpString> GetFilterPattern() override { return MakeString(u"*.gif"); }
  P<CKpString> GetDisplayName() override { return MakeString(u"GIF"); }
  uint32_t GetMacType() override { return 0; }
  bool IsMacType(uint32_t type) override { return type == 0x47494666; }  // 'GIFf'
  P<CDbDatabase> Read(P<IKpInputStream>&, bool, CKpString*, const CDocumentDefaults*, CProgressIndicator*) override {
    return nullptr;
  }
  bool AcceptsExtension(const WideChar* ext) override { return ext && WideStringView(ext) == extension; }

 private:
  int32_t format;
  WideStringView extension;
};

std::string Narrow(const WideChar* text) {
  return MakeString(text)->ToNarrowStdString();
}

}  // namespace

TEST(WriterExtension, IsTheFirstExtensionOfTheFilterPattern) {
  const struct {
    const WideChar* pattern;
    const WideChar* extension;
  } cases[] = {
      {u"*.gif", u".gif"},       {u"*.jpg;*.jpeg", u".jpg"}, {u"*.jpg,*.jpe", u".jpg"},
      {u"*.qv.png", u".qv"},     {u"*.svg*", u".svg"},       {u"ALLFILES", u""},
      {u"", u""},
  };
  for (const auto& c : cases) {
    WideString text = c.pattern;
    TakeFirstExtension(text);
    EXPECT_EQ(text, WideString(c.extension)) << Narrow(c.pattern);
  }
  EXPECT_EQ(GetWriterExtension(nullptr), u"");
  P<PatternWriter> none = MakeObject<PatternWriter>(nullptr);
  EXPECT_EQ(GetWriterExtension(none.get()), u"");
}

TEST(RemoveFileExtension, CutsOneExtensionOrTheNativePair) {
  const struct {
    const WideChar* name;
    const WideChar* expected;
  } withoutWriter[] = {
      {u"Poster.qv.png", u"Poster"}, {u"POSTER.QV.PNG", u"POSTER"}, {u".qv.png", u".qv"},
      {u"archive.tar.gz", u"archive.tar"}, {u"photo.jpeg", u"photo"}, {u"notes.textfile", u"notes.textfile"},
      {u".profile", u".profile"}, {u"a.b", u"a"}, {u"noext", u"noext"}, {u"", u""},
  };
  for (const auto& c : withoutWriter) {
    WideChar buffer[64] = {};
    std::copy_n(c.name, WideStringView(c.name).size(), buffer);
    RemoveFileExtension(buffer, nullptr);
    EXPECT_EQ(WideString(buffer), WideString(c.expected)) << Narrow(c.name);
  }

  P<PatternWriter> gif = MakeObject<PatternWriter>(u"*.gif");
  P<PatternWriter> bare = MakeObject<PatternWriter>(u"GIFFILES");
  const struct {
    IWriter* writer;
    const WideChar* name;
    const WideChar* expected;
  } withWriter[] = {
      {gif.get(), u"Logo.GIF", u"Logo"},
      {gif.get(), u"logo.png", u"logo.png"},
      {gif.get(), u"Poster.qv.png", u"Poster.qv.png"},
      {bare.get(), u"Logo.gif", u"Logo.gif"},
  };
  for (const auto& c : withWriter) {
    WideChar buffer[64] = {};
    std::copy_n(c.name, WideStringView(c.name).size(), buffer);
    RemoveFileExtension(buffer, c.writer);
    EXPECT_EQ(WideString(buffer), WideString(c.expected)) << Narrow(c.name);
  }
}

TEST(MakeFileNameFromElement, AppendsTheWritersOrTheNativeExtension) {
  P<PatternWriter> gif = MakeObject<PatternWriter>(u"*.gif");
  P<PatternWriter> bare = MakeObject<PatternWriter>(u"GIFFILES");
  const struct {
    IWriter* writer;
    bool native;
    const WideChar* name;
    const WideChar* expected;
  } cases[] = {
      {gif.get(), false, u"banner", u"banner.gif"},
      {gif.get(), false, u"banner.gif", u"banner.gif"},
      {gif.get(), false, u"BANNER.GIF", u"BANNER.GIF"},
      {gif.get(), true, u"banner.gif", u"banner.gif.qv.png"},
      {gif.get(), true, u"banner.QV.PNG", u"banner.QV.PNG"},
      {bare.get(), false, u"banner", u"banner"},
      {nullptr, false, u"banner", u"banner"},
  };
  for (const auto& c : cases) {
    WideChar buffer[64] = {};
    std::copy_n(c.name, WideStringView(c.name).size(), buffer);
    MakeFileNameFromElement(buffer, c.writer, 64, c.native);
    EXPECT_EQ(WideString(buffer), WideString(c.expected)) << Narrow(c.name);
  }
}

TEST(MakeFileNameFromElement, ShortensALongNameToFitTheCapacity) {
  P<PatternWriter> gif = MakeObject<PatternWriter>(u"*.gif");
  std::vector<WideChar> buffer(256, 0);
  std::fill_n(buffer.begin(), 255, u'n');
  MakeFileNameFromElement(buffer.data(), gif.get(), 256, false);
  const WideString name(buffer.data());
  EXPECT_EQ(name.size(), 255u);
  EXPECT_EQ(name.substr(251), u".gif");
}

TEST(MakeFileNameFromElement, NeverSplitsASurrogatePairWhenShortening) {
  P<PatternWriter> gif = MakeObject<PatternWriter>(u"*.gif");
  // Capacity 10 leaves 5 units before ".gif": "ab" and two whole pairs would need 6.
  WideChar buffer[10] = u"ab\U0001F600\U0001F601";
  MakeFileNameFromElement(buffer, gif.get(), 10, false);
  EXPECT_EQ(WideString(buffer), u"ab\U0001F600.gif");
}

TEST_F(FileHelpersTest, ChangeFileToWriterExtensionNamesTheSiblingAfterTheWriter) {
  P<PatternWriter> gif = MakeObject<PatternWriter>(u"*.gif");
  std::ofstream(dir.Path("drop/banner.png")) << "x";
  P<CKpFile> file = FileAt(dir.Path("drop/banner.png"));
  P<CKpFile> changed = ChangeFileToWriterExtension(file.get(), gif.get());
  EXPECT_EQ(changed->GetName()->ToNarrowStdString(), "banner.gif");
  EXPECT_THROW(ChangeFileToWriterExtension(file.get(), nullptr), EVekErr);
}

TEST_F(FileHelpersTest, RemembersTheExportLocationOnceForAWritableFormat) {
  ReaderWriterRegistry& registry = GetReaderWriterRegistry();
  const int32_t gifFormat = GetFormatId(u"kVekCfFormat_GIF");
  P<ExtensionReader> reader = MakeObject<ExtensionReader>(gifFormat, u".gif");
  registry.AddReader(reader.get(), true);
  std::ofstream(dir.Path("drop/page.gif")) << "GIF89a";
  std::ofstream(dir.Path("drop/page.xyz")) << "?";
  const qv::FileSpec gif = FileAt(dir.Path("drop/page.gif"))->GetSpec();
  const qv::FileSpec other = FileAt(dir.Path("drop/page.xyz"))->GetSpec();

  P<CDbDatabase> document = NewDbDatabase(CDbRootElem::Create().get());
  bool recognised = false;
  EXPECT_EQ(GetFileNameForOpen(gif, &recognised)->ToNarrowStdString(), "page.gif");
  EXPECT_TRUE(recognised);
  GetFileNameForOpen(other, &recognised);
  EXPECT_FALSE(recognised);
  // A text file no reader takes is identified as of unknown kind, which is not recognised either.
  std::ofstream(dir.Path("drop/notes.txt")) << "text";
  const qv::FileSpec text = FileAt(dir.Path("drop/notes.txt"))->GetSpec();
  recognised = true;
  GetFileNameForOpen(text, &recognised);
  EXPECT_FALSE(recognised);

  EXPECT_FALSE(RememberExportLocation(document.get(), gif)) << "no writer for the format yet";
  P<PatternWriter> writer = MakeObject<PatternWriter>(u"*.gif", gifFormat);
  registry.AddWriter(writer.get());
  EXPECT_FALSE(RememberExportLocation(document.get(), other));
  EXPECT_TRUE(RememberExportLocation(document.get(), gif));
  P<CDbRootElem> root = document->GetRootElem();
  EXPECT_EQ(root->GetLastExportFile()->ToNarrowStdString(), "page.gif");
  EXPECT_EQ(root->GetLastExportFolder()->ToNarrowStdString(), FileAt(dir.Path("drop"))->GetFullPath()->ToNarrowStdString());
  EXPECT_FALSE(RememberExportLocation(document.get(), gif)) << "a remembered location is kept";
  registry.RemoveAllWriters();
  registry.RemoveAllReaders();
  document->Close();
}

namespace {

// State records name one state; the button flag says whether a button symbol is edited.
class ButtonStates : public ISymbolEditingServices, public INavigationServices {
 public:
  CDbFrameRecord GetFrameInfo(CDbDatabase* database, int32_t state) override {
    CDbFrameRecord record = database->GetDefaultFrame();
    if (state == named) record.name = MakeString(name);
    return record;
  }
  bool EditsButtonSymbol(CDbDatabase*) override { return button; }
  int32_t named = -1;
  const WideChar* name = u"";
  bool button = false;
};

struct StStateInfo {
  explicit StStateInfo(ButtonStates* services) {
    SetSymbolEditingServices(services);
    SetNavigationServices(services);
  }
  ~StStateInfo() {
    SetNavigationServices(nullptr);
    SetSymbolEditingServices(nullptr);
  }
};

}  // namespace

TEST(DefaultNames, PagesAreNumberedFromOne) {
  WideChar buffer[32];
  MakeDefaultPageName(0, buffer, 32);
  EXPECT_EQ(WideString(buffer), u"Page 1");
  MakeDefaultPageName(41, buffer, 32);
  EXPECT_EQ(WideString(buffer), u"Page 42");
  WideChar untouched[8] = u"keep";
  MakeDefaultPageName(0, untouched, 8);
  EXPECT_EQ(WideString(untouched), u"keep") << "capacity below 9 writes nothing";
  MakeDefaultPageName(0, nullptr, 32);
}

TEST(DefaultNames, AShortBufferKeepsTheNumberSoNamesStayDistinct) {
  // "Page 123" and "Page 124" in 8 units: the word gives way, the numbers stay whole.
  WideChar a[9], b[9];
  MakeDefaultPageName(122, a, 9);
  MakeDefaultPageName(123, b, 9);
  EXPECT_EQ(WideString(a), u"Page 123");
  EXPECT_EQ(WideString(b), u"Page 124");
  MakeDefaultPageName(12344, a, 9);
  MakeDefaultPageName(12345, b, 9);
  EXPECT_EQ(WideString(a), u"Pa 12345");
  EXPECT_NE(WideString(a), WideString(b));
}

TEST(DefaultNames, StatesShowTheirNameTheButtonNameOrANumber) {
  P<CDbDatabase> database = NewDbDatabase(CDbRootElem::Create().get());
  ButtonStates states;
  StStateInfo installed(&states);
  WideChar buffer[32];

  GetStateDisplayName(database.get(), 0, buffer, 32);
  EXPECT_EQ(WideString(buffer), u"State 1");
  states.button = true;
  GetStateDisplayName(database.get(), 2, buffer, 32);
  EXPECT_EQ(WideString(buffer), u"Down");
  GetStateDisplayName(database.get(), 4, buffer, 32);
  EXPECT_EQ(WideString(buffer), u"State 5");
  states.named = 2;
  states.name = u"Pressed";
  GetStateDisplayName(database.get(), 2, buffer, 32);
  EXPECT_EQ(WideString(buffer), u"Pressed");
  GetStateDisplayName(nullptr, 2, buffer, 32);
  EXPECT_EQ(WideString(buffer), u"") << "no database leaves the buffer empty";
  WideChar small[8] = u"keep";
  GetStateDisplayName(database.get(), 2, small, 8);
  EXPECT_EQ(WideString(small), u"keep");
  database->Close();
}

TEST(DefaultNames, ALongNonAsciiStateNameIsCutBetweenCharacters) {
  P<CDbDatabase> database = NewDbDatabase(CDbRootElem::Create().get());
  ButtonStates states;
  states.named = 0;
  states.name = u"\U0001F600\U0001F600\U0001F600\U0001F600\U0001F600";  // ten units
  StStateInfo installed(&states);
  WideChar buffer[10];
  GetStateDisplayName(database.get(), 0, buffer, 10);
  EXPECT_EQ(WideString(buffer), u"\U0001F600\U0001F600\U0001F600\U0001F600");
  database->Close();
}
