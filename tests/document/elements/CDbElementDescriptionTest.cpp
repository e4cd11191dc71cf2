// The description text of the info display: the kind of each element class, the object count of
// groups, and names of any length and script.

#include <gtest/gtest.h>

#include <string>

#include "base/CKpString.h"
#include "base/resources/ResourceStrings.h"
#include "document/elements/ElementServices.h"
#include "document/images/CDbImage.h"
#include "tests/document/elements/ElementTestSupport.h"
#include "tests/document/elements/PathTestSupport.h"

namespace {

using namespace element_test;

std::u16string Described(CDbElement& element) {
  P<CKpString> text = element.GetDescription();
  return text ? std::u16string(text->View()) : u"<none>";
}

std::u16string Res(int32_t id) { return std::u16string(GetResourceString(0, id)->View()); }

TEST(ElementDescription, GroupsCountTheirObjects) {
  for (const int32_t children : {0, 1, 2}) {
    SCOPED_TRACE(children);
    P<TestGroup> group = TestGroup::Make();
    for (int32_t i = 0; i < children; ++i) group->Add(TestLeaf::Make({0, 0, 1, 1}).get());
    EXPECT_EQ(Described(*group), Res(10115) + u": " + std::u16string(1, u'0' + children) + u" " +
                                     Res(children == 1 ? 10112 : 10113));
  }
  EXPECT_EQ(Res(10115) + u": 2 " + Res(10113), u"Group: 2 objects");
}

// Kinds of the classes built elsewhere, as the application's services tell them.
struct Kinds : IElementServices {
  Kinds() { SetElementServices(this); }
  ~Kinds() override { SetElementServices(nullptr); }
  bool IsCompoundShape(const CDbElement* e) override { return e == compound; }
  int32_t GetTextKind(const CDbElement* e) override {
    return e == text ? kPlainText : e == textOnPath ? kTextOnPath : kNotText;
  }
  bool IsSlice(const CDbElement* e) override { return e == slice; }
  bool IsHotspot(const CDbElement* e) override { return e == slice || e == hotspot; }
  int32_t GetInstanceKind(const CDbElement* e) override { return e == button ? 1 : 0; }
  P<CKpString> GetSmartShapeName(const CDbElement*) override { return smartName; }
  const CDbElement *compound = nullptr, *text = nullptr, *textOnPath = nullptr,
                   *slice = nullptr, *hotspot = nullptr, *button = nullptr;
  P<CKpString> smartName;
};

TEST(ElementDescription, EachKindHasItsText) {
  Kinds kinds;
  P<TestLeaf> compound = TestLeaf::Make({0, 0, 1, 1});
  P<TestLeaf> text = TestLeaf::Make({0, 0, 1, 1});
  P<TestLeaf> textOnPath = TestLeaf::Make({0, 0, 1, 1});
  P<TestLeaf> slice = TestLeaf::Make({0, 0, 1, 1});
  P<TestLeaf> hotspot = TestLeaf::Make({0, 0, 1, 1});
  P<TestLeaf> graphic = TestLeaf::Make({0, 0, 1, 1});
  P<TestLeaf> button = TestLeaf::Make({0, 0, 1, 1});
  graphic->typeNameId = button->typeNameId = 13045;
  kinds.compound = compound.get();
  kinds.text = text.get();
  kinds.textOnPath = textOnPath.get();
  kinds.slice = slice.get();
  kinds.hotspot = hotspot.get();
  kinds.button = button.get();
  P<CDbPath> onePath = path_test::SquarePath(0, 0, 2, 2);
  P<CDbPath> twoPaths = path_test::SquarePath(0, 0, 2, 2);
  path_test::AddPolygon(*twoPaths, {{5, 5}, {6, 6}}, false);
  P<CDbImage> image = NewImageBuffer({0, 0, 1, 1}, 0);

  const struct {
    CDbElement* element;
    int32_t id;
  } cases[] = {
      {image.get(), 10111},
      {compound.get(), 10527},
      {onePath.get(), 10114},
      {twoPaths.get(), 10121},
      {text.get(), 10120},
      {textOnPath.get(), 10182},
      {slice.get(), 10220},
      {hotspot.get(), 10219},
      {graphic.get(), 10222},
      {button.get(), 11363},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.id);
    EXPECT_EQ(Described(*c.element), Res(c.id));
  }
  // Containers that are neither groups nor of a described kind (cels, layers) describe nothing.
  EXPECT_EQ(Described(*TestGroup::Make(false)), u"<none>");
}

TEST(ElementDescription, NamesOfAnyLengthAndScriptAreShownWhole) {
  const std::u16string longName(200, u'x');
  // The cut falls between the halves of the emoji at the limit.
  const std::u16string pairAtCut = std::u16string(62, u'a') + u"\U0001F600" + u"tail";
  const struct {
    const char* name;
    std::u16string label;
    std::u16string shown;  // empty: the kind's own text
  } cases[] = {
      {"empty", u"", u""},
      {"non-ASCII", u"Ärger 图形 \U0001F600", u"Ärger 图形 \U0001F600"},
      {"very long", longName, std::u16string(63, u'x') + u"\u2026"},
      {"a surrogate pair at the cut", pairAtCut, std::u16string(62, u'a') + u"\u2026"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    P<CKpString> label = MakeStringFromStdString(c.label);
    P<CDbPath> path =
        NewDbPathWithContour(nullptr, nullptr, nullptr, label, 0);
    EXPECT_EQ(Described(*path), c.shown.empty() ? Res(10114) : c.shown);
    P<CKpString> text = path->GetDescription();
    EXPECT_LE(text->GetLength(), CDbElement::kMaxDescribedNameLength);
  }
}

TEST(ElementDescription, ASmartShapeWithoutANameReadsAsAGroup) {
  struct SmartShape : CDbElement {
    bool IsSmartShape() const override { return true; }
    int32_t GetTypeNameId() const override { return 13043; }
    void DrawSelection(CFeedbackContext*, const FloatPoint*, bool) override {}
  };
  P<SmartShape> shape = P<SmartShape>::Adopt(new SmartShape());
  Kinds kinds;
  kinds.smartName = MakeStringFromStdString(std::u16string(u"Stern ★"));
  EXPECT_EQ(Described(*shape), u"Stern ★");
  kinds.smartName = GetEmptyString();
  EXPECT_EQ(Described(*shape), Res(10115) + u": 0 " + Res(10113));
}

}  // namespace
