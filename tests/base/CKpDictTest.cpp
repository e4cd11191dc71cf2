#include "base/CKpDict.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <random>
#include <utility>
#include <vector>

#include "base/CVector.h"
#include "base/CollectionLimits.h"
#include "base/EVekErr.h"
#include "base/IEnumeration.h"
#include "base/KpValueHooks.h"
#include "base/ObjectFromXMLData.h"
#include "base/TextForms.h"
#include "base/xml/CXMLData.h"
#include "base/script/CKpJsObject.h"
#include "tests/base/CollectionTestSupport.h"
#include "tests/base/EVekErrTestSupport.h"

namespace {

std::vector<CKpObject*> KeysOf(const CKpDict* dict) {
  std::vector<CKpObject*> keys;
  for (int32_t i = 0; i < dict->Count(); ++i) keys.push_back(dict->KeyAt(i).get());
  return keys;
}

P<CKpDict> UnsortedDict() {
  P<CKpDict> dict = NewDict();
  dict->SetSorted(false);
  return dict;
}

CXMLData Record(const char16_t* kind, const char16_t* value = nullptr) {
  CXMLData record(kind);
  if (value) record.AddAttribute(u"value", value);
  return record;
}

TEST(Dict, UnsortedKeepsInsertionOrderAndPlacesOfReplacedValues) {
  P<CKpString> a = S(u"a"), b = S(u"b"), c = S(u"c");
  P<CKpDict> dict = UnsortedDict();
  dict->SetValue(b, a);
  dict->SetValue(a, a);
  EXPECT_EQ(b, dict->KeyAt(0));
  const int32_t before = dict->IndexOfKey(b);
  dict->SetValue(b, c);
  EXPECT_EQ(2, dict->Count());
  EXPECT_EQ(before, dict->IndexOfKey(b));
  EXPECT_EQ(c, dict->GetValue(b));
  EXPECT_EQ(-1, dict->IndexOfKey(c));

  P<CKpDict> other = UnsortedDict();
  other->SetValue(c, c);
  other->SetValue(a, b);
  dict->MergeFrom(other);
  EXPECT_EQ((std::vector<CKpObject*>{b.get(), a.get(), c.get()}), KeysOf(dict));
  EXPECT_EQ(b, dict->GetValue(a));
}

TEST(Dict, SortedOrderIsTheOrderOfKeyAddresses) {
  std::vector<P<CKpString>> keys;
  for (const char16_t* text : {u"k5", u"k1", u"k4", u"k2", u"k3", u"k0"}) keys.push_back(S(text));
  P<CKpDict> dict = NewDict();
  for (const P<CKpString>& key : keys) dict->SetValue(key, key);
  std::vector<CKpObject*> expected;
  for (const P<CKpString>& key : keys) expected.push_back(key.get());
  std::sort(expected.begin(), expected.end(), std::less<CKpObject*>());
  EXPECT_EQ(expected, KeysOf(dict));
  for (const P<CKpString>& key : keys) EXPECT_EQ(key, dict->GetValue(key));
  dict->Remove(keys[2]);
  dict->Remove(S(u"absent"));
  EXPECT_EQ(5, dict->Count());
  EXPECT_FALSE(dict->Contains(keys[2]));
  EXPECT_EQ(nullptr, dict->GetValue(keys[2]));
}

TEST(Dict, NullValueIsAnEntry) {
  P<CKpDict> dict = NewDict();
  dict->SetValue(u"k", nullptr);
  EXPECT_TRUE(dict->Contains(u"k"));
  EXPECT_EQ(1, dict->Count());
  EXPECT_EQ(nullptr, dict->GetValue(u"k"));
  EXPECT_EQ(0, dict->GetLong(u"k"));
  EXPECT_EQ(0xFFFFFF00u, dict->GetColor(u"k"));
  EXPECT_EQ(nullptr, dict->GetString(u"k"));
  EXPECT_THROW(dict->SetValue(static_cast<CKpObject*>(nullptr), nullptr), EBadParam);
}

TEST(Dict, TypedSettersStoreTextForms) {
  P<CKpDict> dict = NewDict();
  dict->SetLong(u"long", -5);
  dict->SetDouble(u"double", 0.1);
  dict->SetBool(u"bool", true);
  dict->SetPoint(u"point", FloatPoint{1.5f, -2.0f});
  dict->SetColor(u"color", 0x0000FF80);
  VekClassID id;
  id.data1 = 0x12345678;
  id.data4[7] = 0xAB;
  dict->SetClassID(u"id", &id);
  EXPECT_EQ(S(u"-5"), dict->GetValue(u"long"));
  EXPECT_EQ(S(u"0.100000000000000006"), dict->GetValue(u"double"));
  EXPECT_EQ(P<CKpObject>(GetTrueString()), dict->GetValue(u"bool"));
  EXPECT_EQ(S(u"1.5 -2"), dict->GetValue(u"point"));
  EXPECT_EQ(S(u"#ff000080"), dict->GetValue(u"color"));
  EXPECT_EQ(S(u"{12345678-0000-0000-00000000000000ab}"), dict->GetValue(u"id"));
  EXPECT_THROW(dict->SetClassID(u"id", nullptr), EBadParam);

  EXPECT_EQ(0.1, dict->GetDouble(u"double"));
  EXPECT_EQ((FloatPoint{1.5f, -2.0f}), dict->GetPoint(u"point"));
  EXPECT_EQ(0x0000FF80u, dict->GetColor(u"color"));
  VekClassID back = dict->GetClassID(u"id");
  EXPECT_EQ(1, VekEqualID(&id, &back));
}

TEST(Dict, TypedGettersConvertWhatIsStored) {
  struct Case {
    const char16_t* stored;
    int32_t asLong;
    double asDouble;
    bool asBool;
  } cases[] = {
      {u"-5", -5, -5.0, false},   {u"true", 1, 0.0, true},     {u"false", 0, 0.0, false},
      {u"0x1F", 31, 0.0, false},  {u"1", 1, 1.0, true},        {u"yes", 0, 0.0, false},
      {u"TRUE", 0, 0.0, false},   {u"2.75", 2, 2.75, false},   {u"", 0, 0.0, false},
  };
  P<CKpDict> dict = NewDict();
  for (const Case& c : cases) {
    dict->SetString(u"k", S(c.stored));
    EXPECT_EQ(c.asLong, dict->GetLong(u"k")) << int(c.stored[0]);
    EXPECT_EQ(c.asDouble, dict->GetDouble(u"k")) << int(c.stored[0]);
    EXPECT_EQ(c.asBool, dict->GetBool(u"k")) << int(c.stored[0]);
  }
  dict->SetString(u"k", GetEmptyString());
  EXPECT_EQ(0xFFFFFFFFu, dict->GetColor(u"k"));

  // Absent keys.
  EXPECT_EQ(0, dict->GetLong(u"absent"));
  EXPECT_EQ(0.0, dict->GetDouble(u"absent"));
  EXPECT_FALSE(dict->GetBool(u"absent"));
  EXPECT_EQ(FloatPoint{}, dict->GetPoint(u"absent"));
  EXPECT_EQ(0xFFFFFF00u, dict->GetColor(u"absent"));

  // A dictionary value: no point, class identifier or colour; its source text as string.
  P<CKpDict> inner = NewDict();
  inner->SetLong(u"x", 5);
  dict->SetValue(u"inner", inner);
  EXPECT_EQ(FloatPoint{}, dict->GetPoint(u"inner"));
  VekClassID zero;
  VekClassID read = dict->GetClassID(u"inner");
  EXPECT_EQ(1, VekEqualID(&zero, &read));
  EXPECT_EQ(0xFFFFFF00u, dict->GetColor(u"inner"));
  EXPECT_FALSE(dict->GetBool(u"inner"));
  EXPECT_EQ(S(u"{x:5}"), dict->GetString(u"inner"));
}

TEST(Dict, IndexedAccessOutsideTheEntriesIsRefused) {
  P<CKpDict> dict = UnsortedDict();
  dict->SetLong(u"a", 1);
  dict->SetLong(u"b", 2);
  const std::pair<const char*, std::function<void()>> refused[] = {
      {"KeyAt(-1)", [&] { dict->KeyAt(-1); }},
      {"ValueAt(Count)", [&] { dict->ValueAt(2); }},
      {"SwapEntries(0, Count)", [&] { dict->SwapEntries(0, 2); }},
      {"SwapEntries(-1, 0)", [&] { dict->SwapEntries(-1, 0); }},
  };
  for (const auto& [name, action] : refused)
    EXPECT_EQ(kEArrayIndexOutOfBounds, CodeOf(action)) << name;
  dict->SwapEntries(1, 1);
  EXPECT_EQ(S(u"a"), dict->KeyAt(0));
  dict->SwapEntries(0, 1);
  EXPECT_EQ(S(u"b"), dict->KeyAt(0));
  EXPECT_EQ(S(u"2"), dict->ValueAt(0));
}

TEST(Dict, CopySharesAndDeepCopyCopiesCollections) {
  P<CKpDict> inner = NewDict();
  inner->SetLong(u"x", 1);
  P<IVector> list = NewVectorOf(inner);
  P<CKpDict> dict = UnsortedDict();
  dict->SetValue(u"inner", inner);
  dict->SetValue(u"list", list);
  dict->SetString(u"text", S(u"shared"));

  P<CKpDict> copy = dict->Copy();
  EXPECT_FALSE(copy->IsSorted());
  EXPECT_EQ(P<CKpObject>(inner), copy->GetValue(u"inner"));
  EXPECT_EQ(copy->Count(), copy->Capacity());

  P<CKpDict> deep = dict->DeepCopy();
  EXPECT_FALSE(deep->IsSorted());
  P<CKpDict> innerCopy = DynamicPointerCast<CKpDict>(deep->GetValue(u"inner"));
  ASSERT_TRUE(innerCopy);
  EXPECT_NE(inner, innerCopy);
  innerCopy->SetLong(u"x", 2);
  EXPECT_EQ(1, inner->GetLong(u"x"));
  P<IVector> listCopy = DynamicPointerCast<IVector>(deep->GetValue(u"list"));
  ASSERT_TRUE(listCopy);
  EXPECT_NE(list, listCopy);
  EXPECT_NE(P<CKpObject>(inner), listCopy->At(0));  // the dictionary inside was copied too
  EXPECT_EQ(deep->GetValue(u"text"), dict->GetValue(u"text"));
  EXPECT_EQ(KeysOf(dict), KeysOf(deep));
}

TEST(Dict, MergeFromItselfOrNothingDoesNothing) {
  P<CKpDict> dict = NewDict();
  dict->SetLong(u"a", 1);
  dict->MergeFrom(dict);
  dict->MergeFrom(nullptr);
  EXPECT_EQ(1, dict->Count());
  // A dictionary that contains the one merged into it: values are shared, nothing recurses.
  P<CKpDict> other = NewDict();
  other->SetValue(u"parent", dict);
  other->SetValue(u"self", other);
  dict->MergeFrom(other);
  EXPECT_EQ(P<CKpObject>(other), dict->GetValue(u"self"));
  dict->Clear();
  other->Clear();
}

TEST(Dict, SelfContainingDictionaryIsCopiedWithItsCycleAndHasNoTextForm) {
  P<CKpDict> dict = NewDict();
  dict->SetLong(u"n", 1);
  dict->SetValue(u"self", dict);
  P<CKpDict> copy = dict->DeepCopy();
  EXPECT_NE(dict, copy);
  EXPECT_EQ(P<CKpObject>(copy), copy->GetValue(u"self"));
  EXPECT_EQ(kEBadNesting, CodeOf([&] { dict->ToSourceText(); }));
  EXPECT_EQ(kEBadNesting, CodeOf([&] { dict->GetString(u"self"); }));
  P<CKpJsObject> scriptObject;
  EXPECT_EQ(kEBadNesting, CodeOf([&] { dict->ToXMLData(scriptObject); }));
  // Reached again through a vector.
  P<IVector> via = NewVectorOf(dict);
  P<CKpDict> outer = NewDict();
  outer->SetValue(u"via", via);
  dict->SetValue(u"self", outer);
  EXPECT_EQ(kEBadNesting, CodeOf([&] { outer->ToSourceText(); }));
  P<CKpDict> outerCopy = outer->DeepCopy();
  P<IVector> viaCopy = DynamicPointerCast<IVector>(outerCopy->GetValue(u"via"));
  P<CKpDict> dictCopy = DynamicPointerCast<CKpDict>(viaCopy->At(0));
  EXPECT_EQ(P<CKpObject>(outerCopy), dictCopy->GetValue(u"self"));
  for (CKpDict* each : {dict.get(), copy.get(), outerCopy.get(), dictCopy.get()}) each->Clear();
}

TEST(Dict, PropertyAccessNeedsScriptIdentifiers) {
  P<CKpDict> dict = UnsortedDict();
  dict->SetPropertyValue(S(u"x"), S(u"5"));
  dict->SetPropertyValue(S(u"_b2"), GetTrueString());
  dict->SetPropertyValue(S(u"s"), S(u"t\"q"));
  EXPECT_EQ(S(u"5"), dict->GetPropertyValue(S(u"x")));
  EXPECT_EQ(nullptr, dict->GetPropertyValue(S(u"absent")));
  EXPECT_EQ(S(u"{x:5,_b2:true,s:\"t\\\"q\"}"), dict->ToSourceText());
  EXPECT_EQ(dict->ToSourceText(), dict->ToString());

  for (const char16_t* bad : {u"a b", u"0", u"9x", u"", u"\u00E9"}) {
    EXPECT_EQ(kEInternalError, CodeOf([&] { dict->SetPropertyValue(S(bad), S(u"1")); }))
        << int(bad[0]);
    EXPECT_EQ(kEInternalError, CodeOf([&] { dict->GetPropertyValue(S(bad)); })) << int(bad[0]);
  }
  EXPECT_EQ(3, dict->Count());
  EXPECT_EQ(kEInternalError, CodeOf([&] { dict->GetPropertyValue(nullptr); }));

  P<IEnumeration> names = dict->EnumerateProperties();
  EXPECT_EQ(S(u"x"), names->Next());
  dict->SetLong(u"not one", 1);
  EXPECT_EQ(kEInternalError, CodeOf([&] { dict->EnumerateProperties(); }));
  EXPECT_EQ(kEInternalError, CodeOf([&] { dict->ToSourceText(); }));
}

TEST(Dict, XmlForm) {
  P<CKpDict> empty = NewDict();
  P<CKpJsObject> scriptObject;
  CXMLData record = empty->ToXMLData(scriptObject);
  EXPECT_EQ(u"dict", record.GetName());
  EXPECT_EQ(0, record.GetChildCount());
  EXPECT_EQ(P<CKpJsObject>(empty), scriptObject);

  P<CKpDict> dict = UnsortedDict();
  dict->SetValue(u"none", nullptr);
  dict->SetLong(u"n", 3);
  dict->SetBool(u"b", false);
  dict->SetValue(u"inner", NewDict());
  record = dict->ToXMLData(scriptObject);
  ASSERT_EQ(4, record.GetChildCount());
  const char16_t* expected[][2] = {{u"null", u"none"}, {u"int", u"n"}, {u"bool", u"b"},
                                   {u"dict", u"inner"}};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(expected[i][0], record.GetChild(i).GetName()) << i;
    EXPECT_EQ(expected[i][1], record.GetChild(i).GetAttribute(u"key")) << i;
  }
  EXPECT_EQ(u"3", record.GetChild(1).GetAttribute(u"value"));
  EXPECT_EQ(P<CKpJsObject>(dict), scriptObject);
}

