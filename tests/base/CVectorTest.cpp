#include "base/CVector.h"

#include <gtest/gtest.h>

#include <vector>

#include "base/CKpDict.h"
#include "base/CVectorEnumeration.h"
#include "base/CollectionLimits.h"
#include "base/EVekErr.h"
#include "base/IEnumeration.h"
#include "base/KpValueHooks.h"
#include "base/xml/CXMLData.h"
#include "tests/base/CollectionTestSupport.h"
#include "tests/base/EVekErrTestSupport.h"

namespace {

P<IVector> VectorOf(std::initializer_list<P<CKpObject>> items) {
  P<IVector> vector = NewVector();
  for (const P<CKpObject>& item : items) vector->Append(item);
  return vector;
}

std::vector<CKpObject*> ElementsOf(const IVector* vector) {
  std::vector<CKpObject*> out;
  for (int32_t i = 0; i < vector->Count(); ++i) out.push_back(vector->At(i).get());
  return out;
}

TEST(Vector, EmptyVectorAnswersWithoutElements) {
  P<IVector> empty = NewVector();
  EXPECT_TRUE(empty->IsEmpty());
  EXPECT_EQ(nullptr, empty->Last());
  EXPECT_THROW(empty->First(), EArrayIndexOutOfBounds);
  EXPECT_FALSE(empty->NewEnumeration()->HasMore());
  EXPECT_FALSE(empty->NewReverseEnumeration()->HasMore());
  EXPECT_EQ(0, empty->SortedCopy(nullptr, nullptr)->Count());
  EXPECT_EQ(4, DynamicPointerCast<CVector>(empty)->Capacity());
}

TEST(Vector, IndexSearchesAndIdentity) {
  P<CKpString> a = S(u"a");
  P<CKpString> b = S(u"b");
  P<IVector> vector = VectorOf({a, b, a});
  EXPECT_EQ(0, vector->IndexOf(a, 0));
  EXPECT_EQ(2, vector->IndexOf(a, 1));
  EXPECT_EQ(2, vector->LastIndexOf(a, 2));
  EXPECT_EQ(0, vector->LastIndexOf(a, 1));
  EXPECT_EQ(-1, vector->IndexOf(a, vector->Count()));
  EXPECT_EQ(-1, vector->LastIndexOf(a, vector->Count()));
  EXPECT_EQ(-1, vector->IndexOf(a, -1));
  EXPECT_TRUE(vector->Contains(MakeString(u"b")));  // the same interned object

  EXPECT_TRUE(vector->Remove(a));
  EXPECT_EQ((std::vector<CKpObject*>{b.get(), a.get()}), ElementsOf(vector));
  P<CKpString> c = S(u"c");
  vector->Append(b);
  EXPECT_EQ(0, vector->Replace(b, c));
  EXPECT_EQ((std::vector<CKpObject*>{c.get(), a.get(), b.get()}), ElementsOf(vector));
  EXPECT_EQ(-1, vector->Replace(S(u"absent"), c));
  EXPECT_FALSE(vector->Remove(S(u"absent")));
}

TEST(Vector, IndicesOutsideTheVectorAreRefusedAndChangeNothing) {
  P<CKpString> a = S(u"a");
  P<IVector> vector = VectorOf({a, a});
  const std::pair<const char*, std::function<void()>> refused[] = {
      {"At(-1)", [&] { vector->At(-1); }},
      {"At(Count)", [&] { vector->At(2); }},
      {"SetAt(Count)", [&] { vector->SetAt(a, 2); }},
      {"RemoveAt(-1)", [&] { vector->RemoveAt(-1); }},
      {"InsertAt(Count + 1)", [&] { vector->InsertAt(a, 3); }},
      {"Swap(0, Count)", [&] { vector->Swap(0, 2); }},
  };
  for (const auto& [name, action] : refused)
    EXPECT_EQ(kEArrayIndexOutOfBounds, CodeOf(action)) << name;
  EXPECT_EQ(2, vector->Count());
  vector->InsertAt(S(u"z"), 2);  // Count() appends
  EXPECT_EQ(S(u"z"), vector->Last());
}

TEST(Vector, SizesFromScriptsAndPeersAreCheckedBeforeStorageIsAsked) {
  P<IVector> vector = VectorOf({S(u"a"), S(u"b")});
  const std::pair<const char*, std::function<void()>> refused[] = {
      {"Resize(-1)", [&] { vector->Resize(-1); }},
      {"Resize(2^30)", [&] { vector->Resize(1 << 30); }},
      {"Resize(limit + 1)", [&] { vector->Resize(kMaxCollectionCount + 1); }},
      {"Resize(max)", [&] { vector->Resize(0x7FFFFFFF); }},
      {"Reserve(2^30)", [&] { vector->Reserve(1 << 30); }},
      {"element 2^30", [&] { vector->SetPropertyValue(S(u"1073741823"), nullptr); }},
      {"Create(-1)", [] { CVector::Create(-1, 0); }},
      {"Create(2^30)", [] { CVector::Create(0, 1 << 30); }},
      {"SetVectorLength(-1)", [&] { SetVectorLength(vector, -1); }},
  };
  for (const auto& [name, action] : refused) EXPECT_EQ(kEBadParam, CodeOf(action)) << name;
  EXPECT_EQ(2, vector->Count());
  EXPECT_EQ(S(u"b"), vector->At(1));
  EXPECT_EQ(kEArrayIndexOutOfBounds, CodeOf([&] { vector->SetPropertyValue(S(u"-1"), nullptr); }));
}

TEST(Vector, ResizeAndGrowth) {
  int destroyed = 0;
  P<IVector> vector = VectorOf({MakeObject<CTracked>([&] { ++destroyed; }),
                                MakeObject<CTracked>([&] { ++destroyed; })});
  P<CVector> storage = DynamicPointerCast<CVector>(vector);
  vector->Resize(5);
  EXPECT_EQ(5, vector->Count());
  for (int32_t i = 2; i < 5; ++i) EXPECT_EQ(nullptr, vector->At(i));
  EXPECT_EQ(0, destroyed);
  vector->Resize(0);
  EXPECT_EQ(2, destroyed);

  P<CVector> grown = CVector::Create(0, 0);
  for (int expected : {1, 2, 4, 4, 8}) {
    grown->Append(nullptr);
    EXPECT_EQ(expected, grown->Capacity());
  }
  grown->Resize(9);  // room for 5 + max(5, 4)
  EXPECT_EQ(10, grown->Capacity());
  grown->Resize(25);  // room for 9 + max(9, 16)
  EXPECT_EQ(25, grown->Capacity());
  grown->Resize(5);
  grown->Reserve(20);  // below the capacity: nothing
  EXPECT_EQ(25, grown->Capacity());
  grown->Reserve(30);  // in steps of 1: exactly
  EXPECT_EQ(30, grown->Capacity());
}

TEST(Vector, EnumerationsFixTheirBoundsAndReadLive) {
  P<CKpString> a = S(u"a");
  P<CKpString> b = S(u"b");
  P<IVector> vector = VectorOf({a, b});
  P<IEnumeration> forward = vector->NewEnumeration();
  P<IEnumeration> backward = vector->NewReverseEnumeration();
  vector->Append(S(u"c"));
  EXPECT_EQ(a, forward->Next());
  EXPECT_EQ(b, forward->Next());
  EXPECT_FALSE(forward->HasMore());
  EXPECT_THROW(forward->Next(), ENoSuchElement);
  EXPECT_TRUE(forward->Reset());
  EXPECT_EQ(a, forward->Next());
  EXPECT_EQ(b, backward->Next());
  EXPECT_EQ(a, backward->Next());
  EXPECT_FALSE(backward->HasMore());

  P<IEnumeration> beforeRemove = vector->NewEnumeration();
  vector->RemoveAt(0);
  beforeRemove->Next();
  beforeRemove->Next();
  EXPECT_THROW(beforeRemove->Next(), EArrayIndexOutOfBounds);  // old last index 2
  EXPECT_TRUE(beforeRemove->HasMore());
}

TEST(Vector, CopiesSwapAndAssign) {
  P<CKpString> a = S(u"a"), b = S(u"b"), c = S(u"c");
  P<IVector> vector = VectorOf({a, b, c});
  EXPECT_EQ(ElementsOf(vector), ElementsOf(vector->Copy()));
  EXPECT_EQ((std::vector<CKpObject*>{c.get(), b.get(), a.get()}),
            ElementsOf(vector->ReversedCopy()));
  vector->Swap(0, 2);
  EXPECT_EQ((std::vector<CKpObject*>{c.get(), b.get(), a.get()}), ElementsOf(vector));
  vector->Swap(1, 1);
  EXPECT_EQ(b, vector->At(1));

  P<IVector> target = VectorOf({a});
  target->AssignFrom(vector);
  EXPECT_EQ(ElementsOf(vector), ElementsOf(target));
  target->AssignFrom(target);
  EXPECT_EQ(ElementsOf(vector), ElementsOf(target));
  EXPECT_THROW(target->AssignFrom(nullptr), EBadParamType);
  EXPECT_EQ(3, target->Count());
}

TEST(Vector, SortedCopyDefaultsToCodeUnitOrder) {
  P<IVector> vector = VectorOf({S(u"a"), S(u"B"), nullptr, S(u"c"), S(u"A")});
  P<IVector> sorted = vector->SortedCopy(nullptr, nullptr);
  EXPECT_EQ((std::vector<CKpObject*>{nullptr, S(u"A").get(), S(u"B").get(), S(u"a").get(),
                                     S(u"c").get()}),
            ElementsOf(sorted));
  EXPECT_EQ(S(u"a"), vector->At(0));  // the original is untouched

  int calls = 0;
  auto descending = [](CKpObject* x, CKpObject* y, void* count) -> int32_t {
    ++*static_cast<int*>(count);
    return -ToString(x)->Compare(ToString(y), true);
  };
  sorted = VectorOf({S(u"1"), S(u"3"), S(u"2")})->SortedCopy(descending, &calls);
  EXPECT_EQ((std::vector<CKpObject*>{S(u"3").get(), S(u"2").get(), S(u"1").get()}),
            ElementsOf(sorted));
  EXPECT_GT(calls, 0);
}

TEST(Vector, AppendAllAndEnumerations) {
  P<CKpString> a = S(u"a"), b = S(u"b"), c = S(u"c");
  P<IVector> vector = VectorOf({a, b});
  vector->AppendAll(VectorOf({b, c, a}), true);
  EXPECT_EQ((std::vector<CKpObject*>{a.get(), b.get(), c.get()}), ElementsOf(vector));
  vector->AppendAll(vector, false);  // doubles, and ends
  EXPECT_EQ(6, vector->Count());
  vector->AppendAll(vector, true);
  EXPECT_EQ(6, vector->Count());
  vector->AppendAll(nullptr, false);
  vector->AppendEnumeration(vector->NewReverseEnumeration(), false);
  EXPECT_EQ(12, vector->Count());
  EXPECT_EQ(c, vector->At(6));
  EXPECT_EQ(ElementsOf(VectorOf({a, b, c})),
            ElementsOf(CollectEnumeration(VectorOf({a, b, c})->NewEnumeration())));
  EXPECT_EQ(a, NewVectorOf(a)->First());
}

TEST(Vector, ClearReleasesElementsOnlyOnceTheVectorIsEmpty) {
  P<IVector> vector = NewVector();
  std::vector<int32_t> countsSeen;
  IVector* raw = vector.get();
  for (int i = 0; i < 3; ++i)
    vector->Append(MakeObject<CTracked>([&, raw] { countsSeen.push_back(raw->Count()); }));
  vector->Clear();
  EXPECT_EQ((std::vector<int32_t>{0, 0, 0}), countsSeen);
}

TEST(Vector, LinksPassDownThroughEveryLevelAndStopAtCycles) {
  P<CKpObject> owner = MakeObject<CTracked>();
  P<CTracked> leaf = MakeObject<CTracked>();
  P<IVector> inner = VectorOf({leaf});
  P<IVector> outer = VectorOf({inner, nullptr});
  outer->Append(outer);  // contains itself
  outer->SetLink(owner);
  EXPECT_EQ(owner.get(), outer->GetLink());
  EXPECT_EQ(owner.get(), inner->GetLink());
  EXPECT_EQ(owner.get(), leaf->receivedLink);

  P<CTracked> later = MakeObject<CTracked>();
  inner->InsertAt(later, 0);
  EXPECT_EQ(owner.get(), later->receivedLink);
  P<CTracked> removed = MakeObject<CTracked>();
  outer->SetAt(removed, 1);
  EXPECT_EQ(owner.get(), removed->receivedLink);
  outer->RemoveAt(1);
  EXPECT_EQ(owner.get(), removed->GetLink());  // removing does not clear it
  outer->Clear();  // breaks the cycle
}

// The taking append stores the caller's reference as it is and passes the vector's link on, as
// Append does.
TEST(Vector, TakingAppendStoresTheCallersReference) {
  P<CVector> vector = CVector::Create(0, 1);
  P<CKpObject> owner = MakeObject<CTracked>();
  vector->SetLink(owner);
  std::vector<CTracked*> added;
  for (int i = 0; i < 5; ++i) {  // past the first room, so the storage grows under it
    P<CTracked> item = MakeObject<CTracked>();
    added.push_back(item.get());
    P<CKpObject> taken = std::move(item);
    vector->AppendTaking(std::move(taken));
    EXPECT_FALSE(taken);
    EXPECT_EQ(1, CKpObject::CountOf(added.back()));  // the vector's only
    EXPECT_EQ(owner.get(), added.back()->receivedLink);
  }
  EXPECT_EQ((std::vector<CKpObject*>(added.begin(), added.end())), ElementsOf(vector));
}

TEST(Vector, NamedElementAccessReadsAndWritesDifferently) {
  P<IVector> vector = NewVector();
  P<CKpString> value = S(u"v");
  vector->SetPropertyValue(S(u"5"), value);
  EXPECT_EQ(6, vector->Count());
  EXPECT_EQ(value, vector->GetPropertyValue(S(u"5")));
  vector->SetPropertyValue(S(u"abc"), value);  // letters read as 0
  EXPECT_EQ(value, vector->At(0));
  vector->SetPropertyValue(S(u"1.5"), value);  // read as 1
  EXPECT_EQ(value, vector->At(1));
  vector->SetPropertyValue(GetTrueString(), value);
  EXPECT_EQ(nullptr, vector->GetPropertyValue(S(u"1.5")));
  EXPECT_EQ(nullptr, vector->GetPropertyValue(S(u"abc")));
  EXPECT_EQ(nullptr, vector->GetPropertyValue(S(u"6")));
  EXPECT_EQ(nullptr, vector->GetPropertyValue(S(u"-1")));
  EXPECT_EQ(nullptr, vector->GetPropertyValue(nullptr));
  EXPECT_EQ(value, vector->GetPropertyValue(S(u"1")));
  // A name that is no string (a remote peer can send one) is refused, nothing changed.
  EXPECT_THROW(vector->SetPropertyValue(NewDict(), value), EBadParamType);
  EXPECT_THROW(vector->SetPropertyValue(nullptr, value), EBadParamType);
  EXPECT_EQ(6, vector->Count());

  P<IEnumeration> names = VectorOf({value, value})->EnumerateProperties();
  EXPECT_EQ(S(u"0"), names->Next());
  EXPECT_EQ(S(u"1"), names->Next());
  EXPECT_FALSE(names->HasMore());

  EXPECT_EQ(6, GetVectorLength(vector));
  SetVectorLength(vector, 2);
  EXPECT_EQ(2, vector->Count());
  EXPECT_THROW(GetVectorLength(value), EBadParamType);
  EXPECT_THROW(SetVectorLength(nullptr, 1), EBadParamType);
}

TEST(Vector, DeepCopyCopiesCollectionsSharesTheRestAndKeepsCycles) {
  P<CKpString> text = S(u"t");
  P<IVector> inner = VectorOf({text});
  P<CKpDict> dict = NewDict();
  dict->SetValue(u"k", text);
  P<IVector> outer = VectorOf({inner, dict, text, nullptr});
  P<CVector> copy = DeepCopyVector(outer);
  ASSERT_EQ(4, copy->Count());
  EXPECT_NE(inner, copy->At(0));
  EXPECT_EQ(text, DynamicPointerCast<IVector>(copy->At(0))->At(0));
  EXPECT_NE(P<CKpObject>(dict), copy->At(1));
  EXPECT_EQ(text, DynamicPointerCast<CKpDict>(copy->At(1))->GetValue(u"k"));
  EXPECT_EQ(text, copy->At(2));
  EXPECT_EQ(nullptr, copy->At(3));
  EXPECT_EQ(nullptr, DeepCopyVector(nullptr));

  P<IVector> cyclic = VectorOf({text});
  P<CKpDict> holder = NewDict();
  holder->SetValue(u"back", cyclic);
  cyclic->Append(holder);
  cyclic->Append(cyclic);
  P<CVector> cyclicCopy = DeepCopyVector(cyclic);
  EXPECT_EQ(P<CKpObject>(cyclicCopy), cyclicCopy->At(2));
  P<CKpDict> holderCopy = DynamicPointerCast<CKpDict>(cyclicCopy->At(1));
  ASSERT_TRUE(holderCopy);
  EXPECT_NE(holder, holderCopy);
  EXPECT_EQ(P<CKpObject>(cyclicCopy), holderCopy->GetValue(u"back"));
  cyclic->Clear();  // the cycles would otherwise keep both alive
  cyclicCopy->Clear();
}

TEST(Vector, SourceText) {
  P<CKpDict> dict = NewDict();
  dict->SetLong(u"n", 2);
  P<IVector> vector =
      VectorOf({S(u"12"), S(u"a\"b"), nullptr, GetTrueString(), VectorOf({}), dict});
  EXPECT_EQ(S(u"[12,\"a\\\"b\",null,true,[],{n:2}]"), vector->ToSourceText());
  EXPECT_EQ(vector->ToSourceText(), vector->ToString());

  vector->Append(vector);
  EXPECT_EQ(kEBadNesting, CodeOf([&] { vector->ToSourceText(); }));
  vector->Clear();

  P<IVector> deep = NewVector();
  for (int i = 0; i < kMaxCollectionNesting + 4; ++i) deep = VectorOf({deep});
  EXPECT_EQ(kEBadNesting, CodeOf([&] { deep->ToSourceText(); }));
  EXPECT_EQ(kEBadNesting, CodeOf([&] { DeepCopyVector(deep); }));
  // The same vector twice, side by side, is no cycle.
  P<IVector> shared = VectorOf({S(u"s")});
  EXPECT_EQ(S(u"[[\"s\"],[\"s\"]]"), VectorOf({shared, shared})->ToSourceText());
}

TEST(Vector, RemoteRecordsReadAndWriteElements) {
  P<IVector> vector = VectorOf({S(u"7"), GetFalseString()});
  CXMLData name(u"int");
  name.AddAttribute(u"value", u"1");
  CXMLData element = vector->GetPropertyXml(name);
  EXPECT_EQ(u"bool", element.GetName());
  EXPECT_EQ(u"false", element.GetAttribute(u"value"));

  CXMLData absent(u"string");
  absent.AddAttribute(u"value", u"9");
  EXPECT_EQ(u"void", vector->GetPropertyXml(absent).GetName());

  CXMLData value(u"string");
  value.AddAttribute(u"value", u"new");
  vector->SetPropertyXml(absent, value);
  EXPECT_EQ(10, vector->Count());
  EXPECT_EQ(S(u"new"), vector->At(9));
}

// The defaults of IVector over a list of its own, as script arrays over native lists use them.
class CListArray : public IVector {
 public:
  std::vector<P<CKpObject>> list;
  int changes = 0;

