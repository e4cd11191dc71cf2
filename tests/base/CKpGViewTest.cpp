#include "base/CKpGView.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/base/EVekErrTestSupport.h"

namespace {

// A window of 400 by 300 pixels over the document at a zoom and a scroll origin.
class WindowOwner : public IKpGViewOwner {
 public:
  double GetZoom() const override { return zoom; }
  void SetZoom(double z, bool) override { zoom = z; }
  int32_t GetDisplayMode() const override { return mode; }
  void SetDisplayMode(int32_t m) override { mode = m; }
  void GetVisibleRect(FloatRect& out) override {
    out = FloatRect{origin.x, origin.y, static_cast<float>(origin.x + 400 / zoom),
                    static_cast<float>(origin.y + 300 / zoom)};
  }
  void ScrollTo(FloatPoint o, bool) override {
    origin = o;
    ++scrolls;
  }
  double zoom = 1.0;
  int32_t mode = 0;
  FloatPoint origin{0, 0};
  int scrolls = 0;
};

FloatPoint VisibleCentre(CKpGView* view) {
  FloatRect r;
  view->GetVisibleRect(r);
  return FloatPoint{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
}

}  // namespace

TEST(GraphicsView, ZoomLadderSteps) {
  struct Case {
    double zoom;
    bool in;
    double expected;
  } cases[] = {{1.0, true, 1.5},     {1.0, false, 0.66},  {64, true, 64},    {0.0625, false, 0.0625},
               {0.7, true, 1.0},     {0.7, false, 0.66},  {100, true, 64},   {0.01, false, 0.0625},
               {5.0, true, 6.0},     {0.16, false, 0.125}};
  for (const Case& c : cases) EXPECT_EQ(CKpGView::StepZoom(c.zoom, c.in), c.expected) << c.zoom << " " << c.in;
  EXPECT_EQ(CKpGView::ClampZoom(0.01), 0.0625);
  EXPECT_EQ(CKpGView::ClampZoom(200), 64);
}

TEST(GraphicsView, CommandStatusFollowsZoomAndMode) {
  WindowOwner owner;
  P<CKpGView> view = CKpGView::CreateForOwner(&owner);
  int32_t status = 0;
  owner.zoom = 64;
  EXPECT_EQ(view->FindCommandStatus(33112, &status), 1);
  EXPECT_EQ(status, 0);
  owner.zoom = 0.0625;
  view->FindCommandStatus(33113, &status);
  EXPECT_EQ(status, 0);
  view->FindCommandStatus(33112, &status);
  EXPECT_EQ(status, 1);
  owner.zoom = 1.0;
  view->FindCommandStatus(33362, &status);
  EXPECT_EQ(status, 3);
  view->FindCommandStatus(33363, &status);
  EXPECT_EQ(status, 9);
  EXPECT_EQ(view->FindCommandStatus(12345, &status), 0);
  view->SetBusy(true);
  EXPECT_EQ(view->FindCommandStatus(33158, &status), 1);
  EXPECT_EQ(status, 0);  // refused while busy
  view->FindCommandStatus(33362, &status);
  EXPECT_EQ(status, 3);  // presets stay available
  view->SetBusy(false);

  EXPECT_EQ(view->ObeyCommand(33158), 1);
  EXPECT_EQ(owner.mode, 2);
  EXPECT_EQ(view->ObeyCommand(33112), 1);
  EXPECT_EQ(owner.zoom, 1.5);
  EXPECT_EQ(view->ObeyCommand(33366), 1);
  EXPECT_EQ(owner.zoom, 4.0);
}

TEST(GraphicsView, ZoomAroundKeepsTheCentreAndScrollIntoViewKeepsTheZoom) {
  WindowOwner owner;
  owner.origin = FloatPoint{100, 50};
  P<CKpGView> view = CKpGView::CreateForOwner(&owner);
  FloatPoint before = VisibleCentre(view.get());
  view->ZoomAround(2.0, nullptr, false);
  FloatPoint after = VisibleCentre(view.get());
  EXPECT_FLOAT_EQ(after.x, before.x);
  EXPECT_FLOAT_EQ(after.y, before.y);

  int scrolls = owner.scrolls;
  view->ScrollRectIntoView(FloatRect{210, 150, 220, 160});  // inside
  view->ScrollRectIntoView(FloatRect{10, 10, 0, 0});        // empty
  EXPECT_EQ(owner.scrolls, scrolls);
  view->ScrollRectIntoView(FloatRect{900, 900, 1000, 1000});  // partly outside
  EXPECT_EQ(owner.zoom, 2.0);
  FloatPoint centre = VisibleCentre(view.get());
  EXPECT_FLOAT_EQ(centre.x, 950);
  EXPECT_FLOAT_EQ(centre.y, 950);
}

TEST(GraphicsView, AntsPhaseWrapsAndNoOwnerThrows) {
  WindowOwner owner;
  P<CKpGView> view = CKpGView::CreateForOwner(&owner);
  for (int i = 0; i < 7; ++i) view->AdvanceAntsPhase();
  EXPECT_EQ(view->GetAntsPhase(), 7);
  EXPECT_EQ(view->AdvanceAntsPhase(), 0);
  view->DetachOwner();
  EXPECT_EQ(CodeOf([&] { view->GetZoom(); }), kEInternalError);
  EXPECT_EQ(CodeOf([&] { view->ZoomAround(2, nullptr, false); }), kEInternalError);
}

// Fitting takes the smaller of the two zooms with a margin of 30 pixels. A flat rectangle (a
// horizontal line selected) used to leave the zoom alone; it fits by its width.
TEST(GraphicsView, ZoomToFitUsesTheLimitingSide) {
  WindowOwner owner;  // 400 by 300 pixels
  P<CKpGView> view = CKpGView::CreateForOwner(&owner);
  struct Case {
    FloatRect rect;
    double zoom;
  } cases[] = {{{0, 0, 370, 135}, 1.0}, {{0, 100, 185, 100}, 2.0}, {{50, 0, 50, 27}, 10.0}};
  for (const Case& c : cases) {
    owner.zoom = 1.0;
    view->ZoomToFit(c.rect);
    EXPECT_DOUBLE_EQ(owner.zoom, c.zoom);
    FloatPoint centre = VisibleCentre(view.get());
    EXPECT_NEAR(centre.x, (c.rect.left + c.rect.right) / 2, 1e-3);
    EXPECT_NEAR(centre.y, (c.rect.top + c.rect.bottom) / 2, 1e-3);
  }
  owner.zoom = 3.0;
  view->ZoomToFit(FloatRect::EmptyBounds());
  EXPECT_EQ(owner.zoom, 3.0);
}

namespace {

// Records the calls the view makes on its owner and its services, in order.
class RecordingOwner : public WindowOwner {
 public:
  P<CKpObject> GetDatabaseObject() override { return database; }
  void SetCursor(int32_t id, int32_t kind) override {
    calls.push_back("cursor " + std::to_string(id) + " " + std::to_string(kind));
  }
  int32_t HitTest(CKpObject*, FloatPoint) override {
    calls.push_back("hit");
    return 5;
  }
  void RedrawElement(CKpObject*) override { calls.push_back("redraw"); }
  void UpdateNow() override { calls.push_back("update"); }
  P<CKpObject> database = MakeObject<CKpObject>();
  std::vector<std::string> calls;
};

class RecordingServices : public IGViewServices {
 public:
  explicit RecordingServices(std::vector<std::string>& calls) : calls(calls) {}
  void FollowHitTest(CKpGView*) override { calls.push_back("follow"); }
  void SetDatabaseView(CKpObject* database, CKpGView*) override { calls.push_back(database ? "bind" : "bind none"); }
  bool IsBitmapElementOf(CKpObject*, CKpObject* element) override { return element == bitmap.get(); }
  P<CKpObject> GetActiveTool() override { return managerTool; }
  std::vector<std::string>& calls;
  P<CKpObject> bitmap = MakeObject<CKpObject>();
  P<CKpObject> managerTool = MakeObject<CKpObject>();
};

}  // namespace

TEST(GraphicsView, ToolOperationsGoThroughOwnerAndServicesInOrder) {
  RecordingOwner owner;
  RecordingServices services(owner.calls);
  SetGViewServices(&services);
  P<CKpGView> view = CKpGView::CreateForOwner(&owner);

  EXPECT_EQ(view->HitTest(nullptr, FloatPoint{1, 2}), 5);
  view->Reattach();
  EXPECT_EQ(owner.calls, (std::vector<std::string>{"cursor 0 10000", "hit", "follow", "bind", "update"}));

  owner.calls.clear();
  view->RedrawImage(MakeObject<CKpObject>().get());  // not a bitmap of the document
  view->RedrawImage(services.bitmap.get());
  EXPECT_EQ(owner.calls, std::vector<std::string>{"redraw"});

  EXPECT_EQ(view->GetActiveTool(), services.managerTool);
  P<CKpObject> pinned = MakeObject<CKpObject>();
  view->SetToolOverride(pinned.get());
  EXPECT_EQ(view->GetActiveTool(), pinned);
  view->SetToolOverride(nullptr);
  EXPECT_EQ(view->GetActiveTool(), services.managerTool);

  view->DetachOwner();
  EXPECT_EQ(CodeOf([&] { view->HitTest(nullptr, FloatPoint{0, 0}); }), kEInternalError);
  SetGViewServices(nullptr);
}

namespace {

// Records the modifier steps the view takes.
class ModifierServices : public IGViewServices {
 public:
  bool IsCurrentView(const CKpGView*) override { return current; }
  P<CKpObject> GetActiveTool() override { return managerTool; }
  void ShiftPressed(CKpGView*) override { steps.push_back("shift tool"); }
  void SetNoModifierFlag(bool none) override { steps.push_back(none ? "none down" : "some down"); }
  P<CKpObject> ToolToPin(CKpGView*, FloatPoint) override {
    steps.push_back("pin");
    return pinned;
  }
  void ToolModifiersChanged(CKpObject* tool, CKpGView*, FloatPoint, uint32_t, uint32_t) override {
    steps.push_back(tool == pinned.get() ? "pinned tool told" : "manager tool told");
  }
  void EraseFeedback(CKpObject*, int32_t mode, bool) override { steps.push_back("erase " + std::to_string(mode)); }
  bool current = true;
  P<CKpObject> managerTool = MakeObject<CKpObject>();
  P<CKpObject> pinned = MakeObject<CKpObject>();
  std::vector<std::string> steps;
};

}  // namespace

// Command pins a tool while it is down and the pinned tool hears the change; its release unpins
// and erases the feedback. Shift alone asks for the Shift tool, not with another modifier key.
TEST(GraphicsView, ModifierChangesPinAndReleaseTheTool) {
  WindowOwner owner;
  ModifierServices services;
  SetGViewServices(&services);
  P<CKpGView> view = CKpGView::CreateForOwner(&owner);
  const uint32_t cmd = CKpGView::kCommandKey, shift = CKpGView::kShiftKey;
  struct Case {
    uint32_t modifiers, changed;
    std::vector<std::string> steps;
  } cases[] = {
      {cmd, cmd, {"some down", "pin", "pinned tool told"}},
      {0, cmd, {"none down", "pinned tool told", "erase 1"}},
      {shift, shift, {"shift tool", "some down", "manager tool told"}},
      {shift | 0x8, shift, {"some down", "manager tool told"}},
      {0, shift, {"none down", "manager tool told", "erase 1"}},
  };
  for (const Case& c : cases) {
    services.steps.clear();
    view->ModifiersChanged(FloatPoint{0, 0}, c.modifiers, c.changed);
    EXPECT_EQ(services.steps, c.steps) << c.modifiers << " " << c.changed;
  }
  EXPECT_EQ(view->GetActiveTool(), services.managerTool);

  services.current = false;  // another view's window is in front
  services.steps.clear();
  view->ModifiersChanged(FloatPoint{0, 0}, cmd, cmd);
  EXPECT_TRUE(services.steps.empty());
  SetGViewServices(nullptr);
}