TEST(Dict, RemoteRecordsReadAndWriteEntries) {
  P<CKpDict> dict = NewDict();
  dict->SetLong(u"n", 7);
  CXMLData value = dict->GetPropertyXml(Record(u"string", u"n"));
  EXPECT_EQ(u"int", value.GetName());
  EXPECT_EQ(u"7", value.GetAttribute(u"value"));
  EXPECT_EQ(u"void", dict->GetPropertyXml(Record(u"string", u"absent")).GetName());

  CXMLData list(u"array");
  list.AddChild(Record(u"int", u"1"));
  list.AddChild(Record(u"null"));
  dict->SetPropertyXml(Record(u"string", u"list"), list);
  P<IVector> stored = DynamicPointerCast<IVector>(dict->GetValue(u"list"));
  ASSERT_TRUE(stored);
  EXPECT_EQ(2, stored->Count());
  EXPECT_EQ(S(u"1"), stored->At(0));
  EXPECT_THROW(dict->SetPropertyXml(Record(u"string", u"a b"), list), EInternalError);
}

TEST(Dict, CapacityGrowsToExactlyWhatIsNeeded) {
  P<CKpDict> sized = MakeObject<CKpDict>(3);
  EXPECT_EQ(3, sized->Capacity());
  for (const char16_t* key : {u"a", u"b", u"c", u"d"}) sized->SetLong(key, 1);
  EXPECT_EQ(4, sized->Capacity());
  sized->Clear();
  EXPECT_EQ(0, sized->Count());
  EXPECT_EQ(4, sized->Capacity());
  EXPECT_THROW(MakeObject<CKpDict>(-1), EBadParam);
  EXPECT_THROW(MakeObject<CKpDict>(kMaxCollectionCount + 1), EBadParam);
  EXPECT_THROW(sized->Reserve(-1), EBadParam);

  sized->SetCount(2);  // entries with a null key and value
  EXPECT_EQ(2, sized->Count());
  EXPECT_EQ(nullptr, sized->KeyAt(1));
  sized->SetCount(0);
  EXPECT_EQ(0, sized->Count());
}

