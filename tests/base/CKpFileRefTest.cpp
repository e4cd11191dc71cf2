#include <gtest/gtest.h>

#include <sys/stat.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "base/CKpFile.h"
#include "base/CKpFileRef.h"
#include "base/CKpString.h"
#include "base/EVekErr.h"
#include "tests/base/FileTestSupport.h"
#include "tests/base/EVekErrTestSupport.h"

using filetest::CountEntries;

namespace {

P<CKpFile> FileAt(const std::string& path) { return CKpFile::FromPath(MakeStringFromUtf8(path.c_str()), false); }

std::vector<std::string> Lines(const P<CKpFileRef>& file) {
  std::vector<std::string> lines;
  while (P<CKpString> line = file->ReadLine()) lines.push_back(line->ToNarrowStdString());
  return lines;
}

}  // namespace

TEST(CKpFileRefReading, ReadsToTheEnd) {
  TempFolder dir;
  dir.Write("f", "abc");
  P<CKpFileRef> file = FileAt(dir.Path("f"))->Open(false, 0);
  char bytes[8];
  EXPECT_EQ(file->Peek(bytes, 2), 2);
  EXPECT_EQ(file->GetPosition(), 0u);
  EXPECT_EQ(file->Read(bytes, 8), 3);
  EXPECT_EQ(file->Read(bytes, 8), -1);
  EXPECT_EQ(file->ReadLine(), nullptr);
  EXPECT_EQ(file->GetLength(), 3u);
  file->Close();
  file->Close();
  EXPECT_EQ(CodeOf([&] { file->Read(bytes, 1); }), kEBadParam);
}

TEST(CKpFileRefReading, LineEnds) {
  struct Case {
    const char* contents;
    std::vector<std::string> lines;
  } cases[] = {
      {"a\r\nb\nc", {"a", "b", "c"}},
      {"x\r", {"x"}},
      {"a\n\r", {"a"}},         // an empty line ended by a lone CR at the end is the end
      {"a\n\n", {"a", ""}},     // one ended by LF is an empty line
      {"\rb", {"", "b"}},
      {"", {}},
  };
  TempFolder dir;
  for (const Case& c : cases) {
    dir.Write("f", c.contents);
    EXPECT_EQ(Lines(FileAt(dir.Path("f"))->Open(false, 0)), c.lines) << c.contents;
  }
  dir.Write("long", std::string(3000, 'l') + "\nnext");
  P<CKpFileRef> file = FileAt(dir.Path("long"))->Open(false, 0);
  EXPECT_EQ(file->ReadLine()->GetLength(), 2047);
  EXPECT_EQ(file->ReadLine()->ToNarrowStdString(), "next");
  dir.Write("utf8", "caf\xC3\xA9\r\n");
  EXPECT_EQ(FileAt(dir.Path("utf8"))->Open(false, 0)->ReadLineUtf8()->ToStdString(), u"caf\u00E9");
}

TEST(CKpFileRefOpening, Refusals) {
  TempFolder dir;
  dir.Write("f", "x");
  dir.Write("locked", "x");
  ::chmod(dir.Path("locked").c_str(), 0444);
  EXPECT_EQ(CodeOf([&] { FileAt(dir.Path("missing"))->Open(false, 0); }), kEFileNotFound);
  EXPECT_EQ(CodeOf([&] { FileAt(dir.Path())->Open(false, 0); }), kFileIOError);
  EXPECT_EQ(CodeOf([&] { FileAt(dir.Path("locked"))->Open(true, 0); }), kEFileIsReadOnly);
  P<CKpFileRef> writer = FileAt(dir.Path("f"))->Open(true, 0);
  EXPECT_EQ(CodeOf([&] { FileAt(dir.Path("f"))->Open(true, 0); }), kFileBusy);
  EXPECT_EQ(CodeOf([&] { CKpFileRef::Open(nullptr, false, 0); }), kEBadParam);
}

TEST(CKpFileRefWriting, PositionPastTheEndExtends) {
  TempFolder dir;
  dir.Write("f", "0123456789");
  P<CKpFileRef> file = FileAt(dir.Path("f"))->Open(true, 0);
  file->SetPosition(1000);
  EXPECT_EQ(file->GetLength(), 1000u);
  file->Skip(-10);
  EXPECT_EQ(file->GetPosition(), 990u);
  EXPECT_EQ(CodeOf([&] { file->Skip(-5000); }), kEBadParam);
  file->Close();
  EXPECT_EQ(dir.Read("f").size(), 1000u);
}

