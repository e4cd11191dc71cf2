#include <gtest/gtest.h>

#include <sys/resource.h>

#include <csignal>
#include <cstring>
#include <fstream>
#include <stdexcept>
#include <string>

#include "base/session/HostServices.h"
#include "base/CKpBufferedReader.h"
#include "base/CKpDict.h"
#include "base/CKpHandle.h"
#include "base/CKpStreams.h"
#include "base/CKpString.h"
#include "base/CKpTextFileReader.h"
#include "base/CPropertyListReader.h"
#include "base/EVekErr.h"
#include "base/StreamPrintf.h"
#include "base/VekStreamAdapters.h"
#include "tests/base/FileTestSupport.h"
#include "tests/base/EVekErrTestSupport.h"
#include "tests/base/RecordingStream.h"
#include "base/xml/CXmlParser.h"

using filetest::CountEntries;
using filetest::ExistingSpec;

namespace {

std::string ReadAll(IKpInputStream* stream) {
  std::string bytes;
  char chunk[7];
  while (uint32_t got = stream->Read(chunk, sizeof chunk)) bytes.append(chunk, got);
  return bytes;
}

P<CKpHandle> HandleOf(const std::string& bytes) {
  P<CKpHandle> handle = CKpHandle::Create(static_cast<int32_t>(bytes.size()));
  std::memcpy(CKpHandle::Lock(handle), bytes.data(), bytes.size());
  CKpHandle::Unlock(handle);
  return handle;
}

// The format identification the tests install: a number per hint, counting its calls.
int gIdentifyCalls = 0;

class IdentifyHookInstalled : public IHostServices {
 public:
  IdentifyHookInstalled() {
    gIdentifyCalls = 0;
    SetHostServices(this);
  }
  ~IdentifyHookInstalled() override { SetHostServices(nullptr); }

  int32_t IdentifyFileFormat(const qv::FileSpec&, uint32_t hint) override {
    ++gIdentifyCalls;
    return hint == kNoFileTypeHint ? 0 : static_cast<int32_t>(hint & 0xFF);
  }
};

// While it lives the system refuses to make any file of this process longer than the limit, as a
// full disk would: writes past it fail with EFBIG instead of raising SIGXFSZ.
class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t bytes) {
    ::getrlimit(RLIMIT_FSIZE, &saved);
    previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit limited = saved;
    limited.rlim_cur = bytes;
    ::setrlimit(RLIMIT_FSIZE, &limited);
  }
  ~FileSizeLimit() {
    ::setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previousHandler);
  }
  FileSizeLimit(const FileSizeLimit&) = delete;
  FileSizeLimit& operator=(const FileSizeLimit&) = delete;

 private:
  rlimit saved{};
  void (*previousHandler)(int) = nullptr;
};

}  // namespace

// Each kind of stream carries its data and its format word.
TEST(CKpStreams, EveryKindRoundTripsWithItsFormatWord) {
  TempFolder dir;
  IdentifyHookInstalled hook;
  const std::string data = "round trip bytes";

  dir.Write("out.bin", "");
  P<IKpOutputStream> output = NewFileOutputStream(ExistingSpec(dir.Path("out.bin")), 31);
  EXPECT_EQ(output->Write(data.data(), static_cast<uint32_t>(data.size())), data.size());
  output = nullptr;
  P<IKpInputStream> file = NewFileInputStreamWithMode(ExistingSpec(dir.Path("out.bin")), 32, 0);
  EXPECT_EQ(ReadAll(file), data);
  EXPECT_EQ(file->GetMode(), 32);

  P<IKpInputStream> identified = NewFileInputStream(ExistingSpec(dir.Path("out.bin")), 0x50444621, 100);
  EXPECT_EQ(identified->GetMode(), 0x21);
  EXPECT_EQ(gIdentifyCalls, 1);
  EXPECT_EQ(ReadAll(identified), data);

  P<IKpInputStream> memory = NewMemoryInputStream(data.data(), static_cast<uint32_t>(data.size()), 33);
  EXPECT_EQ(ReadAll(memory), data);
  EXPECT_EQ(memory->GetMode(), 33);

  P<CKpHandle> handle = HandleOf(data);
  P<IKpInputStream> fromHandle = NewHandleInputStream(handle, 34);
  EXPECT_EQ(ReadAll(fromHandle), data);
  EXPECT_EQ(fromHandle->GetMode(), 34);

  std::string text;
  VekPtr<IVekStream> string = VekPtr<IVekStream>::Adopt(NewVekStringStream(&text));
  P<IKpOutputStream> toString = NewOutputStream(string.get(), 35);
  toString->Write(data.data(), static_cast<uint32_t>(data.size()));
  P<IKpInputStream> fromString = NewInputStream(string.get(), -1);
  fromString->SetPosition(0);
  EXPECT_EQ(ReadAll(fromString), data);
  EXPECT_EQ(fromString->GetMode(), 0);  // -1 is kept as 0
}