TEST(Dict, KeysAndValuesAreSnapshots) {
  P<CKpDict> dict = UnsortedDict();
  dict->SetLong(u"a", 1);
  dict->SetValue(u"b", nullptr);
  P<IEnumeration> keys = dict->Keys();
  P<IEnumeration> values = dict->Values();
  dict->Clear();
  EXPECT_EQ(S(u"a"), keys->Next());
  EXPECT_EQ(S(u"b"), keys->Next());
  EXPECT_FALSE(keys->HasMore());
  EXPECT_EQ(S(u"1"), values->Next());
  EXPECT_EQ(nullptr, values->Next());
}

TEST(Dict, EntriesAreReleasedAfterTheyLeave) {
  P<CKpDict> dict = NewDict();
  CKpDict* raw = dict.get();
  std::vector<int32_t> countsSeen;
  dict->SetValue(u"a", MakeObject<CTracked>([&] { countsSeen.push_back(raw->Count()); }));
  dict->SetValue(u"b", MakeObject<CTracked>([&] { countsSeen.push_back(raw->Count()); }));
  dict->Remove(u"a");
  dict->Clear();
  EXPECT_EQ((std::vector<int32_t>{1, 0}), countsSeen);
}

// The taking setter stores the caller's references as they are: no reference is left behind in
// the arguments, a replaced value is released, a key passed again is dropped, and a refused call
// takes nothing.
TEST(Dict, TakingSetterStoresTheCallersReferences) {
  for (const bool sorted : {true, false}) {
    std::vector<int> released;  // outlives the dictionary, whose values record their release
    P<CKpDict> dict = NewDict();
    dict->SetSorted(sorted);
    std::vector<P<CKpObject>> keys;
    // Past the size from which keys are found through the index, so both ways of adding are used.
    for (int i = 0; i < 40; ++i) {
      keys.push_back(MakeObject<CTracked>());
      P<CKpObject> key = keys.back();
      P<CKpObject> value = MakeObject<CTracked>([&released, i] { released.push_back(i); });
      CKpObject* stored = value.get();
      dict->SetValueTaking(std::move(key), std::move(value));
      EXPECT_FALSE(key);
      EXPECT_FALSE(value);
      EXPECT_EQ(2, CKpObject::CountOf(keys.back().get()));  // the test's and the dictionary's
      EXPECT_EQ(1, CKpObject::CountOf(stored));
    }
    ASSERT_EQ(40, dict->Count());

    P<CKpObject> again = keys[7];
    P<CKpObject> replacement = MakeObject<CTracked>([&released] { released.push_back(100); });
    CKpObject* stored = replacement.get();
    const int32_t place = dict->IndexOfKey(keys[7]);
    dict->SetValueTaking(std::move(again), std::move(replacement));
    EXPECT_FALSE(again);
    EXPECT_EQ(std::vector<int>{7}, released);
    EXPECT_EQ(2, CKpObject::CountOf(keys[7].get()));
    EXPECT_EQ(40, dict->Count());
    EXPECT_EQ(place, dict->IndexOfKey(keys[7]));
    EXPECT_EQ(stored, dict->GetValue(keys[7]).get());
    if (!sorted) {
      for (int32_t i = 0; i < dict->Count(); ++i) EXPECT_EQ(keys[static_cast<size_t>(i)].get(), dict->KeyAt(i).get());
    }

    P<CKpObject> noKey;
    P<CKpObject> kept = MakeObject<CTracked>();
    EXPECT_THROW(dict->SetValueTaking(std::move(noKey), std::move(kept)), EBadParam);
    EXPECT_TRUE(kept);
    EXPECT_EQ(1, CKpObject::CountOf(kept.get()));
    EXPECT_EQ(40, dict->Count());
  }
}

