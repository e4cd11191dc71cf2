#include "base/xml/XmlDataValues.h"

#include <gtest/gtest.h>

#include <map>

#include "base/CKpDict.h"
#include "base/CKpString.h"
#include "base/EVekErr.h"
#include "base/IVector.h"
#include "base/KpValueHooks.h"
#include "base/xml/CXMLData.h"

namespace {

CXMLData Record(const char16_t* kind, const char16_t* value = nullptr) {
  CXMLData record(kind);
  if (value) record.AddAttribute(u"value", value);
  return record;
}

TEST(XmlDataValues, ScalarsReadTheWayATextStreamReadsThem) {
  EXPECT_TRUE(XmlDataToBool(BoolToXmlData(true)));
  EXPECT_FALSE(XmlDataToBool(BoolToXmlData(false)));
  EXPECT_THROW(XmlDataToBool(Record(u"bool", u"TRUE")), EBadParam);
  EXPECT_THROW(XmlDataToBool(Record(u"bool")), EAttributeDoesntExist);
  EXPECT_THROW(XmlDataToBool(Record(u"int", u"1")), EBadParamType);

  struct IntCase {
    const char16_t* text;
    int32_t value;
  } ints[] = {{u"12abc", 12},       {u"  -7", -7},        {u"+5", 5},
              {u"abc", 0},          {u"", 0},             {u"99999999999", INT32_MAX},
              {u"-99999999999", INT32_MIN}, {u"1.9", 1}};
  for (const IntCase& c : ints) EXPECT_EQ(c.value, XmlDataToInt(Record(u"int", c.text))) << (&c - ints);

  struct DoubleCase {
    const char16_t* text;
    double value;
  } doubles[] = {{u"2.5", 2.5}, {u" -1e3x", -1000.0}, {u".5", 0.5},  {u"abc", 0.0},
                 {u"1e", 1.0},  {u"0x10", 0.0},       {u"nan", 0.0}, {u"7", 7.0}};
  for (const DoubleCase& c : doubles)
    EXPECT_EQ(c.value, XmlDataToDouble(Record(u"double", c.text))) << (&c - doubles);

  EXPECT_EQ(MakeString(u"text"), XmlDataToString(Record(u"string", u"text")));
  EXPECT_THROW(XmlDataToString(Record(u"value", u"text")), EBadParamType);
}

TEST(XmlDataValues, ArraysAndDictionariesConvertTheirMembers) {
  CXMLData array(u"array");
  array.AddChild(Record(u"int", u"1"));
  array.AddChild(Record(u"null"));
  array.AddChild(BoolToXmlData(true));
  P<IVector> vector = XmlDataToArray(array);
  ASSERT_EQ(3, vector->Count());
  EXPECT_EQ(P<CKpObject>(MakeString(u"1")), vector->At(0));
  EXPECT_EQ(nullptr, vector->At(1));
  EXPECT_EQ(P<CKpObject>(GetTrueString()), vector->At(2));

  CXMLData dict(u"dict");
  for (auto [key, value] : {std::pair{u"a", u"1"}, {u"b", u"2"}, {u"a", u"3"}}) {
    CXMLData member = Record(u"string", value);
    member.AddAttribute(u"key", key);
    dict.AddChild(member);
  }
  P<CKpDict> read = XmlDataToDict(dict);
  EXPECT_EQ(2, read->Count());
  EXPECT_EQ(P<CKpObject>(MakeString(u"3")), read->GetValue(u"a")) << "a later key replaces";
  EXPECT_THROW(XmlDataToDict(array), EBadParamType);
}

// Stands in for the script host's registry of live objects.
struct LiveObjects : IKpValueServices {
  bool HasScriptObjectRegistry() override { return true; }
  P<CKpObject> LookupScriptObject(int32_t id) override {
    auto found = objects.find(id);
    return found == objects.end() ? nullptr : found->second;
  }
  std::map<int32_t, P<CKpObject>> objects;
};

TEST(XmlDataValues, ObjectsByIdAndPinning) {
  EXPECT_THROW(XmlDataToObject(Record(u"obj", u"7")), EInvalidObjectID) << "no registry";
  PinXmlObjectReferences(Record(u"obj", u"7"));  // nothing to pin without one

  P<CKpObject> live = MakeString(u"a live object");
  LiveObjects registry;
  registry.objects[7] = live;
  SetKpValueServices(&registry);
  CXMLData reference = Record(u"obj", u" 7 QvDict");
  reference.AddAttribute(u"class", u"QvDict");
  EXPECT_EQ(live, XmlDataToObject(reference));
  EXPECT_EQ(nullptr, XmlDataToObject(Record(u"obj", u"8"))) << "an unknown id is no error";
  EXPECT_EQ(nullptr, XmlDataToObject(Record(u"obj", u""))) << "no id reads as 0";

  CXMLData tree(u"return");
  CXMLData list(u"array");
  list.AddChild(Record(u"obj", u"7"));
  list.AddChild(Record(u"obj", u"8"));
  tree.AddChild(list);
  tree.AddChild(Record(u"obj", u"7"));
  const int32_t before = CKpObject::CountOf(live.get());
  PinXmlObjectReferences(tree);
  EXPECT_EQ(before + 2, CKpObject::CountOf(live.get())) << "one reference per obj element";
  CKpObject::Release(live.get());
  CKpObject::Release(live.get());

  SetKpValueServices(nullptr);
}

}  // namespace
