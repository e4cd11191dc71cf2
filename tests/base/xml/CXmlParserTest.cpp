#include "base/xml/CXmlParser.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/CKpStreams.h"
#include "base/CKpString.h"
#include "base/CVector.h"
#include "base/EVekErr.h"
#include "base/IVector.h"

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
