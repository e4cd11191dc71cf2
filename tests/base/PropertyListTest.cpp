#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/CKpDict.h"
#include "base/CKpFile.h"
#include "base/CKpStreams.h"
#include "base/CKpString.h"
#include "base/CPropertyList.h"
#include "base/CPropertyListReader.h"
#include "base/CPropertyListWriter.h"
#include "base/CVector.h"
#include "base/EVekErr.h"
#include "base/PropertyListTags.h"
#include "base/TextForms.h"
#include "base/VekStreamAdapters.h"
#include "base/xml/CXmlParser.h"
#include "plugins/runtime/VekClassID.h"
#include "tests/base/FileTestSupport.h"
#include "tests/base/EVekErrTestSupport.h"
#include "tests/TestData.h"

using filetest::ChildSpec;

namespace {

const std::string kHead =
    "\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r"
    "<!DOCTYPE plist SYSTEM \"file://localhost/System/Library/DTDs/PropertyList.dtd\">\r"
    "<plist version=\"0.9\">\r";

P<CKpString> Key(const char16_t* text) { return MakeString(text); }

std::string WriteToString(CKpDict* dict) {
  std::string bytes;
  VekPtr<IVekStream> sink = VekPtr<IVekStream>::Adopt(NewVekStringStream(&bytes));
  P<IKpOutputStream> stream = NewOutputStream(sink.get(), 0);
  NewPropertyListWriter(stream)->Write(dict);
  return bytes;
}

P<CKpDict> ReadString(const std::string& text) {
  P<IKpInputStream> stream = NewMemoryInputStream(text.data(), static_cast<uint32_t>(text.size()), 0);
  CPropertyListReader reader(stream);
  return reader.Read();
}

P<CKpDict> Salvage(const std::string& text, PropertyListDamage& damage) {
  P<IKpInputStream> stream = NewMemoryInputStream(text.data(), static_cast<uint32_t>(text.size()), 0);
  CPropertyListReader reader(stream);
  return reader.ReadSalvaging(damage);
}

// The line of the written text that holds the key's value (the line after its key line).
std::string ValueLineOf(const std::string& written, const std::string& key) {
  const std::string keyLine = "<key>" + key + "</key>\r";
  size_t at = written.find(keyLine);
  if (at == std::string::npos) return "(missing)";
  at += keyLine.size();
  return written.substr(at, written.find('\r', at) - at);
}

std::string Text(const CKpObject* value) {
  const auto* text = dynamic_cast<const CKpString*>(value);
  return text ? std::string(text->ToNarrowStdString()) : "(not a string)";
}

class NotWritable : public CKpObject {};

}  // namespace

// --- Writing ---

TEST(PropertyListWriter, EmptyDictionaryIsExactlyTheFixedLines) {
  P<CKpDict> empty = NewDict();
  EXPECT_EQ(WriteToString(empty), kHead + "<dict>\r</dict>\r</plist>\r");
}

TEST(PropertyListWriter, NestedDictionaryIsIndentedByLevel) {
  P<CKpDict> inner = NewDict();
  inner->SetString(Key(u"a"), MakeString(u"x"));
  P<CKpDict> top = NewDict();
  top->SetValue(Key(u"d"), inner);
  EXPECT_EQ(WriteToString(top), kHead +
                                    "<dict>\r"
                                    "\t<key>d</key>\r"
                                    "\t<dict>\r"
                                    "\t\t<key>a</key>\r"
                                    "\t\t<string>x</string>\r"
                                    "\t</dict>\r"
                                    "</dict>\r"
                                    "</plist>\r");
}

