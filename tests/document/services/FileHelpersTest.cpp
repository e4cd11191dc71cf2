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
