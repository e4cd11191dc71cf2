#include "base/xml/CXmlParser.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "base/CKpStreams.h"
#include "base/CKpString.h"
#include "base/CVector.h"
#include "base/EVekErr.h"
#include "base/IVector.h"
#include "tests/base/RecordingStream.h"

namespace {

// Records every event as text: "<name a=v>", "</name>", "'text'", "!comment".
class Recorder final : public IXmlParserCallback {
 public:
  void StartElement(P<CKpString> name, P<IVector> attributes) override {
    WideString event = u"<" + name->ToStdString();
    for (int32_t i = 0; i < attributes->Count(); ++i)
      event += (i % 2 ? u"=" : u" ") + ToString(attributes->At(i))->ToStdString();
    events.push_back(event + u">");
    if (throwOnStart) throw EBadParam();
  }
  void EndElement(P<CKpString> name) override { events.push_back(u"</" + name->ToStdString() + u">"); }
  void CharacterData(P<CKpString> text) override { events.push_back(u"'" + text->ToStdString() + u"'"); }
  void Comment(P<CKpString> text) override { events.push_back(u"!" + text->ToStdString()); }

  std::vector<WideString> events;
  bool throwOnStart = false;
};

void Parse(Recorder& recorder, const std::string& text, bool utf8) {
  P<IKpInputStream> stream = NewMemoryInputStream(text.data(), static_cast<uint32_t>(text.size()), 0);
  CXmlParser parser(&recorder, utf8);
  parser.Create();
  parser.Parse(stream);
}

TEST(XmlParser, EventsArriveInDocumentOrderWithAttributesAlternating) {
  Recorder recorder;
  Parse(recorder, "<a x=\"1\" y=\"2\"><b/>t&amp;u<!--note--></a>", true);
  EXPECT_EQ((std::vector<WideString>{u"<a x=1 y=2>", u"<b>", u"</b>", u"'t'", u"'&'", u"'u'",
                                     u"!note", u"</a>"}),
            recorder.events)
      << "an element without attributes passes an empty vector; text split by an entity comes "
         "in several chunks";
}

TEST(XmlParser, ByteOrderMarkMeansUtf8WhateverTheFlag) {
  Recorder recorder;
  CXmlParser parser(&recorder, false);
  parser.Create();
  const std::string text = "\xEF\xBB\xBF<a>caf\xC3\xA9</a>";
  parser.ParseBytes(text.data(), static_cast<uint32_t>(text.size()));
  EXPECT_TRUE(parser.IsUtf8());
  EXPECT_EQ(u"'caf\u00e9'", recorder.events[1]);

  Recorder roman;
  Parse(roman, "<a>caf\x8E</a>", false);  // the system encoding without a mark
  EXPECT_EQ(u"'caf\u00e9'", roman.events[1]);

  Recorder declared;  // a declared encoding wins over the flag
  Parse(declared, "<?xml version=\"1.0\" encoding=\"UTF-8\"?><a>caf\xC3\xA9</a>", false);
  EXPECT_EQ(u"'caf\u00e9'", declared.events[1]);

  // Four bytes or fewer keep the mark: the parser sees it and the text is no document.
  Recorder tiny;
  EXPECT_THROW(Parse(tiny, "\xEF\xBB\xBF<", false), EInternalError);
}

TEST(XmlParser, MalformedDocumentsThrowAfterTheEventsBeforeTheFault) {
  Recorder recorder;
  EXPECT_THROW(Parse(recorder, "<a><b></a>", true), EInternalError);
  EXPECT_EQ((std::vector<WideString>{u"<a>", u"<b>"}), recorder.events);
  Recorder empty;
  EXPECT_THROW(Parse(empty, "", true), EInternalError);
}

TEST(XmlParser, CallbackExceptionsAreDroppedAndParsingGoesOn) {
  Recorder recorder;
  recorder.throwOnStart = true;
  Parse(recorder, "<a><b/></a>", true);
  EXPECT_EQ((std::vector<WideString>{u"<a>", u"<b>", u"</b>", u"</a>"}), recorder.events);
}

TEST(XmlParser, AttributeLookupInTheAlternatingVector) {
  P<IVector> attributes = NewVector();
  P<CKpString> x = MakeString(u"x"), y = MakeString(u"y"), z = MakeString(u"z");
  attributes->Append(x);
  attributes->Append(MakeString(u"1"));
  attributes->Append(y);
  attributes->Append(NewVector());
  attributes->Append(z);
  EXPECT_EQ(MakeString(u"1"), GetXmlAttribute(attributes, x));
  EXPECT_EQ(nullptr, GetXmlAttribute(attributes, y)) << "followed by no string";
  EXPECT_EQ(nullptr, GetXmlAttribute(attributes, z)) << "the last element";
  EXPECT_EQ(nullptr, GetXmlAttribute(attributes, MakeString(u"w")));
  EXPECT_EQ(nullptr, GetXmlAttribute(nullptr, x));
}

}  // namespace

// Pieces of text, failure positions and entities, through a parser kept past its parse.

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


