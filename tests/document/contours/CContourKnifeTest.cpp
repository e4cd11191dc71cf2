#include <gtest/gtest.h>

#include <cmath>

#include "document/contours/CContour.h"
#include "document/contours/CContourList.h"
#include "tests/document/contours/ContourTestSupport.h"

namespace {

using namespace contour_test;

// Signed area of the flattened contour, closed by its chord when open.
double SignedArea(const CContour& contour) {
  const std::vector<TPointAttributes> p = contour.GetFlattenedPoints();
  double area = 0;
  for (size_t i = 0; i < p.size(); ++i) {
    const TPointAttributes& a = p[i];
    const TPointAttributes& b = p[(i + 1) % p.size()];
    area += static_cast<double>(a.x) * b.y - static_cast<double>(b.x) * a.y;
  }
  return area / 2;
}

double AreaOfPieces(const std::vector<P<CContour>>& pieces) {
  double area = 0;
  for (const P<CContour>& piece : pieces) area += SignedArea(*piece);
  return area;
}

P<CContour> Star(int tips, double outer, double inner) {
  P<CContour> star = NewContour(0, 0);
  for (int i = 0; i < 2 * tips; ++i) {
    const double r = i % 2 ? inner : outer;
    const double angle = M_PI * i / tips;
    star->MoveTo({static_cast<float>(r * std::cos(angle)), static_cast<float>(r * std::sin(angle))});
  }
  star->SetClosed(true, false);
  return star;
}

// A circle of four curved points.
P<CContour> Circle(float r) {
  const float k = 0.5523f * r;
  P<CContour> circle = NewContour(0, 0);
  circle->MoveTo({r, 0});
  circle->CurveTo({r, k}, {k, r}, {0, r});
  circle->CurveTo({-k, r}, {-r, k}, {-r, 0});
  circle->CurveTo({-r, -k}, {-k, -r}, {0, -r});
  circle->CurveTo({k, -r}, {r, -k}, {r, 0});
  circle->ClosePath();
  return circle;
}

TEST(CContourKnife, LineThroughAStarKeepsItsArea) {
  P<CContour> star = Star(5, 100, 40);
  // The line runs through two tips, crossing the outline four times.
  const FloatPoint from{-150, 50};
  const FloatPoint to{150, 52};
  std::vector<P<CContour>> pieces = star->KnifeCut(from, &to, -1, 1);
  ASSERT_EQ(pieces.size(), 4u);
  for (const P<CContour>& piece : pieces) EXPECT_FALSE(piece->IsClosed());
  EXPECT_NEAR(AreaOfPieces(pieces), SignedArea(*star), std::fabs(SignedArea(*star)) * 1e-3);
  EXPECT_TRUE(star->IsClosed());  // the contour itself is not cut
  EXPECT_EQ(star->GetPointCount(), 10);
}

TEST(CContourKnife, LineThroughARingCutsBothCircles) {
  P<CContourList> ring = NewContourList(nullptr);
  ring->AddContour(Circle(100));
  ring->AddContour(Circle(50)->NewReversed());
  const double area = SignedArea(*ring->GetContour(0)) + SignedArea(*ring->GetContour(1));
  const FloatPoint from{-200, 0.5f};
  const FloatPoint to{200, 0.5f};
  std::vector<P<CContourList>> onlyNew;
  std::vector<P<CContourList>> paths = ring->KnifeCut(from, &to, -1, 1, &onlyNew);
  ASSERT_EQ(paths.size(), 4u);  // two arcs of each circle, nothing left uncut
  EXPECT_EQ(onlyNew.size(), 4u);
  double total = 0;
  for (const P<CContourList>& path : paths) {
    ASSERT_EQ(path->GetContourCount(), 1);
    total += SignedArea(*path->GetContour(0));
  }
  EXPECT_NEAR(total, area, std::fabs(area) * 1e-3);
}

TEST(CContourKnife, UncutContoursTravelInAPathOfTheirOwn) {
  P<CContourList> path = NewContourList(nullptr);
  path->AddContour(Polygon({{0, 0}, {10, 0}}, false));
  path->AddContour(Polygon({{0, 100}, {10, 100}}, false));
  const FloatPoint from{5, 90};
  const FloatPoint to{5, 110};
  std::vector<P<CContourList>> onlyNew;
  std::vector<P<CContourList>> paths = path->KnifeCut(from, &to, -1, 1, &onlyNew);
  ASSERT_EQ(paths.size(), 3u);
  EXPECT_EQ(onlyNew.size(), 2u);
  EXPECT_EQ(Anchors(*paths[0]->GetContour(0)), (std::vector<FloatPoint>{{0, 0}, {10, 0}}));
  EXPECT_EQ(Anchors(*paths[1]->GetContour(0)), (std::vector<FloatPoint>{{0, 100}, {5, 100}}));

  // A line that misses every segment cuts nothing.
  const FloatPoint farFrom{50, 50};
  const FloatPoint farTo{60, 60};
  EXPECT_TRUE(path->KnifeCut(farFrom, &farTo, -1, 1, &onlyNew).empty());
  EXPECT_TRUE(onlyNew.empty());
}

TEST(CContourKnife, ClickCutsAtAPointButNotAtAnOpenEnd) {
  P<CContour> line = Polygon({{0, 0}, {10, 0}, {20, 0}}, false);
  EXPECT_TRUE(line->KnifeCut({0, 0}, nullptr, -1, 1).empty());
  EXPECT_TRUE(line->KnifeCut({20, 0}, nullptr, -1, 1).empty());
  std::vector<P<CContour>> pieces = line->KnifeCut({10, 0.5f}, nullptr, -1, 1);
  ASSERT_EQ(pieces.size(), 2u);
  EXPECT_EQ(Anchors(*pieces[0]), (std::vector<FloatPoint>{{0, 0}, {10, 0}}));
  EXPECT_EQ(Anchors(*pieces[1]), (std::vector<FloatPoint>{{10, 0}, {20, 0}}));
}

TEST(CContourKnife, KnifeWithMoreThan99CrossingsCutsEveryOne) {
  // A zigzag crossed 150 times by a horizontal line.
  P<CContour> zigzag = NewContour(0, 0);
  for (int i = 0; i <= 150; ++i) zigzag->MoveTo({static_cast<float>(i * 4), i % 2 ? 10.0f : -10.0f});
  const FloatPoint from{-5, 0.25f};
  const FloatPoint to{700, 0.25f};
  std::vector<P<CContour>> pieces = zigzag->KnifeCut(from, &to, -1, 1);
  ASSERT_EQ(pieces.size(), 151u);
  double length = 0;
  for (const P<CContour>& piece : pieces) length += piece->GetLength();
  EXPECT_NEAR(length, zigzag->GetLength(), 1e-2);
  EXPECT_EQ(zigzag->GetPointCount(), 151);
}

}  // namespace
