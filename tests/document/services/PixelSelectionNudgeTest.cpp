#include "document/services/PixelSelectionNudge.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/CKpGView.h"
#include "base/CKpPointHolder.h"
#include "base/IVector.h"
#include "base/IntRect.h"
#include "document/images/CDbImage.h"
#include "document/images/CDbMask.h"
#include "document/database/CDbDatabase.h"
#include "document/elements/CDbGroup.h"
#include "document/elements/ElementServices.h"
#include "document/root/CDbRootElem.h"
#include "document/root/CPickInfo.h"
#include "document/services/DocumentNavigation.h"
#include "document/services/LayersPanelRows.h"
#include "document/services/RecordedDocumentMethods.h"

namespace {

class CropTool : public IArrowKeyTool {
 public:
  bool TakesArrowKeys() override { return takes; }
  bool HandleArrowKey(CDbDatabase*, int32_t direction, uint32_t) override {
    lastDirection = direction;
    return uses;
  }
  bool takes = true, uses = true;
  int32_t lastDirection = 0;
};

// Records the calls.
class RecordingServices : public IPixelNudgeServices {
 public:
  void HoldRedraws(CDbDatabase*, bool hold) override { calls.push_back(hold ? "hold" : "release"); }
  void MarkLastUndoRecord(CDbDatabase*) override { calls.push_back("mark"); }
  void RefreshView(CKpObject*) override { calls.push_back("refresh"); }

  static std::string Delta(CKpPointHolder* delta) {
    return std::to_string(static_cast<int>(delta->GetPoint().x)) + "," + std::to_string(static_cast<int>(delta->GetPoint().y));
  }

  P<CDbImage> image;  // selected, and its pixels edited
  P<CDbElement> otherSelection;  // selected instead when set
  std::vector<std::string> calls;
};

// The script document's moves: recorded, and the outline moved as its method moves it.
class Moves : public IRecordedDocumentMethods {
 public:
  void MoveSelectionBy(CDbDatabase*, CKpPointHolder* delta, bool cloneFirst, bool doSubSel) override {
    services->calls.push_back(std::string("pixels ") + RecordingServices::Delta(delta) + (cloneFirst ? " clone" : "") +
                              (doSubSel ? " sub" : ""));
  }
  void MoveSelectionMaskBy(CDbDatabase*, CKpPointHolder* delta) override {
    services->calls.push_back("outline " + RecordingServices::Delta(delta));
    const FloatPoint d = delta->GetPoint();
    NudgePixelSelectionOutline(services->image.get(), static_cast<int32_t>(d.x), static_cast<int32_t>(d.y));
  }
  RecordingServices* services = nullptr;
};

// The tool manager's active tool.
class Tools : public IGViewServices {
 public:
  P<CKpObject> GetActiveTool() override { return tool; }
  P<CKpObject> tool;
};

// The selection and the image being edited.
class SelectedImage : public ILayersPanelServices {
 public:
  P<CDbElement> GetSingleSelection(CDbDatabase*) override {
    return services->otherSelection ? services->otherSelection : P<CDbElement>(services->image);
  }
  RecordingServices* services = nullptr;
};

class Editing : public IElementServices {
 public:
  P<CPickInfo> GetBitmapEditPick(CDbDatabase*) override {
    return services->image ? CPickInfo::Create(services->image.get(), nullptr, -1, nullptr) : nullptr;
  }
  RecordingServices* services = nullptr;
};

class Permissions : public INavigationServices {
 public:
  bool AskEditPermission(CDbDatabase*, int32_t reason) override {
    calls->push_back("permission " + std::to_string(reason));
    return true;
  }
  std::vector<std::string>* calls = nullptr;
};

class Nudge : public ::testing::Test {
 protected:
  void SetUp() override {
    services.image = NewImageBuffer(IntRect{0, 0, 20, 10}, 0xFFFFFFFF);
    Select(IntRect{2, 2, 6, 5});
    SetPixelNudgeServices(&services);
    permissions.calls = &services.calls;
    SetNavigationServices(&permissions);
    moves.services = selection.services = editing.services = &services;
    SetRecordedDocumentMethods(&moves);
    SetLayersPanelServices(&selection);
    SetElementServices(&editing);
    SetGViewServices(&tools);
    database = NewDbDatabase(CDbRootElem::Create().get());
  }
  void TearDown() override {
    database->Close();
    SetGViewServices(nullptr);
    SetElementServices(nullptr);
    SetLayersPanelServices(nullptr);
    SetRecordedDocumentMethods(nullptr);
    SetNavigationServices(nullptr);
    SetPixelNudgeServices(nullptr);
  }
  bool Press(int32_t direction, uint32_t flags) { return NudgePixelSelection(database.get(), nullptr, direction, flags); }
  void Select(const IntRect& rect) { services.image->SetPixelSelection(NewDbMask(rect, 255).get()); }
  IntRect Selection() { return services.image->GetPixelSelection()->GetBounds(); }