TEST(PropertyListWriter, ScalarElementFollowsTheText) {
  P<CKpDict> dict = NewDict();
  dict->SetBool(Key(u"b"), false);
  dict->SetLong(Key(u"l"), 42);
  dict->SetDouble(Key(u"half"), 0.5);
  dict->SetDouble(Key(u"three"), 3.0);
  struct Case {
    const char16_t* text;
    const char* line;
  };
  const Case strings[] = {
      {u"1e5", "<real>1e5</real>"},          {u"12a", "<string>12a</string>"},
      {u"True", "<string>True</string>"},    {u"-7", "<integer>-7</integer>"},
      {u"1.", "<string>1.</string>"},        {u"", "<string></string>"},
  };
  for (const Case& c : strings) dict->SetString(Key((std::u16string(u"s") + c.text).c_str()), MakeString(c.text));
  const std::string written = WriteToString(dict);
  EXPECT_EQ(ValueLineOf(written, "b"), "\t<bool>false</bool>");
  EXPECT_EQ(ValueLineOf(written, "l"), "\t<integer>42</integer>");
  EXPECT_EQ(ValueLineOf(written, "half"), "\t<real>0.5</real>");
  EXPECT_EQ(ValueLineOf(written, "three"), "\t<integer>3</integer>");
  for (const Case& c : strings) {
    std::string key = "s" + MakeString(c.text)->ToNarrowStdString();
    EXPECT_EQ(ValueLineOf(written, key), std::string("\t") + c.line) << key;
  }
}

TEST(PropertyListWriter, UnwritableEntriesAndItemsAreLeftOut) {
  P<IVector> array = NewVector();
  array->Append(MakeString(u"x"));
  array->Append(nullptr);
  array->Append(NewDict());
  array->Append(MakeObject<NotWritable>());
  P<CKpDict> dict = NewDict();
  dict->SetValue(Key(u"array"), array);
  dict->SetValue(Key(u"odd"), MakeObject<NotWritable>());
  dict->SetValue(Key(u"none"), nullptr);
  dict->SetString(Key(u"after"), MakeString(u"kept"));
  const std::string written = WriteToString(dict);
  EXPECT_EQ(written.find("odd"), std::string::npos);
  EXPECT_EQ(written.find("none"), std::string::npos);
  EXPECT_NE(written.find("\t<array>\r\t\t<string>x</string>\r\t\t<dict>\r\t\t</dict>\r\t</array>\r"), std::string::npos);
  P<CKpDict> back = ReadString(written);
  ASSERT_TRUE(back);
  EXPECT_EQ(back->Count(), 2);
  EXPECT_EQ(Text(back->GetValue(Key(u"after"))), "kept");
}

TEST(PropertyListWriter, MarkupIsEscapedAndForbiddenCharactersReplaced) {
  P<CKpDict> dict = NewDict();
  dict->SetString(Key(u"amp&<key>"), MakeString(u"a<b & c>d"));
  // A control character and an unpaired surrogate: XML has no way to write them.
  const char16_t bad[] = {u'o', u'k', 0x0001, u'!', 0xD800, u'.', 0};
  dict->SetString(Key(u"bad"), MakeString(bad));
  const std::string written = WriteToString(dict);
  EXPECT_NE(written.find("<key>amp&amp;&lt;key&gt;</key>"), std::string::npos);
  EXPECT_NE(written.find("<string>a&lt;b &amp; c&gt;d</string>"), std::string::npos);
  EXPECT_EQ(written.find('\x01'), std::string::npos);

  // The file stays well-formed: the strict reader reads every entry back.
  P<CKpDict> back = ReadString(written);
  ASSERT_TRUE(back);
  EXPECT_EQ(Text(back->GetValue(Key(u"amp&<key>"))), "a<b & c>d");
  EXPECT_EQ(back->GetString(Key(u"bad"))->ToStdString(), std::u16string(u"ok\uFFFD!\uFFFD."));
}

TEST(PropertyListWriter, ContainersMetAgainInsideThemselvesAreLeftOut) {
  P<CKpDict> dict = NewDict();
  P<IVector> array = NewVector();
  array->Append(MakeString(u"item"));
  array->Append(array);  // the array holds itself
  dict->SetValue(Key(u"array"), array);
  dict->SetValue(Key(u"self"), dict);
  dict->SetString(Key(u"plain"), MakeString(u"v"));
  const std::string written = WriteToString(dict);
  P<CKpDict> back = ReadString(written);
  ASSERT_TRUE(back);
  EXPECT_FALSE(back->Contains(Key(u"self").get()));
  P<IVector> readArray = DynamicPointerCast<IVector>(back->GetValue(Key(u"array")));
  ASSERT_TRUE(readArray);
  EXPECT_EQ(readArray->Count(), 1);
  dict->Remove(Key(u"self").get());  // break the cycles for the counts
  array->Clear();
}

