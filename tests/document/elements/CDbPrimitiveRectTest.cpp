// Rectangle primitives: their generated outline, the path they keep and drop, their placement
// and copies.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

#include "base/CKpDict.h"
#include "base/CKpString.h"
#include "base/CVector.h"
#include "base/EVekErr.h"
#include "base/IVector.h"
#include "document/contours/CContour.h"
#include "document/elements/CDbPath.h"
#include "document/elements/CNineSliceGuideHandle.h"
#include "document/elements/CDbPrimitiveRect.h"
#include "document/database/CDbDatabase.h"
#include "document/elements/CDbGroup.h"
#include "document/elements/ElementEditServices.h"
#include "document/root/CDbRootElem.h"
#include "document/root/CPickInfo.h"
#include "document/services/CFeedbackContext.h"
#include "document/services/DocumentPreferences.h"
#include "tests/document/undo/UndoTestSupport.h"
#include "tests/document/elements/PathTestSupport.h"

namespace {

class PrimitiveRectTest : public ::testing::Test {
 protected:
  PrimitiveRectTest() : preferences(NewDict()), given(preferences.get(), nullptr) {}

  static P<CDbPrimitiveRect> Rect(FloatRect r, double roundness, int32_t mode,
                                  const CPathAttrs* attrs = nullptr) {
    return NewPrimitiveRectWithMode(r, roundness, attrs, mode);
  }
  static std::vector<FloatPoint> Anchors(CDbPrimitiveRect& rect) {
    P<CContour> contour = rect.EnsurePath()->GetContour(0);
    std::vector<FloatPoint> points;
    for (int32_t i = 0; i < contour->GetPointCount(); ++i) {
      const TBezierPoint& p = *contour->GetPointPtr(i);
      for (const FloatPoint& q : {p.pred, p.anchor, p.succ})
        EXPECT_TRUE(std::isfinite(q.x) && std::isfinite(q.y));
      points.push_back(p.anchor);
    }
    return points;
  }
  static FloatRect Geometric(CDbElement& e) {
    FloatRect b;
    e.GetBounds(kBoundsGeometric, b, nullptr);
    return b;
  }

  P<CKpDict> preferences;
  StDocumentPreferences given;
};

}  // namespace