TEST(CKpStreams, ReadsAndSkipsPastTheEnd) {
  P<IKpInputStream> stream = NewMemoryInputStream("abcd", 4, 0);
  char bytes[10];
  EXPECT_EQ(stream->Read(bytes, 10), 4u);
  EXPECT_EQ(stream->Read(bytes, 10), 0u);
  stream->SetPosition(1);
  EXPECT_EQ(stream->Skip(100), 100);
  EXPECT_EQ(stream->Read(bytes, 1), 0u);
  EXPECT_EQ(stream->GetPosition(), 101u);
  EXPECT_EQ(stream->Skip(-101), -101);
  EXPECT_EQ(CodeOf([&] { stream->Skip(-1); }), kEBadParam);
  P<IKpInputStream> seven = NewMemoryInputStream("1234567", 7, 0);
  seven->SetPosition(5);
  EXPECT_EQ(seven->GetLength(), 7u);
}

TEST(CKpStreams, StatusesBecomeErrors) {
  TempFolder dir;
  dir.Write("f", "ab");
  // Directly over the unbuffered file adapter, the end of the file is an error.
  VekPtr<IVekStream> file = VekPtr<IVekStream>::Adopt(NewVekFileInputStream(ExistingSpec(dir.Path("f"))));
  P<IKpInputStream> unbuffered = NewInputStream(file.get(), 0);
  char bytes[4];
  EXPECT_EQ(unbuffered->Read(bytes, 4), 2u);
  EXPECT_EQ(CodeOf([&] { unbuffered->Read(bytes, 1); }), kVekEndOfStream);

  P<CKpHandle> handle = CKpHandle::Create(4);
  VekPtr<IVekStream> sequential = VekPtr<IVekStream>::Adopt(NewVekHandleOutputStream(handle, 0, 0, true, 64));
  ASSERT_EQ(sequential->Open(kVekAccessWrite, kVekSeekSequential), 0);
  P<IKpOutputStream> output = NewOutputStream(sequential.get(), 0);
  EXPECT_EQ(output->Write("abc", 3), 3u);
  EXPECT_EQ(CodeOf([&] { output->SetPosition(0); }), kVekNotSeekable);
  EXPECT_EQ(CodeOf([&] { output->GetLength(); }), kVekNotSeekable);

  EXPECT_EQ(CodeOf([] { NewInputStream(nullptr, 0); }), kEBadParam);
  EXPECT_EQ(CodeOf([] { NewOutputStream(nullptr, 0); }), kEBadParam);
}

TEST(CKpStreams, MissingFilesAreNotIdentified) {
  TempFolder dir;
  IdentifyHookInstalled hook;
  EXPECT_EQ(CodeOf([&] { NewFileInputStream(filetest::ChildSpec(dir, u"missing"), 0, 0); }), kEFileNotFound);
  EXPECT_EQ(gIdentifyCalls, 0);
  EXPECT_EQ(CodeOf([&] { NewFileOutputStream(filetest::ChildSpec(dir, u"missing"), 0); }), kEFileNotFound);
}

