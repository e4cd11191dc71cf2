#include "document/services/PathOutlineWalk.h"

#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>
#include <string>
#include <vector>

#include "base/EVekErr.h"
#include "base/IVector.h"
#include "document/elements/CDbPath.h"
#include "document/images/CDbImage.h"
#include "document/root/CPickInfo.h"

namespace {

struct Cubic {
  FloatPoint p0, c1, c2, p3;
};

P<CDbPath> PathOfCubics(const std::vector<Cubic>& cubics) {
  P<CDbPath> path = NewDbPath(nullptr, nullptr, nullptr, 0);
  path->CContourList::MoveTo(cubics.front().p0);
  for (const Cubic& c : cubics) path->CurveTo(c.c1, c.c2, c.p3);
  return path;
}

P<CDbPath> PolylinePath(const std::vector<FloatPoint>& points, bool closed) {
  P<CDbPath> path = NewDbPath(nullptr, nullptr, nullptr, 0);
  path->CContourList::MoveTo(points.front());
  for (size_t i = 1; i < points.size(); ++i) path->LineTo(points[i]);
  if (closed) path->ClosePath();
  return path;
}

P<CPickInfo> PickOf(CDbElement* element) { return CPickInfo::Create(element, nullptr, 0, nullptr); }

FloatPoint At(const Cubic& c, double t) {
  const double u = 1 - t;
  const double a = u * u * u, b = 3 * u * u * t, d = 3 * u * t * t, e = t * t * t;
  return {static_cast<float>(a * c.p0.x + b * c.c1.x + d * c.c2.x + e * c.p3.x),
          static_cast<float>(a * c.p0.y + b * c.c1.y + d * c.c2.y + e * c.p3.y)};
}

// The distance to the true curves, by dense sampling.
double SampledDistance(const std::vector<Cubic>& cubics, const FloatPoint& q) {
  double best = 1e300;
  for (const Cubic& c : cubics)
    for (int i = 0; i <= 4000; ++i) {
      const FloatPoint p = At(c, i / 4000.0);
      best = std::min(best, std::hypot(double(p.x) - q.x, double(p.y) - q.y));
    }
  return best;
}

// Records the walk as text: M x y, L x y, C ... x y, Z.
struct WalkLog {
  std::vector<std::string> calls;
  int throwOnLine = -1;  // throw from this line call (0-based), once
  int lines = 0;
};

WalkLog& LogOf(void* user) { return *static_cast<WalkLog*>(user); }
std::string Xy(const FloatPoint& p) {
  return std::to_string(int(std::lround(p.x))) + "," + std::to_string(int(std::lround(p.y)));
}

void Walk(const CDbPath* path, WalkLog& log) {
  WalkPathOutline(
      path, [](const FloatPoint& p, void* u) { LogOf(u).calls.push_back("M" + Xy(p)); },
      [](const FloatPoint& p, void* u) {
        WalkLog& l = LogOf(u);
        const int index = l.lines++;
        if (index == l.throwOnLine) throw std::runtime_error("caller failed");
        l.calls.push_back("L" + Xy(p));
      },
      [](const FloatPoint& a, const FloatPoint& b, const FloatPoint& p, void* u) {
        LogOf(u).calls.push_back("C" + Xy(a) + " " + Xy(b) + " " + Xy(p));
      },
      [](void* u) { LogOf(u).calls.push_back("Z"); }, &log);
}

size_t Count(const WalkLog& log, char kind) {
  size_t n = 0;
  for (const std::string& call : log.calls) n += call[0] == kind;
  return n;
}

TEST(WalkPathOutline, ReportsMovesLinesCurvesAndCloses) {
  WalkLog rect;
  Walk(PolylinePath({{0, 0}, {10, 0}, {10, 5}, {0, 5}}, true).get(), rect);
  EXPECT_EQ(Count(rect, 'M'), 1u);
  EXPECT_EQ(Count(rect, 'L'), 4u);
  EXPECT_EQ(Count(rect, 'Z'), 1u);
  EXPECT_EQ(rect.calls.front()[0], 'M');
  EXPECT_EQ(rect.calls.back(), "Z");

  WalkLog open;
  Walk(PolylinePath({{0, 0}, {7, 3}}, false).get(), open);
  EXPECT_EQ(open.calls, (std::vector<std::string>{"M0,0", "L7,3"}));

  WalkLog curve;
  Walk(PathOfCubics({{{0, 0}, {0, 10}, {10, 10}, {10, 0}}}).get(), curve);
  EXPECT_EQ(curve.calls, (std::vector<std::string>{"M0,0", "C0,10 10,10 10,0"}));
}

TEST(WalkPathOutline, ACallbackThatThrowsDoesNotStopTheWalk) {
  WalkLog log;
  log.throwOnLine = 0;
  Walk(PolylinePath({{0, 0}, {10, 0}, {10, 5}, {0, 5}}, true).get(), log);
  EXPECT_EQ(log.lines, 4);  // every line call was still made
  EXPECT_EQ(Count(log, 'L'), 3u);
  EXPECT_EQ(log.calls.back(), "Z");
}

TEST(WalkPathOutline, MissingPathOrFunctionFailsBeforeAnyCall) {
  P<CDbPath> path = PolylinePath({{0, 0}, {1, 1}}, false);
  auto move = [](const FloatPoint&, void*) { FAIL() << "called"; };
  auto line = [](const FloatPoint&, void*) { FAIL() << "called"; };
  auto curve = [](const FloatPoint&, const FloatPoint&, const FloatPoint&, void*) {};
  auto close = [](void*) {};
  try {
    WalkPathOutline(nullptr, move, line, curve, close, nullptr);
    FAIL() << "no error";
  } catch (const EVekErr& e) {
    EXPECT_EQ(e.GetCode(), kEOutOfMem);
  }
  EXPECT_THROW(WalkPathOutline(path.get(), nullptr, line, curve, close, nullptr), EOutOfMem);
  EXPECT_THROW(WalkPathOutline(path.get(), move, nullptr, curve, close, nullptr), EOutOfMem);
  EXPECT_THROW(WalkPathOutline(path.get(), move, line, nullptr, close, nullptr), EOutOfMem);
  EXPECT_THROW(WalkPathOutline(path.get(), move, line, curve, nullptr, nullptr), EOutOfMem);
}

// A fixture of curves: an arch, an S and a flat wave, spread over a 200 x 120 area.
const std::vector<std::vector<Cubic>> kCurves = {
    {{{10, 100}, {10, 20}, {90, 20}, {90, 100}}},
    {{{110, 10}, {190, 10}, {110, 60}, {190, 60}}, {{190, 60}, {230, 60}, {150, 110}, {190, 115}}},
    {{{0, 5}, {30, -5}, {60, 15}, {100, 5}}},
};

TEST(DistanceToPath, MatchesTheSampledDistanceToTheCurves) {
  for (size_t i = 0; i < kCurves.size(); ++i) {
    P<CDbPath> path = PathOfCubics(kCurves[i]);
    for (float x = -20; x <= 240; x += 13)
      for (float y = -20; y <= 140; y += 11) {
        const FloatPoint q{x, y};
        EXPECT_NEAR(DistanceToPath(path.get(), q), SampledDistance(kCurves[i], q), 0.5)
            << "curve " << i << " at " << x << "," << y;
      }
  }
}

TEST(FindNearestPathPick, ChoosesThePathNearestByTheSampledDistance) {
  std::vector<P<CDbPath>> paths;
  std::vector<P<CPickInfo>> picks;
  for (const auto& curve : kCurves) {
    paths.push_back(PathOfCubics(curve));
    picks.push_back(PickOf(paths.back().get()));
  }
  int checked = 0;
  for (float x = -20; x <= 240; x += 9)
    for (float y = -20; y <= 140; y += 7) {
      const FloatPoint q{x, y};
      std::vector<double> d;
      for (const auto& curve : kCurves) d.push_back(SampledDistance(curve, q));
      const size_t best = std::min_element(d.begin(), d.end()) - d.begin();
      bool clear = true;  // skip points where two curves are within the flattening error
      for (size_t k = 0; k < d.size(); ++k) clear &= k == best || d[k] - d[best] > 1.0;
      if (!clear) continue;
      ++checked;
      P<CPickInfo> nearest = FindNearestPathPick(picks, q);
      ASSERT_TRUE(nearest);
      EXPECT_EQ(nearest->GetElement().get(), paths[best].get()) << x << "," << y;
    }
  EXPECT_GT(checked, 500);
}

TEST(FindNearestPathPick, AnswersNoneWithoutPathsThatHaveSegments) {
  const FloatPoint q{5, 5};
  EXPECT_FALSE(FindNearestPathPick({}, q));  // an empty document

  P<CDbPath> empty = NewDbPath(nullptr, nullptr, nullptr, 0);
  P<CDbPath> lone = NewDbPath(nullptr, nullptr, nullptr, 0);
  lone->CContourList::MoveTo({5, 5});  // one point, no segment
  EXPECT_EQ(DistanceToPath(empty.get(), q), kNoPathDistance);
  EXPECT_EQ(DistanceToPath(lone.get(), q), kNoPathDistance);
  P<CDbImage> image = NewImageBuffer({0, 0, 10, 10}, 0xFFFFFFFF);
  EXPECT_FALSE(FindNearestPathPick({PickOf(empty.get()), PickOf(lone.get()), PickOf(image.get())}, q));

  // A path without segments never wins over a real one, wherever it lies in the vector.
  P<CDbPath> far = PolylinePath({{1000, 1000}, {1001, 1000}}, false);
  P<CPickInfo> farPick = PickOf(far.get());
  EXPECT_EQ(FindNearestPathPick({PickOf(lone.get()), farPick}, q), farPick);
  EXPECT_EQ(FindNearestPathPick({farPick, PickOf(lone.get())}, q), farPick);
}

TEST(FindNearestPathPick, ATieKeepsTheEarlierPick) {
  P<CDbPath> above = PolylinePath({{0, 0}, {10, 0}}, false);
  P<CDbPath> below = PolylinePath({{0, 10}, {10, 10}}, false);
  P<CPickInfo> first = PickOf(below.get());
  P<CPickInfo> second = PickOf(above.get());
  EXPECT_EQ(FindNearestPathPick({first, second}, {5, 5}), first);
  EXPECT_EQ(FindNearestPathPick({second, first}, {5, 5}), second);
}

}  // namespace
