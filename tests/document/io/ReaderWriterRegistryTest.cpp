// The reader registry: format numbers of names, lookups in registration order, and the
// identification of a file by its Mac type and extension.

#include <gtest/gtest.h>

#include <iterator>
#include <set>

#include "document/io/IWriter.h"
#include "tests/base/FileTestSupport.h"
#include "tests/document/io/ReaderTestSupport.h"

namespace {

using namespace reader_test;

TEST(FormatNumbers, ANameKeepsItsNumberAndNamesAreNumberedInOrder) {
  ReaderWriterRegistry& registry = GetReaderWriterRegistry();
  registry.Reset();
  registry.RegisterFormatNames();
  EXPECT_EQ(GetFormatId(kNamedFormats[0]), kFirstLocalFormatNumber);
  const int32_t first = registry.RegisterFormatName(u"one");
  const int32_t second = registry.RegisterFormatName(u"two");
  EXPECT_EQ(first, kFirstLocalFormatNumber + static_cast<int32_t>(std::size(kNamedFormats)));
  EXPECT_EQ(second, first + 1);
  EXPECT_EQ(registry.RegisterFormatName(u"one"), first);
  std::set<int32_t> numbers;
  for (const WideChar* name : kNamedFormats) numbers.insert(GetFormatId(name));
  registry.RegisterFormatNames();  // again: nothing renumbered
  for (const WideChar* name : kNamedFormats) EXPECT_TRUE(numbers.count(GetFormatId(name)));
  EXPECT_EQ(numbers.size(), std::size(kNamedFormats));
  EXPECT_GE(*numbers.begin(), kFirstLocalFormatNumber);
  // The native document and the codecs' PNG are two formats.
  EXPECT_NE(GetFormatId(u"PNG"), GetFormatId(u"kVekCfFormat_PNG"));
}

// Writes nothing; found by its format number.
class NumberedWriter : public IWriter {
 public:
  explicit NumberedWriter(int32_t format) : format(format) {}
  int32_t GetFormatId() override { return format; }
  uint32_t GetCreator() override { return 0; }
  uint32_t GetMacType() override { return 0; }
  int32_t WriteForExport(CDb8BitImage*, CDbDatabase*, const CExportOptions&, IKpOutputStream*,
                         CProgressIndicator*, bool) override {
    return 0;
  }
  int32_t format;
};

TEST(FormatNumbers, AResetForgetsTheWritersWithTheNumbers) {
  ReaderWriterRegistry& registry = GetReaderWriterRegistry();
  registry.Reset();
  P<NumberedWriter> old = MakeObject<NumberedWriter>(GetFormatId(u"old format"));
  registry.AddWriter(old.get());
  ASSERT_EQ(registry.FindWriter(old->format), old);
  registry.Reset();
  // The next name gets the old number: no writer answers for it.
  const int32_t reused = GetFormatId(u"another format");
  ASSERT_EQ(reused, old->format);
  EXPECT_EQ(registry.FindWriter(reused), nullptr);
  registry.Reset();
}

TEST(ReaderLookups, FirstMatchInRegistrationOrder) {
  StRegistryReaders readers;
  P<TestReader> gif = MakeReader("GIF", u"kVekCfFormat_GIF", FourCC("GIFf"), {u".gif"});
  P<TestReader> again = MakeReader("GIF2", u"kVekCfFormat_GIF", FourCC("GIF2"), {u".gif"});
  P<TestReader> text = MakeReader("TXT", u"kVekCfFormat_Text", FourCC("TEXT"), {u".txt"});
  readers.Add(gif.get());
  readers.Add(nullptr);
  readers.Add(again.get());
  readers.Add(text.get(), false);
  ReaderWriterRegistry& registry = GetReaderWriterRegistry();
  EXPECT_EQ(registry.GetReaders(true).size(), 3u);
  EXPECT_EQ(registry.GetReaders(false).size(), 2u);
  EXPECT_EQ(registry.FindReader(GetFormatId(u"kVekCfFormat_GIF")), gif);
  EXPECT_EQ(registry.FindReader(GetFormatId(u"kVekCfFormat_Text")), text);
  EXPECT_EQ(registry.FindReader(GetFormatId(u"kVekCfFormat_JPEG")), nullptr);
  EXPECT_EQ(registry.FindFormatByExtension(u".gif"), GetFormatId(u"kVekCfFormat_GIF"));
  EXPECT_EQ(registry.FindFormatByMacType(FourCC("GIF2")), GetFormatId(u"kVekCfFormat_GIF"));
  EXPECT_EQ(registry.FindFormatByMacType(FourCC("none")), 0);

  // A reader that fails while it is asked makes the lookup answer 0; FindReader lets it pass.
  gif->throwOnQuestion = true;
  EXPECT_EQ(registry.FindFormatByMacType(FourCC("TEXT")), 0);
  EXPECT_THROW(registry.FindReader(GetFormatId(u"kVekCfFormat_Text")), EBadParam);
}

qv::FileSpec NamedSpec(const TempFolder& folder, const WideChar* name) {
  return filetest::ChildSpec(folder, name);
}

TEST(FileIdentification, ByMacTypeAndExtension) {
  StRegistryReaders readers;
  P<TestReader> text = MakeReader("T", u"kVekCfFormat_Text", FourCC("TEXT"), {u".txt"});
  P<TestReader> pdfByName = MakeReader("P", u"PDF", FourCC("PDFx"), {u".pdf"});
  P<TestReader> pdfByType = MakeReader("Q", u"EPSF", FourCC("PDF "));
  P<TestReader> pict = MakeReader("I", u"kVekCfFormat_PICT", FourCC("PICT"), {u".pct"});
  P<TestReader> gz = MakeReader("G", u"HTML", FourCC("zzzz"), {u".gz"});
  P<TestReader> bare = MakeReader("B", u"CSS", FourCC("yyyy"), {u"README"});
  P<TestReader> zero = MakeReader("Z", u"icns", FourCC("ZERO"));
  zero->format = 0;
  for (IReader* reader : {static_cast<IReader*>(text.get()), static_cast<IReader*>(pdfByName.get()),
                          static_cast<IReader*>(pdfByType.get()), static_cast<IReader*>(pict.get()),
                          static_cast<IReader*>(gz.get()), static_cast<IReader*>(bare.get()),
                          static_cast<IReader*>(zero.get())})
    readers.Add(reader);

  TempFolder folder;
  struct Case {
    const WideChar* name;
    uint32_t type;
    const WideChar* expected;  // a format name; null: 0
  } cases[] = {
      {u"notes.txt", FourCC("TEXT"), u"kVekCfFormat_Text"},
      // A 'TEXT' file no reader takes is of unknown kind, not nothing.
      {u"notes.zzz", FourCC("TEXT"), u"kKpInternalUnknownFormat"},
      // 'PDF ' goes by extension first, any other type by type first.
      {u"x.pdf", FourCC("PDF "), u"PDF"},
      {u"x.xyz", FourCC("PDF "), u"EPSF"},
      {u"x.pdf", FourCC("PICT"), u"kVekCfFormat_PICT"},
      // The extension starts at the last full stop; no full stop: the whole name.
      {u"archive.tar.gz", FourCC("none"), u"HTML"},
      {u"README", FourCC("none"), u"CSS"},
      // A reader of the type whose number is 0 is passed over for the extension.
      {u"pic.pct", FourCC("ZERO"), u"kVekCfFormat_PICT"},
      {u"pic.abc", FourCC("ZERO"), nullptr},
      // No type at all, and nothing by extension.
      {u"data.abc", kNoMacType, nullptr},
  };
  for (const Case& c : cases) {
    const WideString name(c.name);
    SCOPED_TRACE(std::string(name.begin(), name.end()));
    const int32_t expected = c.expected ? GetFormatId(c.expected) : 0;
    EXPECT_EQ(GetReaderWriterRegistry().IdentifyFileFormat(NamedSpec(folder, c.name), c.type),
              expected);
  }

  // Without a type hint the item's own file type is read: a .txt file on disk is 'TEXT'.
  folder.Write("on-disk.txt", "hello");
  EXPECT_EQ(GetReaderWriterRegistry().IdentifyFileFormat(NamedSpec(folder, u"on-disk.txt"), 0),
            GetFormatId(u"kVekCfFormat_Text"));
  // A reader failing while it is asked makes the answer 0.
  text->throwOnQuestion = true;
  EXPECT_EQ(GetReaderWriterRegistry().IdentifyFileFormat(NamedSpec(folder, u"notes.txt"),
                                                         FourCC("PICT")),
            0);
}

}  // namespace