  RecordingServices services;
  Moves moves;
  SelectedImage selection;
  Editing editing;
  Tools tools;
  Permissions permissions;
  P<CDbDatabase> database;
};

bool Same(const IntRect& a, const IntRect& b) {
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

}  // namespace

TEST_F(Nudge, ShiftRightMovesOnlyTheOutlineTenPixels) {
  EXPECT_TRUE(Press(kNudgeRight, kNudgeShift));
  EXPECT_TRUE(Same(Selection(), IntRect{12, 2, 16, 5}));
  const std::vector<std::string> expected{"hold", "outline 10,0", "mark", "permission 0", "refresh", "release"};
  EXPECT_EQ(services.calls, expected);
}

TEST_F(Nudge, DirectionsAndStepsGiveTheirDeltas) {
  const struct {
    int32_t direction;
    uint32_t flags;
    const char* call;
  } cases[] = {
      {kNudgeLeft, 0, "outline -1,0"},
      {kNudgeUp, 0, "outline 0,-1"},
      {kNudgeDown, kNudgeShift | kNudgeCapsLock, "outline 0,10"},
      {kNudgeLeft, kNudgeOption, "pixels -1,0 clone sub"},
      {kNudgeDown, kNudgeCommand, "pixels 0,1 sub"},
      {kNudgeUp, kNudgeOption | kNudgeShift, "pixels 0,-10 clone sub"},
  };
  for (const auto& c : cases) {
    services.calls.clear();
    EXPECT_TRUE(Press(c.direction, c.flags));
    ASSERT_GE(services.calls.size(), 2u);
    EXPECT_EQ(services.calls[1], c.call) << c.direction << " " << c.flags;
  }
}

TEST_F(Nudge, FloatingPixelsMoveWithAPlainKey) {
  services.image->GetFloatingPixelBuffer() = CPixelBuffer(IntRect{2, 2, 6, 5}, 0xFF0000FF);
  EXPECT_TRUE(Press(kNudgeRight, 0));
  EXPECT_EQ(services.calls[1], "pixels 1,0 sub");
}

TEST_F(Nudge, KeysNotForTheSelectionAreNotUsed) {
  EXPECT_FALSE(Press(0, 0));
  EXPECT_FALSE(Press(5, 0));
  services.image->SetPixelSelection(nullptr);
  EXPECT_FALSE(Press(kNudgeLeft, 0)) << "no pixel selection";
  Select(IntRect{2, 2, 6, 5});
  services.otherSelection = NewDbGroup();
  EXPECT_FALSE(Press(kNudgeLeft, 0)) << "a vector element is selected";
  services.otherSelection = NewImageBuffer(IntRect{0, 0, 4, 4}, 0xFFFFFFFF);
  EXPECT_FALSE(Press(kNudgeLeft, 0)) << "the selected image is not the one being edited";
  services.otherSelection = nullptr;
  services.image = nullptr;
  EXPECT_FALSE(Press(kNudgeLeft, 0)) << "nothing is selected";
  EXPECT_TRUE(services.calls.empty());
}

TEST_F(Nudge, AToolThatTakesArrowKeysComesFirst) {
  P<CropTool> crop = MakeObject<CropTool>();
  tools.tool = crop;
  EXPECT_TRUE(Press(kNudgeUp, 0));
  EXPECT_EQ(crop->lastDirection, kNudgeUp);
  EXPECT_TRUE(services.calls.empty());
  crop->uses = false;
  EXPECT_TRUE(Press(kNudgeUp, 0)) << "an unused key falls to the selection";
  EXPECT_EQ(services.calls[1], "outline 0,-1");
  services.calls.clear();
  crop->takes = false;
  crop->lastDirection = 0;
  EXPECT_TRUE(Press(kNudgeUp, 0));
  EXPECT_EQ(crop->lastDirection, 0) << "a tool that takes no arrow keys is not asked";
}

TEST_F(Nudge, TheOutlineIsCutAtTheCanvasEdgeButNeverLeavesIt) {
  const struct {
    IntRect start;
    int32_t direction;
    uint32_t flags;
    IntRect expected;
  } cases[] = {
      {{14, 2, 18, 5}, kNudgeRight, kNudgeShift, {19, 2, 20, 5}},  // stops with one column on
      {{17, 2, 20, 5}, kNudgeRight, 0, {18, 2, 20, 5}},            // the part past the edge is cut
      {{0, 0, 4, 3}, kNudgeLeft, 0, {0, 0, 3, 3}},
      {{0, 0, 1, 3}, kNudgeLeft, 0, {0, 0, 1, 3}},                 // already at the last column
      {{2, 1, 6, 3}, kNudgeUp, kNudgeShift, {2, 0, 6, 1}},
      {{2, 8, 6, 10}, kNudgeDown, kNudgeShift, {2, 9, 6, 10}},
  };
  for (const auto& c : cases) {
    Select(c.start);
    EXPECT_TRUE(Press(c.direction, c.flags));
    const IntRect got = Selection();
    EXPECT_TRUE(Same(got, c.expected)) << c.start.left << "," << c.start.top << " -> " << got.left << ","
                                       << got.top << "," << got.right << "," << got.bottom;
  }
}

TEST_F(Nudge, TheOutlineCarriesItsPartialValues) {
  P<CDbMask> soft = NewDbMask(IntRect{16, 0, 19, 1}, 0);
  const uint8_t ramp[3] = {60, 120, 240};
  soft->SetValues(IntRect{16, 0, 19, 1}, ramp, 3);
  services.image->SetPixelSelection(soft.get());
  EXPECT_TRUE(Press(kNudgeRight, 0));
  P<CDbMask> moved = services.image->GetPixelSelection();
  EXPECT_EQ(moved->ValueAt(17, 0), 60);
  EXPECT_EQ(moved->ValueAt(18, 0), 120);
  EXPECT_EQ(moved->ValueAt(19, 0), 240);
  EXPECT_EQ(moved->ValueAt(16, 0), 0);
}
