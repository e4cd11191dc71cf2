#include "document/services/ShortcutTexts.h"

#include <gtest/gtest.h>

#include <cstring>
#include <initializer_list>
#include <map>
#include <string>

#include "base/CVector.h"
#include "base/EVekErr.h"

namespace {

// UTF-8, so that key glyphs compare too.
std::string Narrow(const P<CKpString>& text) {
  if (!text) return "(null)";
  char buffer[256];
  return text->GetUtf8(buffer, sizeof buffer) ? std::string(buffer) : "(unconvertible)";
}

P<IVector> ShortcutsOf(std::initializer_list<const char*> shortcuts) {
  P<IVector> list = NewVector();
  for (const char* s : shortcuts) list->Append(MakeStringFromCString(s).get());
  return list;
}

class TableSet : public IShortcutSet {
 public:
  P<IVector> FindByCommandName(const CKpString* name) override {
    auto found = commands.find(name->ToNarrowStdString());
    return found == commands.end() ? nullptr : found->second;
  }
  P<IVector> FindByClassId(const uint8_t id[16]) override {
    auto found = tools.find(id[0]);
    return found == tools.end() ? nullptr : found->second;
  }
  std::map<std::string, P<IVector>> commands;
  std::map<uint8_t, P<IVector>> tools;
};

class TestTool : public IShortcutTool {
 public:
  TestTool(const char* name, uint8_t id, const char* shape = nullptr) : name(name), id(id), shape(shape) {}
  P<CKpString> GetToolName() override { return MakeStringFromCString(name); }
  void GetClassId(uint8_t out[16]) override {
    std::memset(out, 0, 16);
    out[0] = id;
  }
  P<CKpString> GetSmartShapeCommandName() override { return shape ? MakeStringFromCString(shape) : nullptr; }

 private:
  const char* name;
  uint8_t id;
  const char* shape;
};

class ShortcutTexts : public ::testing::Test {
 protected:
  void SetUp() override {
    set.commands["Copy"] = ShortcutsOf({"4 67"});
    set.commands["Arrow"] = ShortcutsOf({"0 65", "2 65"});
    set.tools[7] = ShortcutsOf({"0 86", "0 48"});
    SetShortcutSet(&set);
  }
  void TearDown() override { SetShortcutSet(nullptr); }
  TableSet set;
};

}  // namespace

TEST(ShortcutDisplayText, NamesModifiersInAFixedOrder) {
  const struct {
    const char* shortcut;
    const char* text;
  } cases[] = {
      {"0 65", "A"},
      {"4 83", "Cmd+S"},
      {"6 83", "Shift+Cmd+S"},
      {"1 83", "Opt+S"},
      {"15 90", "Ctrl+Shift+Opt+Cmd+Z"},
      {"8 49", "Ctrl+1"},
      {"5 46", "Opt+Cmd+."},
      {"0 31248", "F1"},     // 16 + 256 * 122
      {"2 28944", "Shift+F15"},  // 16 + 256 * 113
      {"4 28", "Cmd+\xE2\x86\x90"},   // left arrow
      {"0 13", "\xE2\x86\xA9"},        // return
      {"0 1", ""},
      {"0", ""},
      {"", ""},
  };
  for (const auto& c : cases)
    EXPECT_EQ(Narrow(GetShortcutDisplayText(MakeStringFromCString(c.shortcut).get())), c.text) << c.shortcut;
  EXPECT_THROW(GetShortcutDisplayText(nullptr), EVekErr);
}

TEST_F(ShortcutTexts, JoinsTheShortcutsOfACommandOrATool) {
  P<CKpString> copy = MakeStringFromCString("Copy");
  EXPECT_EQ(Narrow(GetShortcutText(copy.get(), false)), "Cmd+C");
  EXPECT_EQ(Narrow(GetShortcutText(copy.get(), true)), "(Cmd+C)");
  P<TestTool> pointer = MakeObject<TestTool>("Pointer", 7);
  EXPECT_EQ(Narrow(GetShortcutText(pointer.get(), true)), "(V, 0)");
  // A smart-shape tool is looked up by its shape's command name, not its class.
  P<TestTool> arrow = MakeObject<TestTool>("Arrow Shape", 7, "Arrow");
  EXPECT_EQ(Narrow(GetShortcutText(arrow.get(), false)), "A, Shift+A");

  P<CKpString> none = MakeStringFromCString("Paste");
  EXPECT_EQ(Narrow(GetShortcutText(none.get(), true)), "");
  P<IVector> notAKey = NewVector();
  EXPECT_EQ(Narrow(GetShortcutText(notAKey.get(), true)), "");
  EXPECT_EQ(Narrow(GetShortcutText(nullptr, true)), "");
  SetShortcutSet(nullptr);
  EXPECT_EQ(Narrow(GetShortcutText(copy.get(), true)), "") << "no set, no shortcuts";
}

TEST_F(ShortcutTexts, ToolTipsAddShortcutsToTheName) {
  P<TestTool> pointer = MakeObject<TestTool>("Pointer", 7);
  P<TestTool> lasso = MakeObject<TestTool>("Lasso", 9);
  EXPECT_EQ(Narrow(GetToolTipText(pointer.get())), "Pointer (V, 0)");
  EXPECT_EQ(Narrow(GetToolTipText(lasso.get())), "Lasso");
  EXPECT_EQ(GetToolTipText(nullptr), nullptr);
}

TEST(ChoiceLists, HoldTheirResourceTextsInOrder) {
  P<IVector> four = MakeFourChoiceList();
  P<IVector> five = MakeFiveChoiceList();
  ASSERT_EQ(four->Count(), 4);
  ASSERT_EQ(five->Count(), 5);
  for (int32_t i = 0; i < 4; ++i) EXPECT_EQ(four->At(i), five->At(i + 1));
  EXPECT_EQ(Narrow(DynamicPointerCast<CKpString, CKpObject>(five->At(0))), "None");
}
