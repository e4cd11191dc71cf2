#include "document/contours/EnginePathConversion.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "document/contours/CBazInfoList.h"
#include "document/contours/CContour.h"
#include "document/contours/CContourList.h"
#include "tests/document/contours/ContourTestSupport.h"

namespace {

using namespace contour_test;

P<CContourList> ListOf(std::initializer_list<P<CContour>> contours, bool evenOdd) {
  const int32_t seed = 11;
  P<CContourList> list = NewContourList(&seed);
  list->SetEvenOddFill(evenOdd);
  for (const P<CContour>& c : contours) list->AddContour(c);
  return list;
}

P<CContour> Square(float x0, float y0, float size, bool reversed = false) {
  if (reversed) return Polygon({{x0, y0}, {x0, y0 + size}, {x0 + size, y0 + size}, {x0 + size, y0}}, true);
  return Polygon({{x0, y0}, {x0 + size, y0}, {x0 + size, y0 + size}, {x0, y0 + size}}, true);
}

// The engine path as text: per contour (newest first) "M x,y" then "L x,y" or "C ... x,y", and
// "Z" when the walk closes it.
std::string Describe(const PgPath* path) {
  std::string text;
  auto point = [&](float x, float y) { text += std::to_string(std::lround(x)) + "," + std::to_string(std::lround(y)); };
  PgWalkCallbacks cb;
  struct Ctx {
    std::string* text;
    decltype(point)* put;
  } ctx{&text, &point};
  cb.onMove = [](float x, float y, void* u) {
    auto& c = *static_cast<Ctx*>(u);
    *c.text += " M";
    (*c.put)(x, y);
  };
  cb.onLine = [](float x, float y, void* u) {
    auto& c = *static_cast<Ctx*>(u);
    *c.text += " L";
    (*c.put)(x, y);
  };
  cb.onCurve = [](float, float, float, float, float x, float y, void* u) {
    auto& c = *static_cast<Ctx*>(u);
    *c.text += " C";
    (*c.put)(x, y);
  };
  cb.onClose = [](void* u) { *static_cast<Ctx*>(u)->text += " Z"; };
  PgWalkPath(path, cb, &ctx);
  return text;
}

// Shoelace area of the flattened contours, each signed by its direction; the sum over a
// normalised list is the covered area.
double SignedArea(const CContourList& list) {
  double area = 0;
  for (const P<CContour>& contour : list.GetContours()) {
    std::vector<TPointAttributes> points = contour->GetFlattenedPoints();
    for (size_t i = 0; i + 1 < points.size(); ++i)
      area += static_cast<double>(points[i].x) * points[i + 1].y - static_cast<double>(points[i + 1].x) * points[i].y;
  }
  return area / 2;
}

TEST(NewEnginePath, ClosesEveryContourOfSeveralButASingleOpenOneOnlyWhenAsked) {
  struct Case {
    const char* name;
    P<CContourList> list;
    bool closeAll;
    const char* expected;
  } cases[] = {
      {"open A-B-C", ListOf({Polygon({{0, 0}, {10, 0}, {10, 10}}, false)}, false), false, " M0,0 L10,0 L10,10"},
      {"open A-B-C, close all", ListOf({Polygon({{0, 0}, {10, 0}, {10, 10}}, false)}, false), true,
       " M0,0 L10,0 L10,10 L0,0 Z"},
      {"open, ending on A", ListOf({Polygon({{0, 0}, {10, 0}, {10, 10}, {0, 0}}, false)}, false), false,
       " M0,0 L10,0 L10,10 L0,0 Z"},
      {"two open contours", ListOf({Polygon({{0, 0}, {10, 0}, {10, 10}}, false), Polygon({{20, 0}, {30, 0}, {30, 10}}, false)}, false),
       false, " M20,0 L30,0 L30,10 L20,0 Z M0,0 L10,0 L10,10 L0,0 Z"},
      {"closed contour brings its closing segment", ListOf({Square(0, 0, 10)}, false), false,
       " M0,0 L10,0 L10,10 L0,10 L0,0 Z"},
      {"a lone point gives nothing", ListOf({Polygon({{5, 5}}, false)}, false), true, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    P<CApuPath> holder = NewEnginePath(*c.list, c.closeAll);
    ASSERT_NE(holder->GetPath(), nullptr);
    EXPECT_EQ(Describe(holder->GetPath()), c.expected);
  }
}

TEST(NewEnginePath, CurvesKeepTheirControlsAndTheFillRuleFollowsTheList) {
  P<CContourList> list = ListOf({}, true);
  list->MoveTo({0, 0});
  list->CurveTo({0, 20}, {40, 20}, {40, 0});
  list->ClosePath();
  P<CApuPath> evenOdd = NewEnginePath(*list, false);
  EXPECT_EQ(Describe(evenOdd->GetPath()), " M0,0 C40,0 L0,0 Z");
  EXPECT_EQ(evenOdd->GetPath()->nonZeroFill, 0);
  const PgSegment* curve = evenOdd->GetPath()->contours->first->next;
  EXPECT_EQ(curve->c1.y, 20.0f);
  EXPECT_EQ(curve->c2.x, 40.0f);

  list->SetEvenOddFill(false);
  EXPECT_EQ(NewEnginePath(*list, false)->GetPath()->nonZeroFill, 1);
}

TEST(NewEnginePath, PointsTheEngineRefusesAreASystemError) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  P<CContourList> list = ListOf({Polygon({{0, 0}, {nan, 0}, {10, 10}}, true)}, false);
  ExpectCode([&] { NewEnginePath(*list, true); }, kEInternalError);
}

TEST(EmitEnginePath, BuildsOneContourPerEngineContourAndJoinsOnlyTheFirstMove) {
  PgPathPtr path = PgCreatePath();
  PgMoveTo(path.get(), 100, 0);
  PgCurveTo(path.get(), 100, 20, 140, 20, 140, 0);
  PgLineTo(path.get(), 100, 0);
  PgMoveTo(path.get(), 200, 0);  // newest: walked first
  PgLineTo(path.get(), 210, 0);

  P<CContourList> fresh = ListOf({}, false);
  EmitEnginePath(path.get(), *fresh, true);  // nothing to join onto: plain moves
  ASSERT_EQ(fresh->GetContourCount(), 2);
  EXPECT_EQ(Anchors(*fresh->GetContour(0)), (std::vector<FloatPoint>{{200, 0}, {210, 0}}));
  EXPECT_FALSE(fresh->GetContour(0)->IsClosed());
  EXPECT_EQ(Anchors(*fresh->GetContour(1)), (std::vector<FloatPoint>{{100, 0}, {140, 0}}));
  EXPECT_TRUE(fresh->GetContour(1)->IsClosed());
  EXPECT_EQ(Record(*fresh->GetContour(1), 0).succ, (FloatPoint{100, 20}));

  P<CContourList> continued = ListOf({Polygon({{0, 0}, {50, 0}}, false)}, false);
  EmitEnginePath(path.get(), *continued, true);
  ASSERT_EQ(continued->GetContourCount(), 2);
  EXPECT_EQ(Anchors(*continued->GetContour(0)), (std::vector<FloatPoint>{{0, 0}, {50, 0}, {200, 0}, {210, 0}}));
  EXPECT_EQ(Anchors(*continued->GetContour(1)), (std::vector<FloatPoint>{{100, 0}, {140, 0}}));

  P<CContourList> untouched = ListOf({}, false);
  EmitEnginePath(nullptr, *untouched, false);
  EXPECT_EQ(untouched->GetContourCount(), 0);
}

TEST(NewNormalized, ListsWithNothingToResolveComeBackThemselves) {
  P<CContourList> empty = ListOf({}, false);
  EXPECT_EQ(empty->NewNormalized().get(), empty.get());
  // An open line has no area: the engine's result has no contour.
  P<CContourList> line = ListOf({Polygon({{0, 0}, {10, 0}}, false)}, false);
  EXPECT_EQ(line->NewNormalized().get(), line.get());
}

TEST(NewNormalized, OverlapsAreResolvedByTheListsOwnFillRule) {
  // Two overlapping squares drawn the same way, 100 each with 25 in common.
  for (bool evenOdd : {false, true}) {
    SCOPED_TRACE(evenOdd ? "even-odd" : "non-zero");
    P<CContourList> list = ListOf({Square(0, 0, 10), Square(5, 5, 10)}, evenOdd);
    P<CContourList> result = list->NewNormalized();
    ASSERT_NE(result.get(), list.get());
    EXPECT_EQ(result->IsEvenOddFill(), evenOdd);
    EXPECT_EQ(result->GetRandSeed(), 11);
    for (const P<CContour>& c : result->GetContours()) EXPECT_TRUE(c->IsClosed());
    // Non-zero covers the union; even-odd leaves the overlap open.
    EXPECT_NEAR(std::fabs(SignedArea(*result)), evenOdd ? 150.0 : 175.0, 1e-3);
    EXPECT_EQ(result->GetContourCount(), evenOdd ? 2 : 1);
    // The input is left as it was.
    EXPECT_EQ(list->GetContourCount(), 2);
    EXPECT_EQ(Anchors(*list->GetContour(1)), (std::vector<FloatPoint>{{5, 5}, {15, 5}, {15, 15}, {5, 15}}));
  }
}

TEST(NewNormalized, HolesComeBackReversedAndACommonDynamicEntryIsKept) {
  P<CContourList> list = ListOf({Square(0, 0, 30), Square(10, 10, 10, true)}, false);
  list->SetAllDynamicInfo(Velocity(90));
  P<CContourList> result = list->NewNormalized();
  ASSERT_EQ(result->GetContourCount(), 2);
  EXPECT_NEAR(std::fabs(SignedArea(*result)), 800.0, 1e-3);
  // Outer boundary and hole run opposite ways.
  double a0 = 0, a1 = 0;
  {
    P<CContourList> one = ListOf({result->GetContour(0)}, false);
    P<CContourList> two = ListOf({result->GetContour(1)}, false);
    a0 = SignedArea(*one);
    a1 = SignedArea(*two);
  }
  EXPECT_LT(a0 * a1, 0);
  TPointDynamicInfo entry;
  ASSERT_TRUE(result->GetCommonDynamicInfo(entry));
  EXPECT_EQ(entry.velocity, 90);

  // Mixed entries are not spread over the result.
  list->GetContour(0)->GetNodes()[1]->SetUniformDynamicInfo(Velocity(10));
  P<CContourList> mixed = list->NewNormalized();
  ASSERT_TRUE(mixed->GetCommonDynamicInfo(entry));
  EXPECT_EQ(entry.velocity, TPointDynamicInfo{}.velocity);
}

TEST(NewNormalized, CoordinatesTheEngineRefusesFailWithoutChangingTheList) {
  const float inf = std::numeric_limits<float>::infinity();
  P<CContourList> list = ListOf({Square(0, 0, 10), Polygon({{0, 0}, {inf, 0}, {5, 5}}, true)}, false);
  ExpectCode([&] { list->NewNormalized(); }, kEInternalError);
  EXPECT_EQ(list->GetContourCount(), 2);
}

TEST(CApuPath, OwnsItsPathAloneUntilItGoes) {
  PgPathPtr path = PgCreatePath();
  PgMoveTo(path.get(), 0, 0);
  PgLineTo(path.get(), 10, 0);
  PgPath* raw = path.get();
  P<CApuPath> holder = CApuPath::Create(std::move(path));
  EXPECT_EQ(holder->GetPath(), raw);
  // Releasing the engine's working memory leaves a held path alone.
  PgFreeAll();
  EXPECT_EQ(holder->GetPath()->magic, kPgPathLive);
  EXPECT_EQ(holder->GetPath()->contourCount, 1);
  EXPECT_EQ(CApuPath::Create(nullptr)->GetPath(), nullptr);
}

}  // namespace
