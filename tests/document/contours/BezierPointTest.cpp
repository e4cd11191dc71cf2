#include "document/contours/BezierPoint.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

double Length(const FloatPoint& a, const FloatPoint& b) {
  return std::hypot(static_cast<double>(a.x) - b.x, static_cast<double>(a.y) - b.y);
}

// A smooth point at (10, 10) with handles 5 left and 10 right.
TBezierPoint SmoothPoint() {
  TBezierPoint p;
  InitBezierPointXY(p, 10, 10);
  p.pred = {5, 10};
  p.succ = {20, 10};
  UpdateSmoothFlag(p);
  return p;
}

TEST(BezierPoint, InitialisersClearEverythingAndRetainNames) {
  TBezierPoint p;
  p.snapOffsetX = 3;
  p.snapLockX = 1;
  p.flags = kPointSelected;
  p.name = MakeString(u"corner");
  const CKpString* name = p.name.get();
  const int32_t before = CKpObject::CountOf(name);
  {
    TBezierPoint copy = p;  // copying retains
    EXPECT_EQ(CKpObject::CountOf(name), before + 1);
  }
  EXPECT_EQ(CKpObject::CountOf(name), before);
  InitBezierPointXY(p, 1.5, -2);
  EXPECT_EQ(CKpObject::CountOf(name), before - 1);  // clearing releases
  EXPECT_EQ(p.name, nullptr);
  EXPECT_EQ(p.snapOffsetX, 0);
  EXPECT_EQ(p.snapLockX, 0);
  EXPECT_EQ(p.flags, 0u);
  EXPECT_EQ(p.pred, (FloatPoint{1.5f, -2}));
  EXPECT_EQ(p.anchor, p.pred);
  EXPECT_EQ(p.succ, p.pred);

  TBezierPoint pair[2];
  pair[0].name = pair[1].name = MakeString(u"x");
  ReleasePointRecordPair(pair);
  EXPECT_EQ(pair[0].name, nullptr);
  EXPECT_EQ(pair[1].name, nullptr);
}

TEST(BezierPoint, UpdateSmoothFlag) {
  TBezierPoint p = SmoothPoint();
  EXPECT_TRUE(p.flags & kPointSmooth);
  p.succ = {20, 10.5f};  // off the line through the handles
  UpdateSmoothFlag(p);
  EXPECT_FALSE(p.flags & kPointSmooth);
  p = SmoothPoint();
  p.succ = p.anchor;  // a retracted handle is never smooth
  UpdateSmoothFlag(p);
  EXPECT_FALSE(p.flags & kPointSmooth);
  p = SmoothPoint();
  p.pred = {25, 10};  // both handles on one side: the anchor is not between them
  UpdateSmoothFlag(p);
  EXPECT_FALSE(p.flags & kPointSmooth);
  p.flags |= kPointSelected;
  UpdateSmoothFlag(p);
  EXPECT_EQ(p.flags, kPointSelected);  // other bits stay
}

TEST(BezierPoint, MovingAHandleOfASmoothPointTurnsTheOtherOne) {
  // Without the mirror bit the opposite handle keeps its length and points directly away.
  TBezierPoint p = SmoothPoint();
  MoveBezierPoint(p, 5, -5, kPointPartPred);  // pred to (10, 5): straight up
  EXPECT_EQ(p.pred, (FloatPoint{10, 5}));
  EXPECT_NEAR(p.succ.x, 10, 1e-5);
  EXPECT_NEAR(p.succ.y, 20, 1e-5);
  EXPECT_NEAR(Length(p.succ, p.anchor), 10, 1e-5);

  // With it, the point becomes symmetric.
  p = SmoothPoint();
  MoveBezierPoint(p, 0, 0, kPointPartSucc | kPointPartMirror);
  EXPECT_EQ(p.pred, (FloatPoint{0, 10}));

  // A corner's other handle stays.
  p = SmoothPoint();
  p.flags = 0;
  MoveBezierPoint(p, 0, 3, kPointPartPred);
  EXPECT_EQ(p.pred, (FloatPoint{5, 13}));
  EXPECT_EQ(p.succ, (FloatPoint{20, 10}));

  // A handle moved onto the anchor turns nothing, unless mirrored (then both retract).
  p = SmoothPoint();
  MoveBezierPoint(p, 5, 0, kPointPartPred);
  EXPECT_EQ(p.succ, (FloatPoint{20, 10}));
  p = SmoothPoint();
  MoveBezierPoint(p, 5, 0, kPointPartPred | kPointPartMirror);
  EXPECT_EQ(p.succ, p.anchor);

  // The whole point moves alone; nothing turns.
  p = SmoothPoint();
  MoveBezierPoint(p, 1, 2, kPointPartWhole | kPointPartPred);
  EXPECT_EQ(p.pred, (FloatPoint{6, 12}));
  EXPECT_EQ(p.anchor, (FloatPoint{11, 12}));
  EXPECT_EQ(p.succ, (FloatPoint{21, 12}));
}

TEST(BezierPoint, PenToolDrags) {
  TBezierPoint p = SmoothPoint();
  DragSuccHandle(p, 0, 10, 4, 0);  // succ to (20, 20)
  EXPECT_EQ(p.succ, (FloatPoint{20, 20}));
  EXPECT_NEAR(Length(p.pred, p.anchor), 4, 1e-5);
  EXPECT_NEAR(p.pred.x - 10, p.pred.y - 10, 1e-5);  // directly opposite (20, 20)
  EXPECT_LT(p.pred.x, 10);

  p = SmoothPoint();
  DragPredHandleMirrored(p, 5, 0, 3, 0);  // pred moves against the mouse: to (0, 10)
  EXPECT_EQ(p.pred, (FloatPoint{0, 10}));
  EXPECT_NEAR(p.succ.x, 13, 1e-5);
  EXPECT_NEAR(p.succ.y, 10, 1e-5);
}

TEST(BezierPoint, Interpolation) {
  TBezierPoint a, b, out;
  InitBezierPointXY(a, 0, 0);
  InitBezierPointXY(b, 10, 20);
  b.pred = {8, 20};
  out.flags = kPointSelected;
  InterpolateBezierPoint(a, b, 0.25, out);
  EXPECT_EQ(out.anchor, (FloatPoint{2.5f, 5}));
  EXPECT_EQ(out.pred, (FloatPoint{2, 5}));
  EXPECT_EQ(out.flags, kPointSelected);

  TPointAttributes pa, pb, po;
  SetPointAttributes(pa, {0, 0}, 100, 10, 7, 255);
  SetPointAttributes(pb, {4, 8}, 103, 20, 9, 0);
  InterpolatePointAttributes(pa, pb, 0.5, po);
  EXPECT_EQ(po.x, 2);
  EXPECT_EQ(po.y, 4);
  EXPECT_EQ(po.velocity, 101);  // 101.5 truncated
  EXPECT_EQ(po.duration, 15);
  EXPECT_EQ(po.randSeed, 8);
  EXPECT_EQ(po.pressure, 127);  // 127.5 truncated

  TPointAttributes d;
  InitPointAttributesXY(d, 3, 4);
  EXPECT_EQ(d, (TPointAttributes{3, 4, 32, 0, 0, 255, 0}));
  TPointDynamicInfo info{40, 2, 100};
  SetPointAttributesFromDynamicInfo(d, {1, 1}, info, 9);
  EXPECT_EQ(d, (TPointAttributes{1, 1, 40, 2, 9, 100, 0}));
}

}  // namespace
