#include "base/xml/CXmlParser.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "base/CKpStreams.h"
#include "base/CKpString.h"
#include "base/EVekErr.h"
#include "base/IVector.h"

namespace {

// Writes every event as one line: "<name a=v", ">name", "'text", "!comment".
class EventLog : public IXmlParserCallback {
 public:
  void StartElement(P<CKpString> name, P<IVector> attributes) override {
    std::u16string line = u"<" + Text(name);
    for (int32_t i = 0; i < attributes->Count(); ++i)
      line += (i % 2 == 0 ? u" " : u"=") + Text(DynamicPointerCast<CKpString>(attributes->At(i)));
    events.push_back(line);
  }
  void EndElement(P<CKpString> name) override { events.push_back(u">" + Text(name)); }
  void CharacterData(P<CKpString> text) override { events.push_back(u"'" + Text(text)); }
  void Comment(P<CKpString> text) override { events.push_back(u"!" + Text(text)); }

  static std::u16string Text(const P<CKpString>& text) { return text ? text->ToStdString() : u"(null)"; }

  std::vector<std::u16string> events;
};

// Parses the bytes into the log; false when the document is not well-formed. The parser is kept in
// `keep` when given, for its error position.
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

TEST(CXmlParser, ReferencesSplitTextIntoPieces) {
  EventLog log;
  ASSERT_TRUE(Parse("<a>x&amp;y</a>", log, true));
  const std::vector<std::u16string> expected = {u"<a", u"'x", u"'&", u"'y", u">a"};
  EXPECT_EQ(log.events, expected);
}

TEST(CXmlParser, AFailedParseSaysWhereItStopped) {
  EventLog log;
  std::unique_ptr<CXmlParser> parser;
  EXPECT_FALSE(Parse("<a>\n<b>ok</b>\n<c>&</c></a>", log, true, &parser));
  EXPECT_EQ(log.events.front(), u"<a");
  EXPECT_EQ(parser->GetErrorLine(), 3);
  EXPECT_EQ(parser->GetErrorColumn(), 4);
  EXPECT_FALSE(parser->GetErrorText().empty());
  EventLog fine;
  EXPECT_TRUE(Parse("<a/>", fine, true, &parser));
  EXPECT_EQ(parser->GetErrorLine(), 0);
  EXPECT_TRUE(parser->GetErrorText().empty());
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