// --- Reading ---

TEST(PropertyListReader, EveryValueKindRoundTrips) {
  P<CKpDict> nested = NewDict();
  nested->SetString(Key(u"inner"), MakeString(u"deep"));
  P<IVector> list = NewVector();
  list->Append(MakeString(u"one"));
  list->Append(MakeStringFromLong(2));
  P<IVector> sublist = NewVector();
  sublist->Append(NewDict());
  list->Append(sublist);
  const VekClassID id{0x01020304, 0x0506, 0x0708, {9, 10, 11, 12, 13, 14, 15, 16}};

  P<CKpDict> dict = NewDict();
  dict->SetBool(Key(u"yes"), true);
  dict->SetBool(Key(u"no"), false);
  dict->SetLong(Key(u"long"), -2147483647 - 1);
  dict->SetDouble(Key(u"double"), 1.0 / 3.0);
  dict->SetDouble(Key(u"big"), 1e300);
  dict->SetPoint(Key(u"point"), FloatPoint{1.5f, -2.0f});
  dict->SetColor(Key(u"colour"), 0x11223380);
  dict->SetClassID(Key(u"class"), &id);
  // Every line end survives: XML readers turn a raw CR or CR LF into LF.
  dict->SetString(Key(u"text"), MakeString(u"caf\u00E9 \u6F22\u5B57 \U0001F600 line\nbreak\ttab\rmac\r\ndos"));
  dict->SetString(Key(u"key\rwith a CR"), MakeString(u"\r"));
  dict->SetString(Key(u"empty"), GetEmptyString());
  dict->SetValue(Key(u"dict"), nested);
  dict->SetValue(Key(u"list"), list);

  P<CKpDict> back = ReadString(WriteToString(dict));
  ASSERT_TRUE(back);
  EXPECT_EQ(back->Count(), dict->Count());
  EXPECT_TRUE(back->GetBool(Key(u"yes")));
  EXPECT_EQ(back->GetValue(Key(u"yes")).get(), GetTrueString().get());
  EXPECT_FALSE(back->GetBool(Key(u"no")));
  EXPECT_EQ(back->GetLong(Key(u"long")), -2147483647 - 1);
  EXPECT_EQ(back->GetDouble(Key(u"double")), 1.0 / 3.0);
  EXPECT_EQ(back->GetDouble(Key(u"big")), 1e300);
  EXPECT_EQ(back->GetPoint(Key(u"point")).x, 1.5f);
  EXPECT_EQ(back->GetPoint(Key(u"point")).y, -2.0f);
  EXPECT_EQ(back->GetColor(Key(u"colour")), 0x11223380u);
  const VekClassID readId = back->GetClassID(Key(u"class"));
  EXPECT_TRUE(VekEqualID(&readId, &id));
  EXPECT_EQ(back->GetValue(Key(u"text")), dict->GetValue(Key(u"text")));
  EXPECT_EQ(Text(back->GetValue(Key(u"key\rwith a CR"))), "\r");
  EXPECT_EQ(back->GetValue(Key(u"empty")).get(), GetEmptyString().get());
  P<CKpDict> readNested = DynamicPointerCast<CKpDict>(back->GetValue(Key(u"dict")));
  ASSERT_TRUE(readNested);
  EXPECT_EQ(Text(readNested->GetValue(Key(u"inner"))), "deep");
  P<IVector> readList = DynamicPointerCast<IVector>(back->GetValue(Key(u"list")));
  ASSERT_TRUE(readList);
  ASSERT_EQ(readList->Count(), 3);
  EXPECT_EQ(Text(readList->At(0)), "one");
  EXPECT_EQ(AsLong(readList->At(1)), 2);
  P<IVector> readSublist = DynamicPointerCast<IVector>(readList->At(2));
  ASSERT_TRUE(readSublist);
  EXPECT_TRUE(DynamicPointerCast<CKpDict>(readSublist->At(0)));
}