TEST(Dict, ArgumentsCastToDictionariesOrNameThemselves) {
  P<CKpDict> dict = NewDict();
  EXPECT_EQ(dict, CKpDict::Cast(dict, "options"));
  for (CKpObject* wrong : {static_cast<CKpObject*>(nullptr), static_cast<CKpObject*>(S(u"x"))}) {
    try {
      CKpDict::Cast(wrong, "options");
      ADD_FAILURE() << "no error";
    } catch (const EBadParamType& error) {
      EXPECT_EQ(S(u"options"), error.GetPayload());
    }
  }
}

TEST(XmlRecords, ValueRecordsBecomeObjects) {
  EXPECT_EQ(nullptr, ObjectFromXMLData(Record(u"void"), true));
  EXPECT_EQ(nullptr, ObjectFromXMLData(Record(u"null"), true));
  EXPECT_EQ(P<CKpObject>(GetFalseString()), ObjectFromXMLData(Record(u"bool", u"false"), true));
  EXPECT_EQ(P<CKpObject>(GetTrueString()), ObjectFromXMLData(Record(u"bool", u"true"), true));
  EXPECT_EQ(S(u"-12"), ObjectFromXMLData(Record(u"int", u"-12"), true));
  EXPECT_EQ(S(u"0"), ObjectFromXMLData(Record(u"int", u"x"), true));
  EXPECT_EQ(S(u"0.5"), ObjectFromXMLData(Record(u"double", u"0.5"), true));
  EXPECT_EQ(S(u"abc"), ObjectFromXMLData(Record(u"string", u"abc"), true));
  EXPECT_EQ(S(u"12"), ObjectFromXMLData(Record(u"value", u"12"), true));

  CXMLData dict(u"dict");
  CXMLData member = Record(u"int", u"4");
  member.AddAttribute(u"key", u"four");
  dict.AddChild(member);
  P<CKpDict> read = DynamicPointerCast<CKpDict>(ObjectFromXMLData(dict, true));
  ASSERT_TRUE(read);
  EXPECT_EQ(4, read->GetLong(u"four"));

  EXPECT_THROW(ObjectFromXMLData(Record(u"bool"), true), EAttributeDoesntExist);
  EXPECT_THROW(ObjectFromXMLData(Record(u"string"), true), EAttributeDoesntExist);
  EXPECT_THROW(ObjectFromXMLData(Record(u"obj", u"17"), true), EInvalidObjectID);
  CXMLData keyless(u"dict");
  keyless.AddChild(Record(u"int", u"4"));
  EXPECT_THROW(ObjectFromXMLData(keyless, true), EAttributeDoesntExist);
}

