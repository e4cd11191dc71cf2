#include <gtest/gtest.h>
#include <unistd.h>

#include <climits>
#include <string>
#include <vector>

#include "base/CKpBufferedReader.h"
#include "base/CKpFile.h"
#include "base/CKpFileRef.h"
#include "base/CKpStreams.h"
#include "base/CKpString.h"
#include "base/CKpTextFileReader.h"
#include "base/CStreamInputChannel.h"
#include "base/DefaultFolder.h"
#include "base/EVekErr.h"
#include "tests/base/FileTestSupport.h"
#include "platform/MacDefaultFolder.h"

using filetest::ChildSpec;

namespace {

struct Line {
  std::string text;
  int32_t result;
  bool operator==(const Line&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Line& line) {
  return out << '"' << line.text << "\" " << line.result;
}

// The stream reads the caller's bytes, which must outlive it.
P<IKpInputStream> MemoryStream(const std::string& bytes) {
  return NewMemoryInputStream(bytes.data(), static_cast<uint32_t>(bytes.size()), 0);
}
P<IKpInputStream> MemoryStream(std::string&&) = delete;

// Every ReadLine answer until the input is exhausted (and the first answer 1 after it).
template <typename Reader, typename Char>
std::vector<Line> AllLines(Reader& reader, int32_t size) {
  std::vector<Line> lines;
  std::vector<Char> buffer(static_cast<size_t>(size));
  for (int i = 0; i < 100; ++i) {
    const int32_t result = reader.ReadLine(buffer.data(), size);
    std::string text;
    for (const Char* c = buffer.data(); *c; ++c) text += static_cast<char>(*c);
    lines.push_back({text, result});
    if (result == 1) break;
  }
  return lines;
}

std::string Utf16(const std::u16string& text, bool bigEndian) {
  std::string bytes = bigEndian ? "\xFE\xFF" : "\xFF\xFE";
  for (char16_t unit : text) {
    const char high = static_cast<char>(unit >> 8), low = static_cast<char>(unit & 0xFF);
    bytes += bigEndian ? std::string{high, low} : std::string{low, high};
  }
  return bytes;
}

std::string CurrentFolder() {
  char path[PATH_MAX];
  return ::getcwd(path, sizeof path) ? path : "";
}

}  // namespace

// --- 8-bit lines ---

TEST(CKpBufferedReader, LinesEndAtEveryKindOfBreak) {
  struct Case {
    const char* name;
    std::string bytes;
    int32_t size;
    std::vector<Line> lines;
  };
  const Case cases[] = {
      {"CR LF, LF and none", std::string("a\r\nb\nc"), 64, {{"a", 0}, {"b", 0}, {"c", 0}, {"", 1}}},
      {"a lone CR at the end", std::string("a\r"), 64, {{"a", 0}, {"", 1}}},
      {"CR then CR", std::string("a\r\rb"), 64, {{"a", 0}, {"", 0}, {"b", 0}, {"", 1}}},
      {"a long line comes in pieces", std::string("abcdef"), 4, {{"abc", 2}, {"def", 0}, {"", 1}}},
      {"a full piece followed by its break", std::string("abc\nd"), 4, {{"abc", 0}, {"d", 0}, {"", 1}}},
      {"NUL ends the input", std::string("ab\0cd\n", 6), 64, {{"ab", 0}, {"cd", 0}, {"", 1}}},
      {"NUL first", std::string("\0x", 2), 64, {{"", 1}}},
      {"nothing", std::string(), 64, {{"", 1}}},
  };
  for (const Case& c : cases) {
    P<IKpInputStream> stream = MemoryStream(c.bytes);
    CKpBufferedInputStreamReader reader(stream);
    std::vector<Line> lines = AllLines<CKpBufferedInputStreamReader, char>(reader, c.size);
    EXPECT_EQ(lines, c.lines) << c.name;
  }
}

TEST(CKpBufferedReader, FileReaderCrossesItsBufferAndPeeks) {
  TempFolder dir;
  std::string text;
  for (int i = 0; i < 300; ++i) text += "line " + std::to_string(i) + "\r\n";
  dir.Write("lines.txt", text);
  P<CKpFileRef> file = CKpFileRef::Open(CKpFile::FromSpec(ChildSpec(dir, u"lines.txt"), false), false, 0);
  CKpBufferedReader reader(file);
  EXPECT_EQ(reader.PeekByte(), 'l');
  EXPECT_EQ(reader.GetByte(), 'l');
  char line[64];
  ASSERT_EQ(reader.ReadLine(line, sizeof line), 0);
  EXPECT_STREQ(line, "ine 0");
  for (int i = 1; i < 300; ++i) {
    ASSERT_EQ(reader.ReadLine(line, sizeof line), 0) << i;
    EXPECT_EQ(std::string(line), "line " + std::to_string(i));
  }
  EXPECT_EQ(reader.ReadLine(line, sizeof line), 1);
  EXPECT_EQ(reader.GetByte(), 0);
  EXPECT_EQ(reader.PeekByte(), 0);
  EXPECT_THROW(reader.ReadLine(line, 0), EBadParam);
}

// --- Text files with byte-order marks ---

TEST(CKpTextFileReader, ByteOrderMarksChooseTheDecoding) {
  struct Case {
    const char* name;
    std::string bytes;
    std::vector<Line> lines;
  };
  const Case cases[] = {
      {"UTF-16 little-endian", Utf16(u"x\r\ny\u00E9", false), {{"x", 0}, {"y\xE9", 0}, {"", 1}}},
      {"UTF-16 big-endian", Utf16(u"x\r\ny\u00E9", true), {{"x", 0}, {"y\xE9", 0}, {"", 1}}},
      {"UTF-16 with an odd last byte", Utf16(u"ab", false) + "c", {{"ab", 0}, {"", 1}}},
      {"UTF-8", "\xEF\xBB\xBFone\ntw\xC3\xA9", {{"one", 0}, {"tw\xE9", 0}, {"", 1}}},
      {"no mark", "plain\rtext", {{"plain", 0}, {"text", 0}, {"", 1}}},
      {"UTF-32 big-endian", std::string("\0\0\xFE\xFF\0\0\0x", 8), {{"", 1}}},
      {"UTF-32 little-endian", std::string("\xFF\xFE\0\0x\0\0\0", 8), {{"", 1}}},
      {"a mark alone", "\xEF\xBB\xBF", {{"", 1}}},
      {"nothing", "", {{"", 1}}},
  };
  for (const Case& c : cases) {
    P<IKpInputStream> stream = MemoryStream(c.bytes);
    CKpTextFileReader reader(stream);
    std::vector<Line> lines = AllLines<CKpTextFileReader, WideChar>(reader, 64);
    EXPECT_EQ(lines, c.lines) << c.name;
  }
}

TEST(CKpTextFileReader, CharactersRestAndTheEnd) {
  TempFolder dir;
  dir.Write("text.txt", Utf16(u"ab\ncd", true));
  P<CKpFileRef> file = CKpFileRef::Open(CKpFile::FromSpec(ChildSpec(dir, u"text.txt"), false), false, 0);
  file->SetPosition(0);
  CKpTextFileReader reader(file);
  EXPECT_EQ(reader.PeekChar(), u'a');
  EXPECT_EQ(reader.GetChar(), u'a');
  EXPECT_EQ(reader.GetRest()->ToStdString(), u"b\ncd");
  EXPECT_EQ(reader.GetRestStd(), u"b\ncd");
  WideChar line[8];
  EXPECT_EQ(reader.ReadLine(line, 8), 0);
  EXPECT_EQ(WideString(line), u"b");
  while (reader.GetAvailable() > 0) reader.GetChar();
  EXPECT_EQ(reader.GetChar(), 0);
  EXPECT_EQ(reader.GetAvailable(), 0);
  EXPECT_EQ(reader.GetRest().get(), GetEmptyString().get());

  // Units follow the 8-bit rules for full buffers: a piece answers 2 only when the line goes on.
  const std::string pieces = Utf16(u"ab\r\ncde", false);
  P<IKpInputStream> piecesStream = MemoryStream(pieces);
  CKpTextFileReader pieced(piecesStream);
  EXPECT_EQ((AllLines<CKpTextFileReader, WideChar>(pieced, 3)),
            (std::vector<Line>{{"ab", 0}, {"cd", 2}, {"e", 0}, {"", 1}}));

  // Malformed UTF-8 behind a UTF-8 mark is an error, not an empty text.
  const std::string malformed = "\xEF\xBB\xBF" "ok\xC0";
  P<IKpInputStream> bad = MemoryStream(malformed);
  EXPECT_THROW(CKpTextFileReader{bad}, EVekErr);
}

TEST(BufferedReaders, OneUnitBufferIsRefusedInsteadOfAnsweringFullForever) {
  // A buffer of one unit holds only the terminator: the readers used to answer 2 ("buffer full")
  // without consuming anything, so a loop reading until the end never ended.
  const std::string line = "ab\n";
  P<IKpInputStream> bytes = MemoryStream(line);
  CKpBufferedInputStreamReader eightBit(bytes);
  char narrow[1];
  EXPECT_THROW(eightBit.ReadLine(narrow, 1), EBadParam);
  char two[2];
  EXPECT_EQ(eightBit.ReadLine(two, 2), 2);
  EXPECT_STREQ(two, "a");

  const std::string utf16 = Utf16(u"ab", false);
  P<IKpInputStream> units = MemoryStream(utf16);
  CKpTextFileReader text(units);
  WideChar wide[1];
  EXPECT_THROW(text.ReadLine(wide, 1), EBadParam);
  EXPECT_EQ(text.GetRestStd(), u"ab");
}

// --- Stream channel ---

TEST(CStreamInputChannel, ForwardsReadsAndUnclampedSkips) {
  const std::string bytes4 = "abcd";
  P<IKpInputStream> stream = MemoryStream(bytes4);
  CStreamInputChannel channel(stream);
  channel.Open();
  char bytes[8] = {};
  EXPECT_EQ(channel.Read(bytes, 2), 2);
  EXPECT_EQ(std::string(bytes, 2), "ab");
  EXPECT_EQ(channel.Read(bytes, -1), 0);
  EXPECT_EQ(channel.Skip(10), 10);  // the stream's Skip does not stop at its end
  EXPECT_EQ(channel.Read(bytes, 8), 0);
  channel.Close();

  // The interface's own Skip reads and discards, and stops at the end.
  const std::string many(3000, 'z');
  P<IKpInputStream> other = MemoryStream(many);
  CStreamInputChannel plain(other);
  EXPECT_EQ(plain.IInputChannel::Skip(2500), 2500);
  EXPECT_EQ(plain.IInputChannel::Skip(2500), 500);
}

// --- Default folder ---

TEST(SetDefaultFolderFromSpec, TheFilesFolderServesWhileItIsRead) {
  TempFolder dir;
  ::mkdir(dir.Path("sub").c_str(), 0700);
  dir.Write("sub/doc.txt", "");
  dir.Write("sub/linked.txt", "found");
  const std::string before = CurrentFolder();

  DefaultFolderRecord save;
  SetDefaultFolderFromSpec(save, ChildSpec(dir, u"doc.txt", "sub"));
  char real[PATH_MAX];
  ASSERT_TRUE(::realpath(dir.Path("sub").c_str(), real));
  EXPECT_EQ(CurrentFolder(), real);
  EXPECT_EQ(CKpFile::FromPath(MakeString(u":linked.txt"), false)->GetDataSize(), 5u);
  EXPECT_EQ(PopDefaultFolder(&save), noErr);
  EXPECT_EQ(CurrentFolder(), before);

  // A folder's own FileSpec record makes that folder the default.
  SetDefaultFolderFromSpec(save, filetest::ExistingSpec(dir.Path("sub")));
  EXPECT_EQ(CurrentFolder(), real);
  EXPECT_EQ(PopDefaultFolder(&save), noErr);
  EXPECT_EQ(CurrentFolder(), before);

  EXPECT_EQ(PushDefaultFolder(nullptr, &save), paramErr);
  EXPECT_EQ(PopDefaultFolder(nullptr), paramErr);
  FSRef file = dir.Ref("sub/doc.txt");
  EXPECT_EQ(PushDefaultFolder(&file, &save), dirNFErr);
  EXPECT_EQ(CurrentFolder(), before);
}