TEST(PropertyListReader, ForeignTextIsReadByTheStateRules) {
  struct Case {
    const char* name;
    const char* text;
    std::vector<std::pair<const char16_t*, const char*>> entries;  // key, value text
  };
  const Case cases[] = {
      {"scalars arrive as their text",
       "<plist><dict><key>n</key><integer>7</integer><key>b</key><bool>true</bool></dict></plist>",
       {{u"n", "7"}, {u"b", "true"}}},
      {"line feeds and no mark",
       "<?xml version=\"1.0\"?>\n<plist version=\"0.9\">\n<dict>\n\t<key>k</key>\n\t<string>v</string>\n</dict>\n</plist>\n",
       {{u"k", "v"}}},
      {"whitespace is kept", "<plist><dict><key>n</key><integer> 5 </integer></dict></plist>", {{u"n", " 5 "}}},
      {"empty elements are empty strings", "<plist><dict><key>e</key><string/><key>f</key><string></string></dict></plist>",
       {{u"e", ""}, {u"f", ""}}},
      {"true and false elements are not values",
       "<plist><dict><key>t</key><true/><key>k</key><string>v</string></dict></plist>", {{u"k", "v"}}},
      {"a later entry replaces an earlier one",
       "<plist><dict><key>k</key><string>1</string><key>k</key><string>2</string></dict></plist>", {{u"k", "2"}}},
      {"two keys in a row put the rest out of step",
       "<plist><dict><key>a</key><key>b</key><string>v</string><key>c</key><string>w</string></dict></plist>", {}},
      {"references, comments and attributes",
       "<plist a=\"1\"><!-- note --><dict><key>k&amp;</key><string x=\"y\">&lt;&#65;&#x42;</string></dict></plist>",
       {{u"k&", "<AB"}}},
      {"the first end tag inside a scalar ends it; the text after it is dropped",
       "<plist><dict><key>k</key><string>a<b>x</b>c</string><key>m</key><string> d </string></dict></plist>",
       {{u"k", "ax"}, {u"m", " d "}}},
      {"unknown elements between entries carry no text",
       "<plist><dict>\n <x>t</x> <key>k</key>\n<y/>\n<string>v</string></dict></plist>", {}},
      {"the last dict inside plist wins",
       "<plist><dict><key>a</key><string>1</string></dict><dict><key>b</key><string>2</string></dict></plist>",
       {{u"b", "2"}}},
      {"a value before any key is lost; the entries after it are read",
       "<plist><dict><x/><string>lost</string><key>k</key><string>v</string></dict></plist>", {{u"k", "v"}}},
      {"unknown elements in arrays are transparent",
       "<plist><dict><key>l</key><array><x><string>s</string></x></array></dict></plist>", {}},
  };
  for (const Case& c : cases) {
    P<CKpDict> dict = ReadString(c.text);
    ASSERT_TRUE(dict) << c.name;
    if (std::string(c.name) == "unknown elements in arrays are transparent") {
      P<IVector> list = DynamicPointerCast<IVector>(dict->GetValue(Key(u"l")));
      ASSERT_TRUE(list) << c.name;
      ASSERT_EQ(list->Count(), 1) << c.name;
      EXPECT_EQ(Text(list->At(0)), "s") << c.name;
      continue;
    }
    EXPECT_EQ(dict->Count(), static_cast<int32_t>(c.entries.size())) << c.name;
    for (const auto& [key, value] : c.entries) EXPECT_EQ(Text(dict->GetValue(Key(key))), value) << c.name;
  }
  P<CKpDict> read = ReadString("<plist><dict><key>b</key><bool>true</bool></dict></plist>");
  EXPECT_TRUE(read->GetBool(Key(u"b")));
}