// A dictionary converter that turns {kind: "point"} into the string "a point".
P<CKpObject> PointFromDict(CKpDict* dict) {
  if (dict->GetValue(u"kind") != P<CKpObject>(S(u"point"))) return nullptr;
  return S(u"a point");
}

TEST(XmlRecords, ResolvingOffersDictionariesToTheRegisteredConverters) {
  CXMLData point(u"dict");
  CXMLData kind = Record(u"string", u"point");
  kind.AddAttribute(u"key", u"kind");
  point.AddChild(kind);
  CXMLData list(u"array");
  list.AddChild(point);

  EXPECT_TRUE(DynamicPointerCast<CKpDict>(ObjectFromXMLData(point, true)));
  RegisterDictObjectConverter(PointFromDict);
  RegisterDictObjectConverter(PointFromDict);  // once is enough
  EXPECT_EQ(S(u"a point"), ObjectFromXMLData(point, true));
  EXPECT_TRUE(DynamicPointerCast<CKpDict>(ObjectFromXMLData(point, false)));
  // Members are always resolved, whatever the flag of the outer record.
  P<IVector> read = DynamicPointerCast<IVector>(ObjectFromXMLData(list, false));
  ASSERT_TRUE(read);
  EXPECT_EQ(S(u"a point"), read->At(0));
  P<CKpObject> unresolved = NewDict();
  EXPECT_EQ(unresolved, ResolveDictObject(unresolved));
  UnregisterDictObjectConverter(PointFromDict);
  EXPECT_TRUE(DynamicPointerCast<CKpDict>(ObjectFromXMLData(point, true)));
}

