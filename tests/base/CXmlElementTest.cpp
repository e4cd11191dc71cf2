#include "base/CXmlElement.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/CKpFile.h"
#include "base/CKpFileRef.h"
#include "base/CKpString.h"
#include "base/CVector.h"
#include "tests/base/EVekErrTestSupport.h"
#include "tests/platform/TempFolder.h"
#include "base/xml/CXmlParser.h"

namespace {

P<CKpString> S(const WideChar* text) { return MakeString(text); }

// Collects "tag name=value ..." per element, values as the parser gives them.
class Collector : public IXmlParserCallback {
 public:
  void StartElement(P<CKpString> name, P<IVector> attributes) override {
    elements.push_back(name->ToStdString());
    for (int32_t i = 0; i + 1 < attributes->Count(); i += 2) {
      values.push_back(attributes->At(i + 1)->ToString()->ToStdString());
    }
  }
  void EndElement(P<CKpString>) override {}
  void CharacterData(P<CKpString>) override {}
  std::vector<WideString> elements;
  std::vector<WideString> values;
};

std::string WriteToFile(const TempFolder& dir, CXmlElement* element, int32_t encoding, bool restart = true) {
  P<CKpFile> file = CKpFile::FromPath(MakeStringFromCString(dir.Path("out.xml").c_str()).get(), false);
  if (!CKpFile::Exists(file)) file->CreateFile(0, 0);
  P<CKpFileRef> ref = CKpFileRef::Open(file.get(), true, encoding);
  ref->SetLength(0);
  element->Write(ref.get(), restart, encoding);
  ref->Close();
  return dir.Read("out.xml");
}

}  // namespace

TEST(XmlElement, WritesIndentedTreeWithOneElementPerLine) {
  TempFolder dir;
  P<CXmlElement> root = NewXmlElement(S(u"set").get());
  root->SetAttribute(S(u"name").get(), S(u"Default").get());
  P<CXmlElement> child = NewXmlElement(S(u"key").get());
  root->AddChild(child.get());
  root->GetChildren()->Append(S(u"not an element").get());  // skipped
  std::string expected = "<set name=\"Default\" >\r\t<key />\r</set>\r";
  EXPECT_EQ(WriteToFile(dir, root.get(), 1), expected);
  EXPECT_EQ(WriteToFile(dir, root.get(), 1), expected);
  EXPECT_EQ(WriteToFile(dir, NewXmlElement(S(u"empty").get()).get(), 1), "<empty />\r");
  // Without a restart the indent a parent left stays.
  EXPECT_EQ(WriteToFile(dir, child.get(), 1, false), "\t<key />\r");
  EXPECT_EQ(CodeOf([] { NewXmlElement(nullptr); }), kEOutOfMem);
}

// Values with markup characters, quotes, line breaks and non-ASCII text used to be written raw.
TEST(XmlElement, HostileAttributeValuesReadBackUnchanged) {
  TempFolder dir;
  const WideString hostile[] = {u"a<b>&c", u"say \"hi\"", u"tab\there\nline\rend", u"&amp; stays",
                                u"caf\u00e9 \u65e5\u672c \U0001F600", u"]]> <!-- x -->"};
  for (int32_t encoding : {1, 0}) {
    P<CXmlElement> root = NewXmlElement(S(u"cmd").get());
    for (size_t i = 0; i < std::size(hostile); ++i) {
      root->SetAttribute(MakeFormattedString(u"v%d", static_cast<int>(i)).get(), MakeStringFromStdString(hostile[i]).get());
    }
    std::string bytes = WriteToFile(dir, root.get(), encoding);
    Collector collector;
    CXmlParser parser(&collector, encoding == 1);
    parser.Create();
    parser.ParseBytes(bytes.data(), static_cast<uint32_t>(bytes.size()));
    ASSERT_EQ(collector.values.size(), std::size(hostile)) << encoding;
    std::vector<WideString> read(collector.values), written(std::begin(hostile), std::end(hostile));
    std::sort(read.begin(), read.end());
    std::sort(written.begin(), written.end());
    EXPECT_EQ(read, written) << encoding;
  }
}

TEST(XmlElement, TextXmlCannotCarryIsRefusedBeforeWriting) {
  TempFolder dir;
  P<CXmlElement> root = NewXmlElement(S(u"ok").get());
  P<CXmlElement> bad = NewXmlElement(S(u"child").get());
  bad->SetAttribute(S(u"v").get(), S(u"bell\u0007").get());
  root->AddChild(bad.get());
  EXPECT_EQ(CodeOf([&] { WriteToFile(dir, root.get(), 1); }), kEBadParam);
  EXPECT_EQ(CodeOf([&] { WriteToFile(dir, NewXmlElement(S(u"a b").get()).get(), 1); }), kEBadParam);
}

namespace {

// Wants character data only inside "t" elements, saying so at each start and end tag.
class TextOnlyInT : public IXmlParserCallback {
 public:
  TextOnlyInT() { WantCharacterData(false); }
  void StartElement(P<CKpString> name, P<IVector>) override {
    WantCharacterData(name->ToStdString() == u"t");
  }
  void EndElement(P<CKpString>) override { WantCharacterData(false); }
  void CharacterData(P<CKpString> piece) override { text += piece->ToStdString(); }
  WideString text;
};

}  // namespace

TEST(XmlParser, CharacterDataComesOnlyWhileTheCallbackWantsIt) {
  TextOnlyInT reader;
  CXmlParser parser(&reader, true);
  parser.Create();
  const std::string document = "<r>a<t>b&amp;<![CDATA[c]]></t>d\n<t>e</t><u>f</u></r>";
  parser.ParseBytes(document.data(), static_cast<uint32_t>(document.size()));
  EXPECT_EQ(reader.text, u"b&ce");
}