// Most files are read by the quick scan; one that leaves its plain form near the end (a
// processing instruction, a CDATA section) is read again from the start by the parser, and reads
// as its plain form: what the scan had read by then is gone.
TEST(PropertyListReader, AFileLeavingThePlainFormLateReadsAsItsPlainForm) {
  const auto number = [](int i) {
    const std::string digits = std::to_string(i);
    return std::u16string(digits.begin(), digits.end());
  };
  P<CKpDict> dict = NewDict();
  for (int i = 0; i < 300; ++i) {
    P<CKpDict> entry = NewDict();
    entry->SetString(Key(u"name"), MakeStringFromStdString(u"layer \u00E9 " + number(i)));
    entry->SetLong(Key(u"index"), i);
    dict->SetValue(MakeStringFromStdString(u"group" + number(i)), entry);
  }
  dict->SetString(Key(u"last"), MakeString(u"a<b"));
  const std::string plain = WriteToString(dict);
  const size_t lastValue = plain.find("<string>a&lt;b</string>");
  ASSERT_NE(lastValue, std::string::npos);
  std::string withInstruction = plain;
  withInstruction.insert(withInstruction.rfind("</dict>"), "<?note late?>");
  std::string withSection = plain;
  withSection.replace(lastValue, std::string("<string>a&lt;b</string>").size(),
                      "<string><![CDATA[a<b]]></string>");
  for (const std::string& text : {plain, withInstruction, withSection}) {
    P<CKpDict> back = ReadString(text);
    ASSERT_TRUE(back);
    ASSERT_EQ(back->Count(), dict->Count());
    for (int32_t i = 0; i < dict->Count(); ++i) {
      P<CKpObject> key = dict->KeyAt(i);
      P<CKpDict> original = DynamicPointerCast<CKpDict>(dict->GetValue(key));
      P<CKpDict> read = DynamicPointerCast<CKpDict>(back->GetValue(key));
      if (!original) {
        EXPECT_EQ(back->GetValue(key).get(), dict->GetValue(key).get());
        continue;
      }
      ASSERT_TRUE(read);
      EXPECT_EQ(read->GetValue(Key(u"name")).get(), original->GetValue(Key(u"name")).get());
      EXPECT_EQ(read->GetLong(Key(u"index")), original->GetLong(Key(u"index")));
    }
  }
}

// A list is read from the stream's position, whole up to the parser's bound and as it arrives
// beyond it.
TEST(PropertyListReader, ListsAroundTheWholeDocumentBoundReadAlike) {
  const std::string prefix = "not part of the list";
  const std::string head = "<plist><dict><key>k</key><string>v</string>";
  const std::string tail = "<key>m</key><string>w</string></dict></plist>";
  for (const size_t extra : {size_t{0}, size_t{1}}) {
    std::string text = prefix + head;
    text.append(kXmlWholeDocument + extra - head.size() - tail.size(), ' ');
    text += tail;
    ASSERT_EQ(text.size() - prefix.size(), kXmlWholeDocument + extra);
    P<IKpInputStream> stream =
        NewMemoryInputStream(text.data(), static_cast<uint32_t>(text.size()), 0);
    stream->SetPosition(static_cast<uint32_t>(prefix.size()));
    CPropertyListReader reader(stream);
    P<CKpDict> dict = reader.Read();
    ASSERT_TRUE(dict) << extra;
    EXPECT_EQ(dict->Count(), 2) << extra;
    EXPECT_EQ(Text(dict->GetValue(Key(u"k"))), "v") << extra;
    EXPECT_EQ(Text(dict->GetValue(Key(u"m"))), "w") << extra;
    EXPECT_EQ(stream->GetPosition(), text.size()) << extra;
  }
}

// Scalars gather every piece the parser hands over, in any declared encoding, as UTF-16.
TEST(PropertyListReader, ScalarTextArrivesWholeFromEveryEncodingAndPiece) {
  P<CKpDict> utf8 = ReadString(
      "<plist><dict><key>caf\xC3\xA9</key><string><![CDATA[a<b]]>&amp;\xF0\x9F\x98\x80"
      "\xE6\xBC\xA2</string></dict></plist>");
  ASSERT_TRUE(utf8);
  EXPECT_EQ(utf8->GetString(Key(u"caf\u00E9"))->ToStdString(),
            std::u16string(u"a<b&\U0001F600\u6F22"));
  P<CKpDict> latin = ReadString(
      "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><plist><dict><key>k</key>"
      "<string>\xE9t\xE9</string></dict></plist>");
  ASSERT_TRUE(latin);
  EXPECT_EQ(latin->GetString(Key(u"k"))->ToStdString(), std::u16string(u"\u00E9t\u00E9"));
}

