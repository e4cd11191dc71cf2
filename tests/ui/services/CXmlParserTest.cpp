#include "ui/services/CXmlParser.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "base/CKpStreams.h"
#include "base/CKpString.h"
#include "base/CVector.h"
#include "base/EVekErr.h"
#include "base/IVector.h"

namespace {

// Writes every event as one line: "<name a=v", ">name", "'text", "!comment".
class EventLog : public IXmlParserCallback {
 public:
  void StartElement(P<CKpString> name, P<IVector> attributes) override {
    if (throwOn == "start") throw std::runtime_error("callback failure");
    std::u16string line = u"<" + Text(name);
    for (int32_t i = 0; i < attributes->Count(); ++i)
      line += (i % 2 == 0 ? u" " : u"=") + Text(DynamicPointerCast<CKpString>(attributes->At(i)));
    events.push_back(line);
    lastAttributes = attributes;
  }
  void EndElement(P<CKpString> name) override { events.push_back(u">" + Text(name)); }
  void CharacterData(P<CKpString> text) override {
    if (throwOn == "text") throw EInternalError();
    events.push_back(u"'" + Text(text));
  }
  void Comment(P<CKpString> text) override { events.push_back(u"!" + Text(text)); }

  static std::u16string Text(const P<CKpString>& text) { return text ? text->ToStdString() : u"(null)"; }

  std::vector<std::u16string> events;
  P<IVector> lastAttributes;
  std::string throwOn;
};

// Parses the bytes into the log; false when the document is not well-formed. The parser is kept in
// `keep` when given, for its flags and error position.
bool Parse(const std::string& bytes, EventLog& log, bool utf8, std::unique_ptr<CXmlParser>* keep = nullptr) {
  auto parser = std::make_unique<CXmlParser>(&log, utf8);
  parser->Create();
  P<IKpInputStream> stream = NewMemoryInputStream(bytes.data(), static_cast<uint32_t>(bytes.size()), 0);
  bool ok = true;
  try {
    parser->Parse(stream);
  } catch (const EInternalError&) {
    ok = false;
  }
  if (keep) *keep = std::move(parser);
  return ok;
}

}  // namespace

TEST(CXmlParser, TurnsEventsIntoSharedStringsAndVectors) {
  EventLog log;
  ASSERT_TRUE(Parse("<a x=\"1\" y=\"2\"><!-- c --><b/>t</a>", log, true));
  const std::vector<std::u16string> expected = {u"<a x=1 y=2", u"! c ", u"<b", u">b", u"'t", u">a"};
  EXPECT_EQ(log.events, expected);
  // Names are the shared strings of the factory, so readers compare them by identity.
  EXPECT_EQ(log.lastAttributes->Count(), 0);  // <b/> has none
  EventLog again;
  Parse("<a x=\"1\"/>", again, true);
  EXPECT_EQ(again.lastAttributes->At(0).get(), MakeString(u"x").get());
}

TEST(CXmlParser, ReferencesSplitTextIntoPieces) {
  EventLog log;
  ASSERT_TRUE(Parse("<a>x&amp;y</a>", log, true));
  const std::vector<std::u16string> expected = {u"<a", u"'x", u"'&", u"'y", u">a"};
  EXPECT_EQ(log.events, expected);
}

TEST(CXmlParser, AByteOrderMarkMeansUtf8) {
  const std::string text = "<a>caf\xC3\xA9</a>";
  EventLog marked;
  std::unique_ptr<CXmlParser> parser;
  ASSERT_TRUE(Parse("\xEF\xBB\xBF" + text, marked, false, &parser));
  EXPECT_TRUE(parser->IsUtf8());
  EXPECT_EQ(marked.events[1], u"'caf\u00E9");

  EventLog plain;
  ASSERT_TRUE(Parse(text, plain, false, &parser));
  EXPECT_FALSE(parser->IsUtf8());
  EXPECT_NE(plain.events[1], u"'caf\u00E9");  // read in the system text encoding

  // Four bytes or fewer keep the mark, and expat sees it.
  EventLog tiny;
  EXPECT_FALSE(Parse("\xEF\xBB\xBF" "a", tiny, false, &parser));
  EXPECT_FALSE(parser->IsUtf8());
}

TEST(CXmlParser, MalformedDocumentsThrowAfterTheEventsBeforeTheError) {
  EventLog log;
  std::unique_ptr<CXmlParser> parser;
  EXPECT_FALSE(Parse("<a>\n<b>ok</b>\n<c>&</c></a>", log, true, &parser));
  EXPECT_EQ(log.events.front(), u"<a");
  EXPECT_EQ(parser->GetErrorLine(), 3);
  EXPECT_FALSE(parser->GetErrorText().empty());
  EventLog empty;
  EXPECT_FALSE(Parse("", empty, true));
}

TEST(CXmlParser, CallbackExceptionsStayInsideTheParser) {
  EventLog log;
  log.throwOn = "text";
  EXPECT_TRUE(Parse("<a>x<b>y</b></a>", log, true));
  const std::vector<std::u16string> expected = {u"<a", u"<b", u">b", u">a"};
  EXPECT_EQ(log.events, expected);
}

TEST(CXmlParser, EntitiesReachNoFileAndDoNotExplode) {
  EventLog outside;
  // An external entity is not loaded: its reference gives no text.
  Parse("<!DOCTYPE a [<!ENTITY e SYSTEM \"file:///etc/passwd\">]><a>&e;</a>", outside, true);
  for (const std::u16string& event : outside.events) EXPECT_EQ(event.find(u"root"), std::u16string::npos);

  // Ten levels of ten references each: 10^10 characters if expanded.
  std::string bomb = "<!DOCTYPE a [<!ENTITY e0 \"xxxxxxxxxx\">";
  for (int i = 1; i < 10; ++i) {
    bomb += "<!ENTITY e" + std::to_string(i) + " \"";
    for (int k = 0; k < 10; ++k) bomb += "&e" + std::to_string(i - 1) + ";";
    bomb += "\">";
  }
  bomb += "]><a>&e9;</a>";
  EventLog exploded;
  EXPECT_FALSE(Parse(bomb, exploded, true));  // expat refuses the amplification
}

TEST(GetXmlAttribute, FindsTheValueAfterTheName) {
  P<IVector> attributes = NewVector();
  attributes->Append(MakeString(u"a"));
  attributes->Append(MakeString(u"1"));
  attributes->Append(MakeString(u"b"));
  EXPECT_EQ(GetXmlAttribute(attributes, MakeString(u"a"))->ToStdString(), u"1");
  EXPECT_FALSE(GetXmlAttribute(attributes, MakeString(u"b")));  // the last element
  EXPECT_FALSE(GetXmlAttribute(attributes, MakeString(u"c")));
  EXPECT_FALSE(GetXmlAttribute(nullptr, MakeString(u"a")));
}