// Oversized radii and rectangles of no or negative size used to give corners folded over each
// other; the outline is now always the ordered rectangle with a radius of at most half a side.
TEST_F(PrimitiveRectTest, OutlinesOfSizesAndCornerSettings) {
  struct Case {
    const char* name;
    FloatRect rect;
    double roundness;
    int32_t mode;
    size_t points;
    double radius;
    FloatRect bounds;
  };
  const FloatRect r100x40{0, 0, 100, 40};
  const Case cases[] = {
      {"square corners", r100x40, 0.0, kRoundnessPercentage, 4, 0.0, r100x40},
      {"half roundness", r100x40, 0.5, kRoundnessPercentage, 8, 10.0, r100x40},
      {"exact radius", r100x40, 6.0, kRoundnessExact, 8, 6.0, r100x40},
      {"full roundness", r100x40, 1.0, kRoundnessPercentage, 8, 20.0, r100x40},
      {"percentage beyond a half side", r100x40, 3.0, kRoundnessPercentage, 8, 20.0, r100x40},
      {"exact beyond a half side", r100x40, 50.0, kRoundnessExact, 8, 20.0, r100x40},
      {"negative roundness", r100x40, -4.0, kRoundnessExact, 4, 0.0, r100x40},
      {"reversed edges", {100, 40, 0, 0}, 0.5, kRoundnessPercentage, 8, 10.0, r100x40},
      {"no width", {10, 0, 10, 40}, 0.5, kRoundnessPercentage, 4, 0.0, {10, 0, 10, 40}},
      // Coincident corners merge as the contour closes: the count is the contour's business.
      {"no size", {5, 5, 5, 5}, 8.0, kRoundnessExact, 0, 0.0, {5, 5, 5, 5}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    P<CDbPrimitiveRect> rect = Rect(c.rect, c.roundness, c.mode);
    const std::vector<FloatPoint> anchors = Anchors(*rect);
    if (c.points) {
      ASSERT_EQ(anchors.size(), c.points);
    }
    EXPECT_DOUBLE_EQ(rect->GetCornerRadius(), c.radius);
    // The first point of a rounded outline ends the top-left arc.
    if (c.points == 8) {
      EXPECT_FLOAT_EQ(anchors[0].x - c.bounds.left, c.radius);
    }
    EXPECT_EQ(Geometric(*rect), c.bounds);
  }
  EXPECT_THROW(NewPrimitiveRect(r100x40, std::nan(""), nullptr), EBadParam);
  EXPECT_THROW(NewPrimitiveRect({0, 0, INFINITY, 1}, 0, nullptr), EBadParam);
}

TEST_F(PrimitiveRectTest, ChangesDropTheGeneratedPathAndRebuildItTheSame) {
  P<CDbPrimitiveRect> rect = Rect({0, 0, 10, 10}, 0, kRoundnessPercentage);
  rect->SetRandSeed(1234);
  const FloatPoint offset{1, 2};
  CPathAttrs attrs;
  attrs.fillColor = 0x123456FF;
  struct Change {
    const char* name;
    std::function<void()> apply;
  };
  const Change changes[] = {
      {"fill on top", [&] { rect->SetFillOnTop(true); }},
      {"brush placement", [&] { rect->SetBrushPlacement(kPlacementInside); }},
      {"attributes", [&] { rect->SetPathAttrs(&attrs, kPathAttrFillColor, false); }},
      {"texture origin", [&] { rect->SetTextureOffset(&offset); }},
      {"no texture origin", [&] { rect->SetTextureOffset(nullptr); }},
      {"roundness", [&] { rect->SetRoundness(0.2); }},
      {"rectangle", [&] { rect->SetRect({0, 0, 20, 10}); }},
      {"mode", [&] { rect->SetRoundnessMode(kRoundnessExact); }},
  };
  for (const Change& change : changes) {
    SCOPED_TRACE(change.name);
    rect->EnsurePath();
    change.apply();
    EXPECT_FALSE(rect->HasGeneratedPath());
    EXPECT_EQ(rect->EnsurePath()->GetRandSeed(), 1234);
  }
  EXPECT_EQ(rect->EnsurePath()->GetTextureOffset(), offset);

  // The mode decides the radius of the next outline.
  P<CDbPrimitiveRect> rounded = Rect({0, 0, 100, 40}, 0.5, kRoundnessPercentage);
  EXPECT_DOUBLE_EQ(rounded->GetCornerRadius(), 10.0);
  rounded->SetRoundnessMode(kRoundnessExact);
  EXPECT_FLOAT_EQ(Anchors(*rounded)[0].x, 0.5f);
}

TEST_F(PrimitiveRectTest, PaintedBoundsAreCachedAndMoveWithTheElement) {
  P<CDbPrimitiveRect> rect = Rect({0, 0, 10, 10}, 0, kRoundnessPercentage);
  FloatRect painted;
  rect->GetBounds(kBoundsPainted, painted, nullptr);
  EXPECT_TRUE(rect->IsPaintedBoundsCached());
  rect->InvalidateCache(kFinalRendering);
  EXPECT_TRUE(rect->IsPaintedBoundsCached());

  rect->Offset(2.5, 0, 0);
  EXPECT_TRUE(rect->HasGeneratedPath());
  EXPECT_TRUE(rect->IsPaintedBoundsCached());
  FloatRect moved;
  rect->GetBounds(kBoundsPainted, moved, nullptr);
  EXPECT_EQ(moved.left, painted.left + 2.5f);
  // The kept outline moved exactly as far as the transform.
  EXPECT_EQ(Geometric(*rect), (FloatRect{2.5f, 0, 12.5f, 10}));

  rect->InvalidateCache(kUnmaskedRendering);
  EXPECT_FALSE(rect->IsPaintedBoundsCached());
}

TEST_F(PrimitiveRectTest, NameTypeAndPathOperation) {
  P<CDbPrimitiveRect> rect = Rect({0, 0, 10, 10}, 0, kRoundnessPercentage);
  EXPECT_EQ(rect->GetPathOperation(), 0);
  EXPECT_EQ(rect->EnsurePath()->GetPathOperation(), 0);
  ASSERT_TRUE(rect->GetDescription());
  EXPECT_EQ(rect->GetDescription()->ToNarrowStdString(), "Rectangle");
  EXPECT_EQ(rect->GetTypeNameId(), kRectangleTypeNameId);

  rect->SetName(MakeStringFromCString("box").get());
  P<CDbPath> path = rect->ConvertToPath();
  ASSERT_TRUE(path);
  EXPECT_EQ(path->GetName(), rect->GetName());
  EXPECT_EQ(Geometric(*path), Geometric(*rect));
  EXPECT_NE(path, rect->EnsurePath());
}

TEST_F(PrimitiveRectTest, FillHandlesGivenOrDerived) {
  P<CDbPrimitiveRect> plain = Rect({0, 0, 10, 20}, 0, kRoundnessPercentage);
  FloatPoint h[3];
  for (int round = 0; round < 2; ++round) {
    EXPECT_FALSE(plain->GetFillHandles(&h[0], &h[1], &h[2]));
    EXPECT_EQ(h[0], (FloatPoint{0, 20}));
    EXPECT_EQ(h[1], (FloatPoint{10, 20}));
    EXPECT_EQ(h[2], (FloatPoint{0, 0}));
  }
  const FloatPoint given[3] = {{1, 2}, {3, 4}, {5, 6}};
  plain->SetFillHandles(&given[0], &given[1], &given[2]);
  EXPECT_TRUE(plain->GetFillHandles(&h[0], &h[1], &h[2]));
  EXPECT_EQ(h[2], given[2]);
  EXPECT_THROW(plain->GetFillHandles(nullptr, &h[1], &h[2]), EOutOfMem);

  CPathAttrs attrs;
  attrs.fillHandles[1] = {7, 8};
  P<CDbPrimitiveRect> withAttrs = Rect({0, 0, 10, 20}, 0, kRoundnessPercentage, &attrs);
  EXPECT_TRUE(withAttrs->GetFillHandles(&h[0], &h[1], &h[2]));
  EXPECT_EQ(h[1], (FloatPoint{7, 8}));
}

TEST_F(PrimitiveRectTest, QuadsAndTransforms) {
  P<CDbPrimitiveRect> rect = Rect({0, 0, 10, 20}, 0, kRoundnessPercentage);
  FloatPoint quad[4];
  EXPECT_FALSE(rect->GetQuad(quad));
  EXPECT_EQ(quad[2], (FloatPoint{10, 20}));

  CKpMatrix untouched;
  untouched.SetToScale(3, 3);
  const FloatPoint same[4] = {{1, 1}, {1, 1}, {1, 1}, {1, 1}};
  EXPECT_FALSE(rect->QuadToTransform(same, &untouched));
  EXPECT_EQ(untouched.m00, 3.0);

  const FloatPoint target[4] = {{10, 10}, {30, 10}, {30, 50}, {10, 50}};
  rect->SetQuad(target);
  EXPECT_TRUE(rect->GetQuad(quad));
  EXPECT_EQ(quad[2], (FloatPoint{30, 50}));
  EXPECT_EQ(Geometric(*rect), (FloatRect{10, 10, 30, 50}));
  FloatRect parameters;
  rect->GetRect(&parameters);
  EXPECT_EQ(parameters, (FloatRect{0, 0, 10, 20}));
  EXPECT_THROW(rect->SetTransform(nullptr), EOutOfMem);
}

namespace {

struct NineSliceToolActive : INineSliceToolState {
  bool IsNineSliceToolActive() override { return true; }
};

class GuideServices : public IElementEditServices {
 public:
  P<CNineSliceGuideHandle> GetNineSliceScalingGuide() override {
    ++asked;
    return guide;
  }
  P<CNineSliceGuideHandle> guide = CNineSliceGuideHandle::Create();
  int asked = 0;
};

}  // namespace

// Under the 9-slice tool the outline is scaled onto the quad with the tool's guides and kept as
// the generated path; the transform follows, but the outline is not rebuilt from the parameters.
TEST_F(PrimitiveRectTest, QuadSetUnderTheNineSliceToolKeepsTheScaledOutline) {
  P<CDbPrimitiveRect> rect = Rect({0, 0, 10, 20}, 0, kRoundnessPercentage);
  NineSliceToolActive tool;
  GuideServices services;
  SetNineSliceToolState(&tool);
  SetElementEditServices(&services);
  const FloatPoint target[4] = {{10, 10}, {30, 10}, {30, 50}, {10, 50}};
  rect->SetQuad(target);
  const bool kept = rect->HasGeneratedPath();
  const int asked = services.asked;
  const FloatRect placed = Geometric(*rect);
  FloatPoint quad[4];
  rect->GetQuad(quad);
  SetElementEditServices(nullptr);
  SetNineSliceToolState(nullptr);

  EXPECT_TRUE(kept);
  EXPECT_EQ(asked, 1);
  EXPECT_EQ(placed, (FloatRect{10, 10, 30, 50}));
  EXPECT_EQ(quad[2], (FloatPoint{30, 50}));
  CKpMatrix m;
  rect->GetTransform(&m);
  EXPECT_DOUBLE_EQ(m.m00, 2.0);
  EXPECT_DOUBLE_EQ(m.m11, 2.0);
  EXPECT_DOUBLE_EQ(m.m20, 10.0);
  EXPECT_DOUBLE_EQ(m.m21, 10.0);
  // Outside the tool the quad becomes a transform and the outline is rebuilt when next asked.
  rect->SetQuad(target);
  EXPECT_FALSE(rect->HasGeneratedPath());
}

TEST_F(PrimitiveRectTest, CopiesUnderTranslationsCarryOrDropTheOutline) {
  P<CDbPrimitiveRect> rect = Rect({0, 0, 10, 10}, 0, kRoundnessPercentage);
  rect->EnsurePath();
  FloatRect painted;
  rect->GetBounds(kBoundsPainted, painted, nullptr);

  P<CNineSliceGuideHandle> none;
  P<CDbPrimitiveRect> same = DynamicPointerCast<CDbPrimitiveRect>(rect->Duplicate());
  ASSERT_TRUE(same);
  EXPECT_TRUE(same->HasGeneratedPath());
  EXPECT_TRUE(same->IsPaintedBoundsCached());

  CKpMatrix whole, half;
  whole.SetToTranslation(3, -2);
  half.SetToTranslation(2.5, 0);
  P<CDbPrimitiveRect> moved = DynamicPointerCast<CDbPrimitiveRect>(rect->Clone(&whole, 0, none));
  EXPECT_TRUE(moved->HasGeneratedPath());
  EXPECT_EQ(moved->GetTextureOffset(), (FloatPoint{3, -2}));
  EXPECT_EQ(Geometric(*moved), (FloatRect{3, -2, 13, 8}));
  P<CDbPrimitiveRect> halfMoved = DynamicPointerCast<CDbPrimitiveRect>(rect->Clone(&half, 0, none));
  EXPECT_FALSE(halfMoved->HasGeneratedPath());
  EXPECT_EQ(Geometric(*halfMoved), (FloatRect{2.5f, 0, 12.5f, 10}));
}

TEST_F(PrimitiveRectTest, ResizingCopiesKeepARectangleOfTheirOwnSize) {
  P<CDbPrimitiveRect> rect = Rect({0, 0, 10, 10}, 12, kRoundnessExact);
  P<CNineSliceGuideHandle> none;
  CKpMatrix scale;
  scale.SetToScale(2, 3);
  P<CDbPrimitiveRect> resized =
      DynamicPointerCast<CDbPrimitiveRect>(rect->Clone(&scale, 0x2000, none));
  FloatRect r;
  resized->GetRect(&r);
  EXPECT_EQ(r, (FloatRect{0, 0, 20, 30}));
  EXPECT_TRUE(resized->GetTransformRef().IsIdentity());
  EXPECT_EQ(resized->GetRoundness(), 10.0);

  CKpMatrix shift;
  shift.SetToTranslation(4, 0);
  P<CDbPrimitiveRect> shifted =
      DynamicPointerCast<CDbPrimitiveRect>(rect->Clone(&shift, 0x2000, none));
  shifted->GetRect(&r);
  EXPECT_EQ(r, (FloatRect{0, 0, 10, 10}));
  EXPECT_EQ(Geometric(*shifted), (FloatRect{4, 0, 14, 10}));

  // The copy's mode becomes the one new rectangles take.
  EXPECT_EQ(ReadIntegerPreference(preferences.get(), u"RoundnessMode", -1), kRoundnessExact);
  EXPECT_EQ(NewPrimitiveRect({0, 0, 1, 1}, 0, nullptr)->GetRoundnessMode(), kRoundnessExact);
}

TEST_F(PrimitiveRectTest, RefitFoldsTheScaleIntoAnExactRadius) {
  P<CDbPrimitiveRect> rect = Rect({0, 0, 10, 20}, 0.5, kRoundnessPercentage);
  CKpMatrix scale;
  scale.SetToScale(3, 2);
  rect->SetTransform(&scale);
  P<CDbPrimitiveRect> copy = Rect({0, 0, 1, 1}, 0, kRoundnessPercentage);
  CKpMatrix kept;
  copy->RefitTransform(rect.get(), kept, scale, 0);
  for (const P<CDbPrimitiveRect>& r : {rect, copy}) {
    EXPECT_EQ(r->GetRoundnessMode(), kRoundnessExact);
    EXPECT_EQ(r->GetRoundness(), 2.5);
    FloatRect parameters;
    r->GetRect(&parameters);
    EXPECT_EQ(parameters, (FloatRect{0, 0, 30, 40}));
    EXPECT_TRUE(r->GetTransformRef().IsIdentity());
  }
}

TEST_F(PrimitiveRectTest, SnappingMovesTheSidesAsTheOutlineMoved) {
  CPathAttrs attrs;
  attrs.brushLook = path_test::Brush(1, true);
  for (bool transformed : {false, true}) {
    SCOPED_TRACE(transformed);
    P<CDbPrimitiveRect> rect = Rect({10.3f, 10.2f, 50.7f, 30.6f}, 0, kRoundnessPercentage, &attrs);
    if (transformed) {
      CKpMatrix m;
      m.SetToTranslation(100, 0);
      rect->SetTransform(&m);
    }
    ASSERT_TRUE(rect->SnapToPixel());
    const FloatRect snapped = Geometric(*rect);
    EXPECT_NE(snapped, (FloatRect{10.3f + (transformed ? 100 : 0), 10.2f, 50.7f, 30.6f}));
    // Rebuilt from the snapped sides, the outline is where snapping put it.
    rect->SetRoundness(0);
    EXPECT_EQ(Geometric(*rect), snapped);
    EXPECT_FALSE(rect->SnapToPixel());
  }
}

namespace {

class RectPanel : public IElementEditServices {
 public:
  bool HasInfoPanel() override { return true; }
  void ShowScale(double h, double v, CDbDatabase*) override {
    horizontal = h;
    vertical = v;
  }
  double horizontal = 0.0;
  double vertical = 0.0;
};

class RectCornerTest : public undo_test::UndoTest {
 protected:
  void SetUp() override {
    undo_test::UndoTest::SetUp();
    preferences->SetLong(u"PickDistance", 4);
    rect = NewPrimitiveRect({0, 0, 100, 50}, 0, nullptr);
    rect->Select();
    container = NewDbGroup();
    container->InsertChild(rect.get(), 0);
    root = CDbRootElem::Create();
    root->InsertLayer(container.get(), 0);
    database = NewDbDatabase(root.get());
    database->AdoptTree(container.get());
  }
  void TearDown() override {
    database->Close();
    undo_test::UndoTest::TearDown();
  }
  bool Grab(FloatPoint at) {
    P<CKpObject> out;
    return rect->StartEditTrack(2.0, {at, 0}, database.get(), out);
  }

  P<CDbPrimitiveRect> rect;
  P<CDbGroup> container;
  P<CDbRootElem> root;
  P<CDbDatabase> database;
};

}  // namespace

TEST_F(RectCornerTest, CornersAreGrabbedWithinThePickDistance) {
  EXPECT_TRUE(rect->HitsEditArea(2.0, {{1.5f, 1.5f}, 0}));
  EXPECT_TRUE(Grab({1.5f, 1.5f}));
  EXPECT_TRUE(rect->IsEditing());
  for (FloatPoint miss : {FloatPoint{50, 1}, FloatPoint{-1.6f, 0}}) {
    EXPECT_FALSE(rect->HitsEditArea(2.0, {miss, 0}));
    EXPECT_FALSE(Grab(miss));
    EXPECT_FALSE(rect->IsEditing());
  }
  rect->Deselect();
  EXPECT_FALSE(rect->HitsEditArea(2.0, {{1.5f, 1.5f}, 0}));
}

TEST_F(RectCornerTest, DragsGiveNewSidesInOneUndoableStep) {
  struct Case {
    const char* name;
    FloatPoint grab;
    FloatPoint to;
    uint32_t modifiers;
    FloatRect sides;
  };
  const Case cases[] = {
      {"proportions", {99, 49}, {150, 60}, kModifierKeepProportions, {0, 0, 150, 75}},
      {"about the centre", {99, 49}, {110, 60}, kModifierAboutCentre, {-10, -10, 110, 60}},
      {"past the opposite corner", {1, 1}, {120, 70}, 0, {100, 50, 120, 70}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(Grab(c.grab));
    EXPECT_EQ(rect->ComputeEditRect(c.to, database.get(), {c.to, c.modifiers}), c.sides);
    rect->TrackEdit(0, {c.to, c.modifiers}, database.get(), 0, false);
    P<CDbPrimitiveRect> edited = DynamicPointerCast<CDbPrimitiveRect>(container->GetChild(0));
    ASSERT_TRUE(edited);
    ASSERT_NE(edited, rect);
    FloatRect sides;
    edited->GetRect(&sides);
    EXPECT_EQ(sides, c.sides);
    database->Undo();
    EXPECT_EQ(container->GetChild(0), rect);
  }
}

TEST_F(RectCornerTest, RotatedRectanglesAreEditedAlongTheirOwnSides) {
  CKpMatrix turn;
  turn.SetToRotation(M_PI / 2);  // (x, y) to (-y, x)
  rect->SetTransform(&turn);
  // The own corner (100, 50) lies at (-50, 100) in the document.
  EXPECT_TRUE(rect->HitsEditArea(2.0, {{-49, 99}, 0}));
  EXPECT_FALSE(rect->HitsEditArea(2.0, {{99, 49}, 0}));
  P<CKpObject> out;
  ASSERT_TRUE(rect->StartEditTrack(2.0, {{-49, 99}, 0}, database.get(), out));
  EXPECT_EQ(rect->ComputeEditRect({-60, 120}, database.get(), {{-60, 120}, 0}),
            (FloatRect{0, 0, 120, 60}));
}

TEST_F(RectCornerTest, InfoPanelShowsTheNewSizeInPercent) {
  RectPanel panel;
  SetElementEditServices(&panel);
  ASSERT_TRUE(Grab({99, 49}));
  CFeedbackContext feedback;
  rect->DrawEditFeedback(feedback, {{150, 60}, kModifierKeepProportions}, database.get(), 0);
  SetElementEditServices(nullptr);
  EXPECT_DOUBLE_EQ(panel.horizontal, 150.0);
  EXPECT_DOUBLE_EQ(panel.vertical, 150.0);
  // A marker and the four sides.
  EXPECT_EQ(feedback.GetRecordCount(), 5u);
}

TEST_F(PrimitiveRectTest, HitsNameThePrimitiveNotItsOutline) {
  CPathAttrs attrs;
  attrs.fillLook = path_test::HardFill();
  P<CDbPrimitiveRect> rect = Rect({0, 0, 10, 10}, 0, kRoundnessPercentage, &attrs);
  CKpMatrix shift;
  shift.SetToTranslation(20, 0);
  rect->SetTransform(&shift);

  P<IVector> hits = NewVector();
  P<CPickInfo> path = CPickInfo::Create(rect.get(), nullptr, -1, nullptr);
  EXPECT_TRUE(rect->HitTest({25, 5, 25, 5}, hits.get(), path.get(), false, 0.5, 0, 0));
  ASSERT_EQ(hits->Count(), 1);
  EXPECT_EQ(hits->At(0), path);
  EXPECT_FALSE(rect->HitTest({5, 5, 5, 5}, nullptr, nullptr, false, 0.5, 0, 0));

  rect->SetVisible(false);
  rect->SetRoundness(0.1);
  EXPECT_FALSE(rect->HitTest({25, 5, 25, 5}, nullptr, nullptr, false, 0.5, 0, 0));
  EXPECT_FALSE(rect->HasGeneratedPath());
}

namespace {

// Edit services for a tool layer that has the subselection tool active and gives new shapes a
// current attribute of its own.
class ToolLayerServices : public IElementEditServices {
 public:
  bool IsSubselectionToolActive() override { return subselection; }
  void ApplyCurrentPathAttributes(CDbElement* element) override {
    if (auto* attrs = dynamic_cast<IDbPathAttrs*>(element)) attrs->SetFillOnTop(true);
  }
  bool subselection = false;
};

std::vector<uint8_t> KindsOf(const CFeedbackContext& context) {
  std::vector<uint8_t> kinds;
  for (size_t i = 0; i < context.GetRecordCount(); ++i) kinds.push_back(context.GetRecord(i).Kind());
  return kinds;
}

}  // namespace

TEST_F(PrimitiveRectTest, OwnFeedbackMarksTheCornersOrShowsTheOutlinesPoints) {
  P<CDbPrimitiveRect> rect = Rect({0, 0, 10, 20}, 0.5, kRoundnessPercentage);
  ToolLayerServices services;
  SetElementEditServices(&services);
  CFeedbackContext marks, hidden, alert, subselected, outline;
  rect->DrawOwnFeedback(marks, 1, 0, false);
  rect->DrawOwnFeedback(hidden, 2, 0, false);
  rect->DrawOwnFeedback(alert, 5, 0, false);
  services.subselection = true;
  rect->DrawOwnFeedback(subselected, 1, 0, false);
  rect->EnsurePath()->DrawFeedback(outline, 1, 0, false);
  SetElementEditServices(nullptr);

  EXPECT_EQ(KindsOf(marks), std::vector<uint8_t>(4, kFeedbackPoint));
  EXPECT_EQ(marks.GetRecord(1).p1, (FloatPoint{0, 20}));
  EXPECT_EQ(hidden.GetRecordCount(), 0u);
  ASSERT_EQ(alert.GetRecordCount(), 4u);
  EXPECT_EQ(alert.GetRecord(0).style >> 8, 0x0000E0FFu >> 8);
  // Under the subselection tool the outline shows its own feedback in place of the marks.
  EXPECT_EQ(KindsOf(subselected), KindsOf(outline));
  EXPECT_NE(KindsOf(subselected), KindsOf(marks));
}

TEST_F(PrimitiveRectTest, NewRectanglesTakeTheCurrentDrawingAttributes) {
  ToolLayerServices services;
  SetElementEditServices(&services);
  P<CDbPrimitiveRect> added = NewPrimitiveRectWithCurrentAttrs({0, 0, 10, 10}, 0, nullptr);
  P<CDbPrimitiveRect> read = NewPrimitiveRectWithMode({0, 0, 10, 10}, 2, nullptr, kRoundnessExact);
  P<CDbPrimitiveRect> plain = NewPrimitiveRect({0, 0, 10, 10}, 0, nullptr);
  SetElementEditServices(nullptr);
  EXPECT_TRUE(added->GetFillOnTop());
  EXPECT_TRUE(read->GetFillOnTop());
  EXPECT_EQ(read->GetRoundnessMode(), kRoundnessExact);
  EXPECT_FALSE(plain->GetFillOnTop());
}