TEST(XmlRecords, DeepNestingFromAPeerIsRefused) {
  CXMLData nested(u"array");
  for (int i = 0; i < kMaxCollectionNesting + 2; ++i) {
    CXMLData outer(u"array");
    outer.AddChild(nested);
    nested = outer;
  }
  EXPECT_EQ(kEBadNesting, CodeOf([&] { ObjectFromXMLData(nested, true); }));
}

TEST(XmlRecords, ScriptSourceHookWritesWhatTheLibraryCannot) {
  P<CKpDict> dict = NewDict();
  dict->SetValue(u"other", MakeObject<CTracked>());
  EXPECT_THROW(dict->ToSourceText(), EBadParam);  // no engine: no source for it
  struct Engine : IKpValueServices {
    P<CKpString> OtherObjectScriptSource(const CKpObject*, int32_t depth) override {
      return MakeFormattedString(u"obj%ld", depth);
    }
  } engine;
  SetKpValueServices(&engine);
  EXPECT_EQ(S(u"{other:obj1}"), dict->ToSourceText());
  SetKpValueServices(nullptr);
}

}  // namespace

namespace {

// A plain model of a dictionary: entries in order, found by search.
struct ModelDict {
  bool sorted;
  std::vector<std::pair<CKpObject*, CKpObject*>> entries;