// A scalar's string is the one interning its text gives: twice the same short text gives one
// string, and an equivalent string made earlier is the one given.
TEST(PropertyListReader, ScalarsAreTheStringsInterningGives) {
  P<CKpString> wide = MakeString(u"\uFF57\uFF49\uFF44\uFF45");  // full-width "wide", kept alive
  P<CKpDict> dict = ReadString(
      "<plist><dict><key>a</key><string>wide</string><key>b</key><string>wide</string>"
      "<key>c</key><string>same</string><key>d</key><string>same</string></dict></plist>");
  ASSERT_TRUE(dict);
  EXPECT_EQ(dict->GetValue(Key(u"a")).get(), MakeString(u"wide").get());
  EXPECT_EQ(dict->GetValue(Key(u"a")).get(), dict->GetValue(Key(u"b")).get());
  EXPECT_EQ(dict->GetValue(Key(u"c")).get(), dict->GetValue(Key(u"d")).get());
  EXPECT_EQ(dict->GetValue(Key(u"c")).get(), MakeString(u"same").get());
}

TEST(PropertyListReader, TextWithoutATopDictionaryGivesNone) {
  EXPECT_FALSE(ReadString("<plist><array><string>x</string></array></plist>"));
  EXPECT_FALSE(ReadString("<other><dict/></other>"));
}

TEST(PropertyListReader, MalformedTextThrowsInternalError) {
  for (const char* text : {"", "<plist><dict><key>a</key>", "<plist><dict>a & b</dict></plist>", "<plist><dict></plist>"}) {
    EXPECT_EQ(CodeOf([&] { ReadString(text); }), kEInternalError) << text;
  }
}

// The number of containers below the value, following the first element of each.
int NestingOf(P<CKpObject> value) {
  int depth = 0;
  for (;;) {
    if (P<IVector> list = DynamicPointerCast<IVector>(value)) {
      value = list->Count() > 0 ? list->At(0) : nullptr;
    } else if (P<CKpDict> dict = DynamicPointerCast<CKpDict>(value)) {
      value = dict->Count() > 0 ? dict->ValueAt(0) : nullptr;
    } else {
      return depth;
    }
    ++depth;
  }
}

TEST(PropertyListReader, NestingBeyondTheLimitIsSkippedNotFollowed) {
  // Far deeper than the stack would bear if every level were followed.
  const int levels = 100000;
  std::string text = "<plist><dict><key>deep</key>";
  for (int i = 0; i < levels; ++i) text += "<array>";
  for (int i = 0; i < levels; ++i) text += "</array>";
  text += "<key>after</key><string>ok</string></dict></plist>";
  EXPECT_EQ(CodeOf([&] { ReadString(text); }), kEBadNesting);
  PropertyListDamage damage;
  P<CKpDict> dict = Salvage(text, damage);
  ASSERT_TRUE(dict);
  EXPECT_EQ(Text(dict->GetValue(Key(u"after"))), "ok");
  EXPECT_EQ(NestingOf(dict->GetValue(Key(u"deep"))), kMaxPropertyListNesting);
  EXPECT_FALSE(damage.damaged);
  EXPECT_EQ(damage.skippedDeepElements, 1);
}

TEST(PropertyListReader, ListNestedOneLevelDeeperThanTheWriterWritesIsRefusedOrWritesBackTheSame) {
  // 257 levels of dictionaries and of arrays below the top dictionary: the reader used to keep the
  // 257th, which the writer then left out with its key.
  const std::string text = ReadTestData("base/plist-nested-257-levels.plist");
  ASSERT_FALSE(text.empty());
  EXPECT_EQ(CodeOf([&] { ReadString(text); }), kEBadNesting);

  PropertyListDamage damage;
  P<CKpDict> salvaged = Salvage(text, damage);
  ASSERT_TRUE(salvaged);
  EXPECT_EQ(damage.skippedDeepElements, 2);
  EXPECT_EQ(Text(salvaged->GetValue(Key(u"before"))), "kept");
  EXPECT_EQ(Text(salvaged->GetValue(Key(u"after"))), "ok");
  EXPECT_LE(NestingOf(salvaged->GetValue(Key(u"deep"))), kMaxPropertyListNesting);
  EXPECT_LE(NestingOf(salvaged->GetValue(Key(u"list"))), kMaxPropertyListNesting);
  // What was read is what is written: a second round changes nothing.
  const std::string written = WriteToString(salvaged);
  P<CKpDict> back = ReadString(written);
  ASSERT_TRUE(back);
  EXPECT_EQ(WriteToString(back), written);
  EXPECT_EQ(NestingOf(back->GetValue(Key(u"deep"))), NestingOf(salvaged->GetValue(Key(u"deep"))));
  EXPECT_EQ(NestingOf(back->GetValue(Key(u"list"))), NestingOf(salvaged->GetValue(Key(u"list"))));
}