// A writer that fails part way leaves the old file; a complete one replaces it, and closing
// explicitly reports the outcome.
TEST(CKpStreams, FileOutputReplacesTheFileOnlyWhenComplete) {
  TempFolder dir;
  dir.Write("prefs.plist", "old preferences");
  EXPECT_THROW(
      {
        P<IKpOutputStream> stream = NewFileOutputStream(ExistingSpec(dir.Path("prefs.plist")), -1);
        StreamPrintf(stream, "<plist>");
        throw std::runtime_error("the writer failed");
      },
      std::runtime_error);
  EXPECT_EQ(dir.Read("prefs.plist"), "old preferences");

  P<IKpOutputStream> stream = NewFileOutputStream(ExistingSpec(dir.Path("prefs.plist")), -1);
  StreamPrintf(stream, "<plist>new</plist>");  // written from the start, over the former bytes
  stream->Flush();
  EXPECT_EQ(dir.Read("prefs.plist"), "old preferences");
  CloseFileOutputStream(stream);
  EXPECT_EQ(dir.Read("prefs.plist"), "<plist>new</plist>");
  EXPECT_EQ(CountEntries(dir.Path()), 1);
  EXPECT_EQ(CodeOf([&] { stream->Write("x", 1); }), kEBadParam);
  EXPECT_EQ(CodeOf([] { CloseFileOutputStream(NewOutputStream(VekPtr<IVekStream>::Adopt(NewVekMemoryStream("", 0)).get(), 0)); }),
            kEBadParam);
}

// A write the file system refuses fails the whole session: neither an explicit close nor the
// stream's release puts the partial contents in place, and no scratch file stays behind.
TEST(CKpStreams, AWriteTheDiskRefusesLeavesTheOldFile) {
  for (bool closeExplicitly : {true, false}) {
    SCOPED_TRACE(closeExplicitly ? "closed" : "released");
    TempFolder dir;
    dir.Write("doc", "old contents");
    P<IKpOutputStream> stream = NewFileOutputStream(ExistingSpec(dir.Path("doc")), 0);
    {
      FileSizeLimit limit(4096);
      const std::string big(16384, 'n');
      EXPECT_EQ(CodeOf([&] { stream->Write(big.data(), static_cast<uint32_t>(big.size())); }), kEDiskFull);
    }
    EXPECT_EQ(stream->Write("fits", 4), 4u);
    if (closeExplicitly) {
      EXPECT_EQ(CodeOf([&] { CloseFileOutputStream(stream); }), kEDiskFull);
    } else {
      stream = nullptr;
    }
    EXPECT_EQ(dir.Read("doc"), "old contents");
    EXPECT_EQ(CountEntries(dir.Path()), 1);
  }
}

// The file stream reads a whole buffer ahead of its caller: bytes changed on the disk after the
// first read show only from the buffer's end on, which tells the buffer's size.
TEST(CKpStreams, FileInputReadsThroughABufferOfTheAskedSize) {
  struct Case {
    uint32_t asked;
    size_t buffer;
  } cases[] = {{0, 4096}, {100, 256}, {5000, 5000}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.asked);
    TempFolder dir;
    dir.Write("f", std::string(8192, 'a'));
    P<IKpInputStream> stream = NewFileInputStream(ExistingSpec(dir.Path("f")), kNoFileTypeHint, c.asked);
    char first = 0;
    ASSERT_EQ(stream->Read(&first, 1), 1u);
    {
      std::fstream inPlace(dir.Path("f"), std::ios::in | std::ios::out | std::ios::binary);
      inPlace << std::string(8192, 'b');
    }
    std::string rest(8191, 0);
    ASSERT_EQ(stream->Read(rest.data(), 8191), 8191u);
    EXPECT_EQ(rest.find('b') + 1, c.buffer);
  }
}