// A long document: the same events (text joined across chunks), the byte-order mark honoured and
// a fault far in placed alike, whether read from memory, from a stream whole, or from a stream
// that claims more than the parser reads whole and so is read in many pieces.
TEST(CXmlParser, LongDocumentsFromAStreamReadAsTheSameBytesInMemory) {
  std::string good = "\xEF\xBB\xBF<list>";
  for (int i = 0; good.size() < 300000; ++i)
    good += "<item n=\"" + std::to_string(i) + "\">caf\xC3\xA9 " + std::to_string(i) + "</item>\n";
  const std::string bad = good + "<item>&</item>";
  good += "</list>";
  struct Outcome {
    std::vector<WideString> events;
    bool threw = false;
    int32_t line = 0;
    int32_t column = 0;
    bool utf8 = false;
  };
  enum class From { kMemory, kStream, kClaimingStream };
  auto read = [](const std::string& text, From from) {
    Recorder recorder;
    Outcome outcome;
    CXmlParser parser(&recorder, false);
    parser.Create();
    RecordingStream claiming(text);
    claiming.claimedLength = 64u << 20;
    try {
      if (from == From::kStream) {
        P<IKpInputStream> stream =
            NewMemoryInputStream(text.data(), static_cast<uint32_t>(text.size()), 0);
        parser.Parse(stream);
      } else if (from == From::kClaimingStream) {
        parser.Parse(NewInputStream(&claiming, 0));
        EXPECT_GT(claiming.asked.size(), 4u);
      } else {
        parser.ParseBytes(text.data(), static_cast<uint32_t>(text.size()));
      }
    } catch (const EVekErr& error) {
      outcome.threw = error.GetCode() == kEInternalError;
    }
    for (const WideString& event : recorder.events) {
      if (event[0] == u'\'' && !outcome.events.empty() && outcome.events.back()[0] == u'\'')
        outcome.events.back().insert(outcome.events.back().size() - 1,
                                     event.substr(1, event.size() - 2));
      else
        outcome.events.push_back(event);
    }
    outcome.line = parser.GetErrorLine();
    outcome.column = parser.GetErrorColumn();
    outcome.utf8 = parser.IsUtf8();
    return outcome;
  };
  const std::string* const texts[] = {&good, &bad};
  for (const std::string* text : texts) {
    const Outcome inMemory = read(*text, From::kMemory);
    for (const From from : {From::kStream, From::kClaimingStream}) {
      const Outcome streamed = read(*text, from);
      EXPECT_EQ(text == &bad, streamed.threw);
      EXPECT_EQ(inMemory.threw, streamed.threw);
      EXPECT_TRUE(streamed.utf8);
      EXPECT_EQ(inMemory.line, streamed.line);
      EXPECT_EQ(inMemory.column, streamed.column);
      ASSERT_EQ(inMemory.events.size(), streamed.events.size());
      EXPECT_TRUE(inMemory.events == streamed.events);
      EXPECT_EQ(u"'caf\u00e9 0'", streamed.events[2]);
    }
  }
}

// A stream read whole whose length is not what it holds: the parser reads what the claim covers
// and what arrives of it, as a parse of those bytes in memory would see them, and a stream that
// says it gave more than it was asked for is a read failure.
TEST(CXmlParser, AStreamClaimingTheWrongLengthIsReadAsFarAsItHoldsAndClaims) {
  std::string text = "<list>";
  for (int i = 0; text.size() < 20000; ++i) text += "<item>" + std::to_string(i) + "</item>\n";
  text += "</list>";
  struct Case {
    uint32_t claimed;
    uint32_t overclaim;
    size_t seen;  // the bytes a parse in memory must see alike
  } cases[] = {
      {static_cast<uint32_t>(2 * text.size()), 0, text.size()},
      {static_cast<uint32_t>(text.size() / 2), 0, text.size() / 2},
      {static_cast<uint32_t>(text.size()), 1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.claimed);
    RecordingStream stream(text);
    stream.claimedLength = c.claimed;
    stream.overclaim = c.overclaim;
    Recorder streamed;
    CXmlParser parser(&streamed, true);
    parser.Create();
    int32_t code = 0;
    try {
      parser.Parse(NewInputStream(&stream, 0));
    } catch (const EVekErr& error) {
      code = error.GetCode();
    }
    if (c.overclaim) {
      EXPECT_EQ(code, kStreamReadFailed);
      continue;
    }
    Recorder inMemory;
    CXmlParser reference(&inMemory, true);
    reference.Create();
    int32_t expectedCode = 0;
    try {
      reference.ParseBytes(text.data(), static_cast<uint32_t>(c.seen));
    } catch (const EVekErr& error) {
      expectedCode = error.GetCode();
    }
    EXPECT_EQ(code, expectedCode);
    EXPECT_EQ(c.seen < text.size(), code == kEInternalError);
    EXPECT_EQ(parser.GetErrorLine(), reference.GetErrorLine());
    EXPECT_EQ(parser.GetErrorColumn(), reference.GetErrorColumn());
    EXPECT_TRUE(streamed.events == inMemory.events);
  }
}