// --- Damaged files ---

TEST(PropertyListReader, SalvagingReplacesForbiddenCharactersAndNamesTheKeys) {
  // As an older writer wrote it: a raw control character inside a value.
  const std::string text =
      "<plist><dict><key>before</key><string>1</string>"
      "<key>broken</key><string>a\x02z</string>"
      "<key>after</key><integer>3</integer></dict></plist>";
  EXPECT_EQ(CodeOf([&] { ReadString(text); }), kEInternalError);
  PropertyListDamage damage;
  P<CKpDict> dict = Salvage(text, damage);
  ASSERT_TRUE(dict);
  EXPECT_TRUE(damage.damaged);
  EXPECT_EQ(damage.line, 0);
  EXPECT_EQ(damage.replacedCharacters, 1);
  ASSERT_EQ(damage.damagedKeys.size(), 1u);
  EXPECT_EQ(damage.damagedKeys[0]->ToNarrowStdString(), "broken");
  EXPECT_EQ(dict->Count(), 3);
  EXPECT_EQ(dict->GetString(Key(u"broken"))->ToStdString(), u"a\uFFFDz");
  EXPECT_EQ(dict->GetLong(Key(u"after")), 3);
  const std::string description = damage.Describe()->ToNarrowStdString();
  EXPECT_NE(description.find("broken"), std::string::npos);
  EXPECT_EQ(description.find("a\xEF\xBF\xBDz"), std::string::npos);  // never a value
}

TEST(PropertyListReader, SalvagingATruncatedFileKeepsTheEntriesBeforeTheBreak) {
  const std::string text =
      "<plist>\n<dict>\n<key>a</key><string>1</string>\n<key>b</key><dict><key>c</key><string>2</string></dict>\n"
      "<key>cut</key><string>hal";
  PropertyListDamage damage;
  P<CKpDict> dict = Salvage(text, damage);
  ASSERT_TRUE(dict);
  EXPECT_TRUE(damage.damaged);
  EXPECT_EQ(damage.line, 5);
  EXPECT_FALSE(damage.reason.empty());
  EXPECT_EQ(dict->Count(), 2);
  EXPECT_EQ(dict->GetLong(Key(u"a")), 1);
  EXPECT_TRUE(DynamicPointerCast<CKpDict>(dict->GetValue(Key(u"b"))));
  EXPECT_FALSE(dict->Contains(Key(u"cut").get()));
  EXPECT_NE(damage.Describe()->ToNarrowStdString().find("line 5"), std::string::npos);

  // A value that ended just before the break is kept.
  PropertyListDamage brokenAfterValue;
  P<CKpDict> kept = Salvage("<plist><dict><key>a</key><string>1</string><key>z</key><string>last</string><", brokenAfterValue);
  ASSERT_TRUE(kept);
  EXPECT_EQ(kept->Count(), 2);
  EXPECT_EQ(Text(kept->GetValue(Key(u"z"))), "last");

  PropertyListDamage none;
  EXPECT_FALSE(Salvage("no markup at all", none));
  EXPECT_TRUE(none.damaged);
}

