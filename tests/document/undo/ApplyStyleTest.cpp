// Applying a style by its index in the style list: the style is named to the recorded script
// method by its name and its position among the styles of that name.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/CKpString.h"
#include "base/CVector.h"
#include "base/EVekErr.h"
#include "base/IVector.h"
#include "document/undo/ApplyStyle.h"
#include "tests/document/undo/UndoTestSupport.h"

namespace {

using namespace undo_test;

struct Style : CKpObject {
  P<CKpString> name;
};

// A style list of three styles named "Bold" with one "Red" between them, and a record of the
// recorded "applyStyle" calls.
class StyleServices : public RecordingUndoServices {
 public:
  StyleServices() {
    styles = NewVector();
    for (const char* name : {"Bold", "Red", "Bold", "Bold"}) {
      P<Style> style = MakeObject<Style>();
      style->name = MakeStringFromUtf8(name);
      styles->Append(style.get());
    }
  }
  bool IsBitmapEditMode(CDbDatabase*) override { return bitmapEditMode; }
  P<IVector> GetStyles() override { return styles; }
  P<CKpString> GetStyleName(CKpObject* style) override {
    return static_cast<Style*>(style)->name;
  }
  P<IVector> GetStylesNamed(CKpString* name) override {
    return namedOverride ? namedOverride : RecordingUndoServices::GetStylesNamed(name);
  }
  void RecordApplyStyle(CDbDatabase* database, CKpString* name, int32_t position) override {
    applied.push_back(name->ToNarrowStdString() + "#" + std::to_string(position));
    appliedTo.push_back(database);
  }

  P<IVector> styles;
  P<IVector> namedOverride;
  bool bitmapEditMode = false;
  std::vector<std::string> applied;
  std::vector<CDbDatabase*> appliedTo;
};

class ApplyStyleTest : public ::testing::Test {
 protected:
  void SetUp() override { SetUndoServices(&services); }
  void TearDown() override { SetUndoServices(nullptr); }
  StyleServices services;
};

TEST_F(ApplyStyleTest, NamesTheStyleByItsPositionAmongStylesOfItsName) {
  P<CDbDatabase> database = NewEmptyDatabase();
  const struct {
    int32_t index;
    const char* applied;
  } cases[] = {{0, "Bold#0"}, {1, "Red#0"}, {2, "Bold#1"}, {3, "Bold#2"}};
  for (const auto& c : cases) {
    services.applied.clear();
    ApplyStyleAtIndex(database.get(), c.index);
    EXPECT_EQ(services.applied, std::vector<std::string>{c.applied}) << c.index;
  }
  EXPECT_EQ(services.appliedTo.back(), database.get());
  database->Close();
}

TEST_F(ApplyStyleTest, RefusalsAndBitmapEditMode) {
  P<CDbDatabase> database = NewEmptyDatabase();
  EXPECT_THROW(ApplyStyleAtIndex(database.get(), 4), EBadParam);
  EXPECT_THROW(ApplyStyleAtIndex(database.get(), -1), EBadParam);
  EXPECT_THROW(ApplyStyleAtIndex(nullptr, 0), ENoActiveDocument);
  // The styles of the name do not hold the style itself.
  services.namedOverride = NewVector();
  EXPECT_THROW(ApplyStyleAtIndex(database.get(), 0), EInternalError);
  services.namedOverride = nullptr;
  // While pixels are edited, nothing is applied, not even a check of the index.
  services.bitmapEditMode = true;
  ApplyStyleAtIndex(database.get(), 99);
  EXPECT_TRUE(services.applied.empty());
  // Without a look manager there is no style at any index.
  SetUndoServices(nullptr);
  EXPECT_THROW(ApplyStyleAtIndex(database.get(), 0), EBadParam);
  database->Close();
}

}  // namespace