TEST(CKpFileRefWriting, TextForms) {
  TempFolder dir;
  dir.Write("f", "");
  P<CKpFileRef> file = FileAt(dir.Path("f"))->Open(true, kUtf8TextEncoding);
  file->WriteUtf8Bom();
  file->WriteString(MakeString(u"a\r\nb\nc\u00E9|"));
  file->WriteStringVerbatim(MakeString(u"x\r\ny\n|"));
  file->WriteFormat("%d-%s\n|", 42, "s");
  file->WriteFormatVerbatim("%c\n|", 'v');
  file->WriteFormatWide(u"%ls\n", u"w");
  file->Close();
  EXPECT_EQ(dir.Read("f"), "\xEF\xBB\xBF" "a\rb\rc\xC3\xA9|x\r\ny\n|42-s\r|v\n|w\r");

  P<CKpFileRef> ascii = FileAt(dir.Path("f"))->Open(true, 0);
  ascii->SetLength(0);
  ascii->WriteStringEncoded(MakeString(u"r\n"), kUtf8TextEncoding);
  ascii->WriteUniChars(u"plain\n");
  ascii->Close();
  EXPECT_EQ(dir.Read("f"), "r\rplain\r");
}

TEST(CKpFileRefWriting, FormattedTextIsLimitedTo2047Bytes) {
  TempFolder dir;
  dir.Write("f", "");
  P<CKpFileRef> file = FileAt(dir.Path("f"))->Open(true, 0);
  file->WriteFormatVerbatim("%s", std::string(3000, 'q').c_str());
  file->Close();
  EXPECT_EQ(dir.Read("f").size(), 2047u);
}

// The file keeps its former contents until the close, and keeps them for good when the writer
// fails on the way.
TEST(CKpFileRefWriting, ReplacesTheFileOnlyWhenComplete) {
  TempFolder dir;
  dir.Write("doc", "old");
  {
    P<CKpFileRef> file = FileAt(dir.Path("doc"))->Open(true, 0);
    file->SetLength(0);
    file->Write("new", 3);
    EXPECT_EQ(dir.Read("doc"), "old");
  }
  EXPECT_EQ(dir.Read("doc"), "new");

  EXPECT_THROW(
      {
        P<CKpFileRef> file = FileAt(dir.Path("doc"))->Open(true, 0);
        file->SetLength(0);
        file->Write("half", 4);
        throw std::runtime_error("the writer failed");
      },
      std::runtime_error);
  EXPECT_EQ(dir.Read("doc"), "new");

  P<CKpFileRef> discarded = FileAt(dir.Path("doc"))->Open(true, 0);
  discarded->Write("zzz", 3);
  discarded->Discard();
  EXPECT_EQ(dir.Read("doc"), "new");
  EXPECT_EQ(CountEntries(dir.Path()), 1);
}

// The helpers other readers use on an open platform file: a line is cut at the capacity, its rest
// read and dropped, and the end of the file shows only once no byte is left.
TEST(CKpFileRefHelpers, ReadsLinesAndPeeksBytes) {
  TempFolder dir;
  dir.Write("f", "abcdef\r\nxy\rlast");
  P<CKpFileRef> file = FileAt(dir.Path("f"))->Open(false, 0);
  CMacFileBuffer* buffer = file->GetFileBuffer();
  char bytes[4] = {};
  uint32_t count = 99;
  EXPECT_EQ(PeekBytes(buffer, bytes, 3, &count), 0);
  EXPECT_EQ(std::string(bytes, count), "abc");
  EXPECT_EQ(file->GetPosition(), 0u);
  struct Line {
    const char* text;
    uint32_t count;
  } lines[] = {{"abc", 3}, {"xy", 2}, {"las", 3}};
  for (const Line& expected : lines) {
    char line[4] = {'?', '?', '?', '?'};
    ASSERT_EQ(ReadLineBytes(buffer, line, 3, &count), 0);
    EXPECT_STREQ(line, expected.text);
    EXPECT_EQ(count, expected.count);
  }
  char line[4];
  EXPECT_EQ(ReadLineBytes(buffer, line, 3, &count), kStreamReadFailed);
  EXPECT_EQ(count, 0u);
  EXPECT_STREQ(line, "");
}

TEST(CKpFileRefHelpers, WritesRawAndConvertedText) {
  TempFolder dir;
  dir.Write("f", "");
  P<CKpFileRef> file = FileAt(dir.Path("f"))->Open(true, 0);
  CMacFileBuffer* buffer = file->GetFileBuffer();
  EXPECT_EQ(WriteTwoCStrings(buffer, "one", nullptr), 0);
  EXPECT_EQ(WriteTwoCStrings(buffer, nullptr, "two"), 0);
  EXPECT_EQ(WriteCRLF(buffer), 0);
  EXPECT_EQ(WriteCStringRaw(buffer, "raw\n"), 0);
  EXPECT_EQ(WriteCR(buffer), 0);
  EXPECT_EQ(WriteUniCString(buffer, u"uni\r\n"), 0);
  EXPECT_EQ(WriteUniCharsConverted(buffer, u"a\r\nb\n\u00E9", kUtf8TextEncoding), 0);
  file->Close();
  EXPECT_EQ(dir.Read("f"), "onetwo\r\nraw\n\runi\r\na\rb\r\xC3\xA9");
  EXPECT_EQ(GetPathSeparator()->ToStdString(), u":");
  EXPECT_EQ(GetPathSeparator(), GetPathSeparator());
}