TEST(PropertyListReader, RepairLeavesWellFormedUtf8Alone) {
  std::vector<char> good = {'\xEF', '\xBB', '\xBF', 'a', '\t', '\xC3', '\xA9', '\xF0', '\x9F', '\x98', '\x80'};
  std::vector<char> copy = good;
  EXPECT_EQ(RepairXmlText(copy), 0);
  EXPECT_EQ(copy, good);
  // A lone continuation byte, an overlong form, an encoded surrogate, U+FFFE and a control byte.
  std::vector<char> bad = {'\x80', '\xC0', '\xAF', '\xED', '\xA0', '\x80', '\xEF', '\xBF', '\xBE', '\x1B'};
  EXPECT_EQ(RepairXmlText(bad), 10);
  EXPECT_EQ(bad.size(), 30u);
}

TEST(PropertyListReader, DamagedCopiesOfAFileNeverBreakTheReader) {
  P<CKpDict> dict = NewDict();
  for (int i = 0; i < 20; ++i) {
    P<CKpDict> inner = NewDict();
    inner->SetLong(Key(u"n"), i);
    P<IVector> list = NewVector();
    list->Append(MakeString(u"a&b"));
    inner->SetValue(Key(u"list"), list);
    dict->SetValue(MakeStringFromLong(i * 7919), inner);
  }
  const std::string good = WriteToString(dict);
  // Every kind of damage a disk or another program does: bytes changed, dropped or cut off.
  uint32_t seed = 12345;
  auto next = [&seed] { return seed = seed * 1103515245u + 12345u, (seed >> 16) & 0x7FFF; };
  for (int round = 0; round < 1500; ++round) {
    std::string text = good;
    const int edits = 1 + static_cast<int>(next() % 4);
    for (int e = 0; e < edits && !text.empty(); ++e) {
      const size_t at = next() % text.size();
      switch (next() % 3) {
        case 0: text[at] = static_cast<char>(next() & 0xFF); break;
        case 1: text.erase(at, 1 + next() % 8); break;
        default: text.resize(at); break;
      }
    }
    PropertyListDamage damage;
    P<CKpDict> read = Salvage(text, damage);
    // Damage is reported exactly when the strict reader refuses the text; otherwise both agree.
    const int32_t strict = CodeOf([&] {
      P<CKpDict> strictRead = ReadString(text);
      if (!damage.damaged) {
        EXPECT_EQ(strictRead ? strictRead->Count() : -1, read ? read->Count() : -1);
      }
    });
    EXPECT_EQ(strict, damage.damaged ? kEInternalError : 0);
  }
}

// --- Property-list files ---

TEST(CPropertyList, WritesAndReadsFiles) {
  TempFolder dir;
  P<CKpFile> file = CKpFile::FromSpec(ChildSpec(dir, u"settings.plist"), false);
  P<CPropertyList> list = NewPropertyList();
  list->SetLong(Key(u"count"), 3);
  list->SetValue(Key(u"name"), MakeString(u"send"));
  P<IVector> items = NewVector();
  items->Append(MakeString(u"one"));
  list->SetValue(Key(u"items"), items);
  list->WriteToFile(file);
  dir.Write("settings.plist.extra", "");  // unrelated neighbours stay
  // A longer file of that name is replaced completely.
  list->SetValue(Key(u"name"), MakeString(u"again"));
  list->WriteToFile(file);
  EXPECT_EQ(filetest::CountEntries(dir.Path()), 2);

  P<CPropertyList> read = NewPropertyList(file);
  EXPECT_EQ(read->GetLong(Key(u"count")), 3);
  EXPECT_EQ(Text(read->GetString(Key(u"name"))), "again");
  ASSERT_TRUE(read->GetVector(Key(u"items")));
  EXPECT_FALSE(read->GetDict(Key(u"items")));
  EXPECT_FALSE(read->GetString(Key(u"items")));

  // A damaged file leaves the list as it was; a file without a dictionary empties it.
  dir.Write("settings.plist", "<plist><dict><key>x</key>");
  EXPECT_EQ(CodeOf([&] { read->ReadFromFile(file); }), kEInternalError);
  EXPECT_EQ(read->GetLong(Key(u"count")), 3);
  dir.Write("settings.plist", "<plist/>");
  read->ReadFromFile(file);
  EXPECT_EQ(read->GetDictionary()->Count(), 0);
  EXPECT_EQ(CodeOf([&] { NewPropertyList(CKpFile::FromSpec(ChildSpec(dir, u"missing"), false)); }), kEFileNotFound);
}