  size_t Find(CKpObject* key) const {
    for (size_t i = 0; i < entries.size(); ++i)
      if (entries[i].first == key) return i;
    return entries.size();
  }
  void Set(CKpObject* key, CKpObject* value) {
    const size_t at = Find(key);
    if (at < entries.size()) {
      entries[at].second = value;
      return;
    }
    entries.emplace_back(key, value);
    if (sorted)
      std::sort(entries.begin(), entries.end(), [](const auto& a, const auto& b) {
        return std::less<CKpObject*>()(a.first, b.first);
      });
  }
  void Remove(CKpObject* key) {
    const size_t at = Find(key);
    if (at < entries.size()) entries.erase(entries.begin() + static_cast<std::ptrdiff_t>(at));
  }
};

void ExpectSameEntries(const ModelDict& model, CKpDict* dict, int step) {
  ASSERT_EQ(static_cast<int32_t>(model.entries.size()), dict->Count()) << step;
  for (size_t i = 0; i < model.entries.size(); ++i) {
    ASSERT_EQ(model.entries[i].first, dict->KeyAt(static_cast<int32_t>(i)).get()) << step;
    ASSERT_EQ(model.entries[i].second, dict->ValueAt(static_cast<int32_t>(i)).get()) << step;
  }
}

}  // namespace

