#include "document/contours/CContourEnumeration.h"

#include <gtest/gtest.h>

#include <string>

#include "document/contours/CContourList.h"
#include "tests/document/contours/ContourTestSupport.h"

namespace {

using namespace contour_test;

// A closed or open contour whose point i sits at (i, 0).
P<CContour> Row(int32_t n, bool closed) {
  P<CContour> contour = NewContour(0, 0);
  for (int32_t i = 0; i < n; ++i) contour->MoveTo({static_cast<float>(i), 0});
  contour->SetClosed(closed, false);
  return contour;
}

// Points as "i" (with a star when isFirst), up to `limit` of them.
std::string Points(IBezPointEnumeration& e, int limit = 20) {
  std::string out;
  for (int k = 0; k < limit && e.HasMore(); ++k) {
    TBezierPoint p;
    bool first = false;
    e.Next(&first, &p);
    out += std::to_string(static_cast<int>(p.anchor.x)) + (first ? "*" : "") + " ";
  }
  return out;
}

// Segments as "(i,j)", with a star when isFirst.
std::string Segments(IBezSegEnumeration& e, int limit = 20) {
  std::string out;
  for (int k = 0; k < limit && e.HasMore(); ++k) {
    TBezierPoint pair[2];
    bool first = false;
    e.Next(&first, pair);
    out += "(" + std::to_string(static_cast<int>(pair[0].anchor.x)) + "," +
           std::to_string(static_cast<int>(pair[1].anchor.x)) + ")" + (first ? "*" : "") + " ";
  }
  return out;
}

std::vector<TPointAttributes> Flattened(IDbPointEnumeration& e, std::vector<bool>* firsts = nullptr) {
  std::vector<TPointAttributes> out;
  while (e.HasMore()) {
    bool first = false;
    out.emplace_back();
    e.Next(&first, &out.back());
    if (firsts) firsts->push_back(first);
  }
  return out;
}

TEST(CContourEnumeration, PointsAndSegments) {
  const struct {
    int32_t n;
    bool closed;
    int32_t start;
    uint32_t flags;
    const char* points;
    const char* segments;
  } cases[] = {
      {0, false, 0, 0, "", ""},
      {0, true, 0, kEnumerateCyclic, "", ""},
      {1, true, 0, kEnumerateCyclic, "0* ", ""},
      {3, false, 0, 0, "0* 1 2 ", "(0,1)* (1,2) "},
      {3, true, 0, 0, "0* 1 2 ", "(0,1)* (1,2) (2,0) "},
      {3, true, 2, 0, "2 ", "(2,0) "},
      {4, true, 2, 0, "2 3 ", "(2,3) (3,0) "},
      {3, false, 1, kEnumerateBackwards, "1 0* ", "(1,2) (0,1)* "},
      {4, true, 1, kEnumerateBackwards, "1 0* ", "(1,2) (0,1)* (3,0) "},
      // Backwards from the last point the closing segment comes first, and only once.
      {4, true, 3, kEnumerateBackwards, "3 2 1 0* ", "(3,0) (2,3) (1,2) (0,1)* "},
      // Cyclic on an open contour is ignored.
      {3, false, 0, kEnumerateCyclic, "0* 1 2 ", "(0,1)* (1,2) "},
  };
  for (const auto& c : cases) {
    P<CContour> contour = Row(c.n, c.closed);
    EXPECT_EQ(Points(*contour->NewPointEnumeration(c.start, c.flags)), c.points)
        << c.n << (c.closed ? " closed" : " open") << " from " << c.start << " flags " << c.flags;
    EXPECT_EQ(Segments(*contour->NewBezSegEnumeration(c.start, c.flags)), c.segments)
        << c.n << (c.closed ? " closed" : " open") << " from " << c.start << " flags " << c.flags;
  }
}

TEST(CContourEnumeration, CyclicEnumerationsNeverEnd) {
  P<CContour> contour = Row(4, true);
  P<IBezSegEnumeration> segments =
      contour->NewBezSegEnumeration(1, kEnumerateCyclic | kEnumerateBackwards);
  EXPECT_EQ(Segments(*segments, 6), "(1,2) (0,1)* (3,0) (2,3) (1,2) (0,1)* ");
  EXPECT_TRUE(segments->HasMore());

  EXPECT_EQ(Points(*contour->NewPointEnumeration(2, kEnumerateCyclic), 7), "2 3 0 1 2 3 0 ");
  EXPECT_EQ(Points(*contour->NewPointEnumeration(1, kEnumerateCyclic | kEnumerateBackwards), 7),
            "1 0* 3 2 1 0* 3 ");
  EXPECT_EQ(Segments(*contour->NewBezSegEnumeration(2, kEnumerateCyclic), 6),
            "(2,3) (3,0) (0,1)* (1,2) (2,3) (3,0) ");
}

TEST(CContourEnumeration, EndsAndBadStarts) {
  P<CContour> closed = Row(4, true);
  P<IBezPointEnumeration> points = closed->NewPointEnumeration(2, 0);
  EXPECT_EQ(Points(*points), "2 3 ");
  TBezierPoint p;
  EXPECT_THROW(points->Next(nullptr, &p), ENoSuchElement);
  EXPECT_FALSE(points->HasMore());  // still at its end

  P<CContour> open = Row(3, false);
  ExpectCode([&] { open->NewBezSegEnumeration(2, 0); }, kEBadParam);
  ExpectCode([&] { open->NewBezSegEnumeration(-1, 0); }, kEBadParam);
  ExpectCode([&] { open->NewPointEnumeration(3, 0); }, kEBadParam);
  ExpectCode([&] { open->NewPointEnumeration(-1, 0); }, kEBadParam);
  ExpectCode([&] { Row(1, true)->NewBezSegEnumeration(1, 0); }, kEBadParam);
  EXPECT_EQ(Segments(*Row(3, true)->NewBezSegEnumeration(2, 0)), "(2,0) ");
  // Start 0 is always accepted.
  EXPECT_EQ(Points(*NewContour(0, 0)->NewPointEnumeration(0, 0)), "");
}

TEST(CContourEnumeration, EditsDuringEnumeration) {
  P<CContour> contour = Row(3, false);
  contour->GetNode(1)->GetPoint().name = MakeString(u"middle");
  P<IBezPointEnumeration> points = contour->NewPointEnumeration(0, 0);
  TBezierPoint p;
  points->Next(nullptr, &p);

  // Points added or removed later do not disturb the walk; records are read when delivered.
  contour->InsertPoints(1, 2, nullptr, nullptr, nullptr, nullptr, 0, nullptr);
  contour->RemovePoints(0, 1, false, nullptr, nullptr);
  TBezierPoint moved = Record(*contour, 2);  // the old point 1
  moved.anchor.y = 9;
  contour->SetPoints(2, 1, &moved, nullptr, nullptr);
  contour->RemovePoints(2, 2, false, nullptr, nullptr);
  EXPECT_EQ(contour->GetPointCount(), 2);

  points->Next(nullptr, &p);
  EXPECT_EQ(p.anchor, (FloatPoint{1, 9}));
  ASSERT_TRUE(p.name);
  EXPECT_TRUE(p.name->Equals(u"middle"));  // delivered records retain their names
  points->Next(nullptr, &p);
  EXPECT_EQ(p.anchor, (FloatPoint{2, 0}));
  EXPECT_FALSE(points->HasMore());
}

TEST(CContourDbEnumeration, FlattenedPointsAndSegments) {
  // An open polyline: each node's point, then the last point.
  P<CContour> open = Row(3, false);
  std::vector<bool> firsts;
  std::vector<TPointAttributes> points = Flattened(*open->NewDbPointEnumeration(), &firsts);
  ASSERT_EQ(points.size(), 3u);
  EXPECT_EQ(points[2].x, 2);
  EXPECT_EQ(firsts, (std::vector<bool>{true, false, false}));
  for (const TPointAttributes& p : points) EXPECT_EQ(p.flags, kPointAttributesOnNode);

  // Closed: the first point again at the end.
  P<CContour> closed = Row(3, true);
  points = Flattened(*closed->NewDbPointEnumeration());
  ASSERT_EQ(points.size(), 4u);
  EXPECT_EQ(points[3].x, 0);

  P<IDbSegEnumeration> segments = closed->NewDbSegEnumeration();
  std::vector<std::pair<float, float>> ends;
  while (segments->HasMore()) {
    TPointAttributes pair[2];
    segments->Next(nullptr, pair);
    ends.emplace_back(pair[0].x, pair[1].x);
  }
  EXPECT_EQ(ends, (std::vector<std::pair<float, float>>{{0, 1}, {1, 2}, {2, 0}}));
  TPointAttributes pair[2];
  EXPECT_THROW(segments->Next(nullptr, pair), ENoSuchElement);

  // A curve flattens into a chain of pairs, each starting where the last ended.
  P<CContour> curve = NewContour(0, 0);
  curve->MoveTo({0, 0});
  curve->CurveTo({0, -50}, {50, -50}, {50, 0});
  segments = curve->NewDbSegEnumeration();
  int count = 0;
  TPointAttributes previous[2];
  bool first = false;
  while (segments->HasMore()) {
    segments->Next(count == 0 ? &first : nullptr, pair);
    if (count > 0) {
      EXPECT_EQ(pair[0], previous[1]);
    }
    previous[0] = pair[0];
    previous[1] = pair[1];
    ++count;
  }
  EXPECT_TRUE(first);
  EXPECT_GT(count, 4);
  EXPECT_EQ(previous[1].x, 50);
  EXPECT_EQ(previous[1].flags, kPointAttributesOnNode);

  EXPECT_TRUE(Flattened(*NewContour(0, 0)->NewDbPointEnumeration()).empty());
  EXPECT_FALSE(NewContour(0, 0)->NewDbSegEnumeration()->HasMore());
}

TEST(CContourDbEnumeration, OnePointYieldsItsSamplesOrAnchor) {
  P<CContour> single = Row(1, true);
  std::vector<TPointAttributes> points = Flattened(*single->NewDbPointEnumeration());
  ASSERT_EQ(points.size(), 1u);
  EXPECT_EQ(points[0].x, 0);
  EXPECT_FALSE(single->NewDbSegEnumeration()->HasMore());

  GiveSamples(*single->GetNode(0));
  points = Flattened(*single->NewDbPointEnumeration());
  ASSERT_EQ(points.size(), 2u);
  EXPECT_EQ(points[1].x, 1);
}

TEST(CContourListEnum, WalksEveryContour) {
  P<CContourList> list = NewContourList(nullptr);
  list->AddContour(Row(2, false));
  list->AddContour(Row(3, true));
  EXPECT_EQ(Points(*list->NewPointEnumeration()), "0* 1 0* 1 2 ");
  EXPECT_EQ(Segments(*list->NewBezSegEnumeration()), "(0,1)* (0,1)* (1,2) (2,0) ");

  std::vector<bool> firsts;
  const std::vector<TPointAttributes> points = Flattened(*list->NewDbPointEnumeration(), &firsts);
  ASSERT_EQ(points.size(), 6u);  // 2 of the open contour, 3 + the closing one of the other
  EXPECT_EQ(firsts, (std::vector<bool>{true, false, true, false, false, false}));

  int segments = 0;
  for (P<IDbSegEnumeration> e = list->NewDbSegEnumeration(); e->HasMore(); ++segments) {
    TPointAttributes pair[2];
    e->Next(nullptr, pair);
  }
  EXPECT_EQ(segments, 4);

  // Contours that yield nothing are passed over.
  list->InsertContourAt(1, Row(1, false));
  list->InsertContourAt(0, nullptr);
  EXPECT_EQ(Segments(*list->NewBezSegEnumeration()), "(0,1)* (0,1)* (1,2) (2,0) ");
  EXPECT_EQ(Points(*list->NewPointEnumeration()), "0* 1 0* 0* 1 2 ");

  P<IBezPointEnumeration> none = NewContourList(nullptr)->NewPointEnumeration();
  EXPECT_FALSE(none->HasMore());
  TBezierPoint p;
  EXPECT_THROW(none->Next(nullptr, &p), ENoSuchElement);
}

TEST(CContourListEnum, OneContourHandsOutItsOwnEnumeration) {
  P<CContourList> list = NewContourList(nullptr);
  list->AddContour(Row(3, false));
  EXPECT_TRUE(DynamicPointerCast<CContourEnumeration>(list->NewPointEnumeration()));
  EXPECT_TRUE(DynamicPointerCast<CContourDbEnumeration>(list->NewDbSegEnumeration()));
  list->AddContour(Row(3, false));
  EXPECT_TRUE(DynamicPointerCast<CContourListEnum>(list->NewPointEnumeration()));
}

TEST(CContourListEnum, HoldsItsList) {
  P<IBezPointEnumeration> points;
  {
    P<CContourList> list = NewContourList(nullptr);
    list->AddContour(Row(2, false));
    list->AddContour(Row(1, false));
    points = list->NewPointEnumeration();
  }
  EXPECT_EQ(Points(*points), "0* 1 0* ");
}

}  // namespace
