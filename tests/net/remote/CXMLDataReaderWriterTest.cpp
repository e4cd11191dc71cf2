#include <gtest/gtest.h>

#include <string>

#include "base/CKpStreams.h"
#include "base/EVekErr.h"
#include "base/VekStreamAdapters.h"
#include "net/remote/CXMLDataReader.h"
#include "net/remote/CXMLDataWriter.h"
#include "tests/base/EVekErrTestSupport.h"
#include "tests/base/RecordingStream.h"

namespace {

CXMLData Read(const std::string& text, bool utf8 = true) {
  P<IKpInputStream> stream =
      NewMemoryInputStream(text.data(), static_cast<uint32_t>(text.size()), 0);
  CXMLDataReader reader;
  return reader.Parse(stream, utf8);
}

std::string Written(const CXMLData& node) {
  std::string bytes;
  VekPtr<IVekStream> sink = VekPtr<IVekStream>::Adopt(NewVekStringStream(&bytes));
  P<IKpOutputStream> stream = NewOutputStream(sink.get(), 0);
  CXMLDataWriter().Write(stream, node);
  return bytes;
}

TEST(XmlDataReader, KeepsAttributeAndChildOrderAndTheTextOfAnElement) {
  CXMLData root = Read("<a x=\"1\" y=\"2\"><b/>word<c></c></a>");
  EXPECT_EQ(u"a", root.GetName());
  ASSERT_EQ(2, root.GetAttributeCount());
  EXPECT_EQ(u"x", root.GetAttributeName(0));
  EXPECT_EQ(u"2", root.GetAttribute(u"y"));
  ASSERT_EQ(2, root.GetChildCount());
  EXPECT_EQ(u"b", root.GetChild(0).GetName());
  EXPECT_EQ(u"c", root.GetChild(1).GetName());
  EXPECT_EQ(u"word", root.GetText());

  // Each run replaces the text: whitespace after the last child is the last run.
  CXMLData spaced = Read("<a>first<b/>\n</a>");
  EXPECT_EQ(u"\n", spaced.GetText());
}

TEST(XmlDataReader, RefusesEmptyMalformedAndTooDeepDocuments) {
  EXPECT_THROW(Read(""), EInternalError);
  EXPECT_THROW(Read("<a><b></a>"), EInternalError);
  EXPECT_THROW(Read("<a>"), EInternalError);

  std::string deep;
  for (int i = 0; i < kMaxXmlDataNesting + 1; ++i) deep += "<e>";
  for (int i = 0; i < kMaxXmlDataNesting + 1; ++i) deep += "</e>";
  EXPECT_EQ(kEBadNesting, CodeOf([&] { Read(deep); }));
  std::string allowed;
  for (int i = 0; i < kMaxXmlDataNesting; ++i) allowed += "<e>";
  for (int i = 0; i < kMaxXmlDataNesting; ++i) allowed += "</e>";
  EXPECT_EQ(1, Read(allowed).GetChildCount());
}

TEST(XmlDataReader, PeerStreamsAreReadAsTheirBytesArriveAndNeverTrustedBeyondThem) {
  // Half a gigabyte claimed for a few bytes used to be zero-filled before the parse.
  RecordingStream hollow("<a x=\"1\"/>");
  hollow.claimedLength = 512u << 20;
  P<IKpInputStream> stream = NewInputStream(&hollow, 0);
  EXPECT_EQ(u"1", CXMLDataReader().Parse(stream, true).GetAttribute(u"x"));
  EXPECT_LE(hollow.LargestAsk(), 1u << 20);

  // A count beyond what was asked used to be parsed from past the buffer.
  RecordingStream lying("<a/>");
  lying.overclaim = 100;
  P<IKpInputStream> liar = NewInputStream(&lying, 0);
  EXPECT_EQ(kStreamReadFailed, CodeOf([&] { CXMLDataReader().Parse(liar, true); }));
}

TEST(XmlDataReader, EncodingsByMarkFlagAndDeclaration) {
  // The byte-order mark makes the document UTF-8 whatever the flag.
  EXPECT_EQ(u"caf\u00e9", Read("\xEF\xBB\xBF<a v=\"caf\xC3\xA9\"/>", false).GetAttribute(u"v"));
  EXPECT_EQ(u"caf\u00e9", Read("<a v=\"caf\xC3\xA9\"/>", true).GetAttribute(u"v"));
  // Without it and with the flag clear, the bytes are the system encoding (Mac Roman here).
  EXPECT_EQ(u"caf\u00e9", Read("<a v=\"caf\x8E\"/>", false).GetAttribute(u"v"));
  // Character references are the characters they name in either case.
  EXPECT_EQ(u"\u00e9", Read("<a v=\"&#233;\"/>", false).GetAttribute(u"v"));
  EXPECT_EQ(u"\u00e9", Read("<a v=\"&#233;\"/>", true).GetAttribute(u"v"));
  // Bytes that are not UTF-8 in a UTF-8 document are malformed.
  EXPECT_THROW(Read("<a v=\"caf\x8E\"/>", true), EInternalError);
}

TEST(XmlDataReader, SeveralDocumentsOneAfterAnother) {
  CXMLDataReader reader;
  for (const std::string text : {"<one><x/></one>", "<two/>"}) {
    P<IKpInputStream> stream =
        NewMemoryInputStream(text.data(), static_cast<uint32_t>(text.size()), 0);
    CXMLData root = reader.Parse(stream, true);
    EXPECT_EQ(text == "<two/>" ? 0 : 1, root.GetChildCount());
  }
}

TEST(XmlDataWriter, CompactTagsAndEscapedAttributeValuesThatReadBack) {
  EXPECT_EQ("<void></void>", Written(CXMLData(u"void")));

  CXMLData node(u"string");
  const WideString value = u"q\"<a>&\n\r\u00e9";
  node.AddAttribute(u"value", value);
  node.AddAttribute(u"value", u"second");  // a repeated name is written once, with the first
  CXMLData child(u"int");
  child.AddAttribute(u"value", u"3");
  node.AddChild(child);
  node.SetText(u"t");
  const std::string text = Written(node);
  EXPECT_EQ(
      "<string value=\"q&#34;&#60;a&#62;&#38;&#10;&#13;\xC3\xA9\">t<int value=\"3\"></int>"
      "</string>",
      text);
  CXMLData back = Read(text);
  EXPECT_EQ(value, back.GetAttribute(u"value"));
  EXPECT_EQ(u"3", back.GetChild(0).GetAttribute(u"value"));

  CXMLData lone(u"s");
  lone.AddAttribute(u"v", WideString(1, u'\xD800'));
  EXPECT_EQ("<s v=\"\xEF\xBF\xBD\"></s>", Written(lone)) << "an unpaired surrogate is replaced";
}

}  // namespace