// Large dictionaries keep the order and answers of the plain definition (sorted by key address,
// or insertion order) through any mix of inserts, replacements, removals, swaps, copies and
// reads of positions between them.
TEST(Dict, LargeDictionariesKeepTheOrderOfThePlainDefinition) {
  std::vector<P<CKpString>> keys;
  for (int i = 0; i < 600; ++i) keys.push_back(MakeFormattedString(u"order-key-%ld", i));
  std::vector<P<CKpString>> values{MakeString(u"v0"), MakeString(u"v1"), MakeString(u"v2")};
  std::mt19937 random(3);
  for (bool sorted : {true, false}) {
    P<CKpDict> dict = NewDict();
    dict->SetSorted(sorted);
    ModelDict model{sorted, {}};
    for (int step = 0; step < 6000; ++step) {
      CKpString* key = keys[random() % keys.size()].get();
      CKpString* value = values[random() % values.size()].get();
      const unsigned action = random() % 100;
      if (action < 70) {
        dict->SetValue(key, value);
        model.Set(key, value);
      } else if (action < 80) {
        dict->Remove(key);
        model.Remove(key);
      } else if (action < 85 && !sorted && dict->Count() > 1) {
        const int32_t i = static_cast<int32_t>(random() % dict->Count());
        const int32_t j = static_cast<int32_t>(random() % dict->Count());
        dict->SwapEntries(i, j);
        std::swap(model.entries[static_cast<size_t>(i)], model.entries[static_cast<size_t>(j)]);
      } else if (action < 95) {
        const size_t at = model.Find(key);
        ASSERT_EQ(at < model.entries.size() ? static_cast<int32_t>(at) : -1, dict->IndexOfKey(key));
      } else {
        ExpectSameEntries(model, dict->Copy().get(), step);
      }
      const size_t at = model.Find(key);
      ASSERT_EQ(at < model.entries.size() ? model.entries[at].second : nullptr,
                dict->GetValue(key).get());
      if (step % 500 == 0) ExpectSameEntries(model, dict.get(), step);
    }
    ExpectSameEntries(model, dict.get(), -1);
  }
}

// Long runs of entries added between reads of positions are put in order in one go: the order
// and the answers stay those of the plain definition, also when an ordered part came before.
TEST(Dict, LongRunsOfNewEntriesAreOrderedAsOne) {
  std::vector<P<CKpString>> keys;
  for (int i = 0; i < 3000; ++i) keys.push_back(MakeFormattedString(u"run-key-%ld", i));
  std::vector<P<CKpString>> values{MakeString(u"a"), MakeString(u"b")};
  std::mt19937 random(11);
  std::shuffle(keys.begin(), keys.end(), random);
  P<CKpDict> dict = NewDict();
  ModelDict model{true, {}};
  // 100 entries read once (settled), then a run of 1,900, then a run of 1,000 with replacements.
  for (size_t i = 0; i < keys.size(); ++i) {
    CKpString* value = values[i % 2].get();
    dict->SetValue(keys[i].get(), value);
    model.Set(keys[i].get(), value);
    if (i == 99 || i == 1999) ExpectSameEntries(model, dict.get(), static_cast<int>(i));
    if (i >= 2000 && i % 7 == 0) {
      CKpString* earlier = keys[i / 2].get();
      dict->SetValue(earlier, values[1].get());
      model.Set(earlier, values[1].get());
    }
  }
  ExpectSameEntries(model, dict.get(), -1);
  for (const P<CKpString>& key : keys) EXPECT_EQ(dict->IndexOfKey(key.get()), static_cast<int32_t>(model.Find(key.get())));
}