  void WillChange() override { ++changes; }
  void Resize(int32_t count) override {
    CheckCollectionCount(count);
    list.resize(static_cast<size_t>(count));
  }
  int32_t Count() const override { return static_cast<int32_t>(list.size()); }
  P<CKpObject> At(int32_t index) const override { return list.at(Checked(index, Count())); }
  void SetAt(CKpObject* item, int32_t index) override {
    list.at(Checked(index, Count())) = item;
  }
  void RemoveAt(int32_t index) override {
    list.erase(list.begin() + static_cast<ptrdiff_t>(Checked(index, Count())));
  }
  void InsertAt(CKpObject* item, int32_t index) override {
    list.insert(list.begin() + static_cast<ptrdiff_t>(Checked(index, Count() + 1)),
                P<CKpObject>(item));
  }

 private:
  static size_t Checked(int32_t index, int32_t limit) {
    if (index < 0 || index >= limit) throw EArrayIndexOutOfBounds();
    return static_cast<size_t>(index);
  }
};

TEST(Vector, InterfaceDefaultsWorkThroughTheSixOperations) {
  P<CKpString> a = S(u"a"), b = S(u"b"), c = S(u"c");
  P<CListArray> list = MakeObject<CListArray>();
  list->list = {b, a, c, a};
  list->Append(c);  // the interface's Append does nothing
  EXPECT_EQ(4, list->Count());
  EXPECT_EQ(3, list->LastIndexOf(a, 3));
  EXPECT_EQ(2, list->IndexOf(c, 0));
  EXPECT_TRUE(list->Remove(a));
  EXPECT_EQ(1, list->Replace(c, b));
  EXPECT_EQ(2, list->changes);
  EXPECT_EQ((std::vector<CKpObject*>{b.get(), b.get(), a.get()}), ElementsOf(list));
  P<IVector> copy = list->ReversedCopy();
  EXPECT_TRUE(DynamicPointerCast<CVector>(copy));
  EXPECT_EQ((std::vector<CKpObject*>{a.get(), b.get(), b.get()}), ElementsOf(copy));
  EXPECT_EQ(a, list->SortedCopy(nullptr, nullptr)->First());
  EXPECT_EQ(S(u"[\"b\",\"b\",\"a\"]"), list->ToSourceText());
  list->Clear();
  EXPECT_TRUE(list->IsEmpty());
}

}  // namespace