TEST(StreamPrintf, TextPiecesAndLimits) {
  std::string text;
  VekPtr<IVekStream> string = VekPtr<IVekStream>::Adopt(NewVekStringStream(&text));
  P<IKpOutputStream> stream = NewOutputStream(string.get(), 0);
  EXPECT_EQ(StreamPrintf(stream, "%d|", 7), 2u);
  EXPECT_EQ(StreamPrintfCR(stream, "%s", "cr"), 3u);
  EXPECT_EQ(StreamPrintfCRLF(stream, "%s", "crlf"), 6u);
  EXPECT_EQ(text, "7|cr\rcrlf\r\n");

  text.clear();
  stream->SetPosition(0);
  EXPECT_EQ(StreamPrintfCRLF(stream, "%s", std::string(3000, 'w').c_str()), 2048u);
  EXPECT_EQ(text, std::string(2046, 'w') + "\r\n");

  text.clear();
  stream->SetPosition(0);
  EXPECT_EQ(StreamWriteSystemString(stream, MakeString(u"caf\u00E9")), 4u);
  EXPECT_EQ(text.substr(0, 3), "caf");
  text.clear();
  stream->SetPosition(0);
  EXPECT_EQ(WriteStringUnits(stream, MakeString(u"AB")), 4u);
  const char16_t units[] = u"AB";
  EXPECT_EQ(std::memcmp(text.data(), units, 4), 0);
}

// --- Streams that lie about their data ---

namespace {

constexpr char kSmallList[] = "<plist><dict><key>a</key><string>b</string></dict></plist>";

// Each reader of a whole stream, run over a stream; its text, or the error code it threw.
struct WholeStreamReader {
  const char* name;
  std::string (*read)(IKpInputStream* stream);
};

class TextOfEvents : public IXmlParserCallback {
 public:
  void StartElement(P<CKpString> name, P<IVector>) override { text += "<" + name->ToNarrowStdString(); }
  void EndElement(P<CKpString>) override {}
  void CharacterData(P<CKpString> chunk) override { text += chunk->ToNarrowStdString(); }
  std::string text;
};

const WholeStreamReader kWholeStreamReaders[] = {
    {"property list",
     [](IKpInputStream* stream) {
       CPropertyListReader reader{P<IKpInputStream>(stream)};
       P<CKpDict> dict = reader.Read();
       return dict ? DynamicPointerCast<CKpString>(dict->GetValue(MakeString(u"a")))->ToNarrowStdString()
                   : std::string("(none)");
     }},
    {"XML parser",
     [](IKpInputStream* stream) {
       TextOfEvents events;
       CXmlParser parser(&events, true);
       parser.Create();
       parser.Parse(stream);
       return events.text;
     }},
    {"UTF-16 text",
     [](IKpInputStream* stream) {
       CKpTextFileReader reader(stream);
       return reader.GetRest()->ToNarrowStdString();
     }},
    {"8-bit lines",
     [](IKpInputStream* stream) {
       CKpBufferedInputStreamReader reader(stream);
       char line[128];
       reader.ReadLine(line, sizeof line);
       return std::string(line);
     }},
};

}  // namespace

TEST(CKpStreams, ReadCountsBeyondWhatWasAskedAreRefusedNotTrusted) {
  for (const WholeStreamReader& reader : kWholeStreamReaders) {
    SCOPED_TRACE(reader.name);
    RecordingStream lying(kSmallList);
    lying.overclaim = 4096;
    P<IKpInputStream> stream = NewInputStream(&lying, 0);
    EXPECT_EQ(CodeOf([&] { reader.read(stream); }), kStreamReadFailed);
  }
  RecordingStream lying("abc");
  lying.overclaim = 1;
  P<IKpInputStream> stream = NewInputStream(&lying, 0);
  char bytes[8];
  EXPECT_EQ(CodeOf([&] { stream->Read(bytes, 3); }), kStreamReadFailed);
}

TEST(CKpStreams, ClaimedLengthIsNotAllocatedBeforeTheBytesArrive) {
  const std::string expected[] = {"b", "<plist<dict<keya<stringb", kSmallList, kSmallList};
  for (size_t i = 0; i < std::size(kWholeStreamReaders); ++i) {
    const WholeStreamReader& reader = kWholeStreamReaders[i];
    SCOPED_TRACE(reader.name);
    // Half a gigabyte claimed, a few bytes held.
    RecordingStream hollow(kSmallList);
    hollow.claimedLength = 512u << 20;
    P<IKpInputStream> stream = NewInputStream(&hollow, 0);
    EXPECT_EQ(reader.read(stream), expected[i]);
    EXPECT_LE(hollow.LargestAsk(), 1u << 20);
  }
}
