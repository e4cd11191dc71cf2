// Path attributes, fill handles and the has-path answers read and written through the shared
// interfaces, on paths and on elements without them; the change mask and its copying.

#include <gtest/gtest.h>

#include "base/CVector.h"
#include "base/EVekErr.h"
#include "document/images/CDbImage.h"
#include "document/services/CopyPathAttrs.h"
#include "tests/document/elements/ElementTestSupport.h"
#include "tests/document/elements/PathTestSupport.h"

namespace {

using namespace path_test;
using element_test::TestLeaf;

// Each change-mask bit with a check that its part, and only it, arrived.
struct MaskCase {
  int32_t bit;
  bool (*arrived)(const CDbPath&, const CPathAttrs&);
};

const MaskCase kMaskCases[] = {
    {kPathAttrBrushLook,
     [](const CDbPath& p, const CPathAttrs& a) { return p.GetBrushLook() == a.brushLook; }},
    {kPathAttrBrushColor,
     [](const CDbPath& p, const CPathAttrs& a) { return p.GetBrushColor() == a.brushColor; }},
    {kPathAttrFillLook,
     [](const CDbPath& p, const CPathAttrs& a) { return p.GetFillLook() == a.fillLook; }},
    {kPathAttrFillColor,
     [](const CDbPath& p, const CPathAttrs& a) { return p.GetFillColor() == a.fillColor; }},
    {kPathAttrBrushTexture,
     [](const CDbPath& p, const CPathAttrs& a) { return p.GetBrushTexture() == a.brushTexture; }},
    {kPathAttrFillTexture,
     [](const CDbPath& p, const CPathAttrs& a) { return p.GetFillTexture() == a.fillTexture; }},
    {kPathAttrFillHandles,
     [](const CDbPath& p, const CPathAttrs&) { return p.AreFillHandlesSet(); }},
    {kPathAttrFillOnTop, [](const CDbPath& p, const CPathAttrs&) { return p.GetFillOnTop(); }},
    {kPathAttrBrushPlacement,
     [](const CDbPath& p, const CPathAttrs& a) {
       return p.GetBrushPlacement() == a.brushPlacement;
     }},
};

TEST(PathAttrs, EachMaskBitSetsItsPartOnly) {
  const CPathAttrs attrs = FullAttrs();
  for (const MaskCase& c : kMaskCases) {
    P<CDbPath> path = SquarePath(0, 0, 4, 4);
    IDbPathAttrs* shared = path.get();
    shared->SetPathAttrs(&attrs, c.bit, false);
    for (const MaskCase& other : kMaskCases)
      EXPECT_EQ(other.arrived(*path, attrs), other.bit == c.bit) << c.bit << " " << other.bit;
  }
  EXPECT_EQ(kPathAttrAll, 0x1FF);
  EXPECT_EQ(SquarePath(0, 0, 1, 1)->GetPathAttrsMask(), 511);
}

TEST(PathAttrs, ReadBackWithTheGeometricBounds) {
  const CPathAttrs attrs = FullAttrs();
  P<CDbPath> path = SquarePath(2, 3, 12, 13);
  IDbPathAttrs* shared = path.get();
  shared->SetPathAttrs(&attrs, kPathAttrAll, true);
  CPathAttrs read;
  shared->GetPathAttrs(&read);
  EXPECT_EQ(read.brushLook, attrs.brushLook);
  EXPECT_EQ(read.fillLook, attrs.fillLook);
  EXPECT_EQ(read.brushTexture, attrs.brushTexture);
  EXPECT_EQ(read.fillTexture, attrs.fillTexture);
  EXPECT_EQ(read.brushColor, attrs.brushColor);
  EXPECT_EQ(read.fillColor, attrs.fillColor);
  EXPECT_EQ(read.fillHandles[2], attrs.fillHandles[2]);
  EXPECT_EQ(read.fillOnTop, 1);
  EXPECT_EQ(read.brushPlacement, kPlacementOutside);
  EXPECT_EQ(read.bounds, (FloatRect{2, 3, 12, 13}));  // geometric, not painted
  EXPECT_THROW(shared->GetPathAttrs(nullptr), EBadParam);
  EXPECT_THROW(shared->SetPathAttrs(nullptr, kPathAttrAll, true), EBadParam);
}

TEST(PathAttrs, SettersDropTheRenderings) {
  using Setter = void (*)(IDbPathAttrs&);
  const Setter setters[] = {
      [](IDbPathAttrs& p) {
        const CPathAttrs attrs = FullAttrs();
        p.SetPathAttrs(&attrs, 0, false);  // even with mask 0
      },
      [](IDbPathAttrs& p) { p.SetFillOnTop(true); },
      [](IDbPathAttrs& p) { p.SetBrushPlacement(kPlacementInside); },
      [](IDbPathAttrs& p) { p.SetStrokeAlignMode(1); },
  };
  for (Setter set : setters) {
    P<CDbPath> path = SquarePath(0, 0, 4, 4);
    FloatRect painted;
    path->GetBounds(kBoundsPainted, painted, nullptr);
    ASSERT_TRUE(path->GetFinalRendering(nullptr, -1, false));
    set(*path);
    EXPECT_FALSE(path->GetRenderCache());
    EXPECT_FALSE(path->IsPaintedBoundsCached());
  }
  P<CDbPath> path = SquarePath(0, 0, 4, 4);
  path->SetFillOnTop(true);
  path->SetBrushPlacement(kPlacementOutside);
  path->SetStrokeAlignMode(1);
  EXPECT_TRUE(path->GetFillOnTop());
  EXPECT_EQ(path->GetBrushPlacement(), kPlacementOutside);
  EXPECT_EQ(path->GetStrokeAlignMode(), 1);
}

TEST(PathAttrs, FillHandlesDefaultToCornersOfThePaintedBounds) {
  P<CDbPath> path = SquarePath(2, 3, 12, 13);
  IDbPathFillShape* shape = path.get();
  FloatPoint h1, h2, h3;
  for (int32_t call = 0; call < 2; ++call) {
    EXPECT_FALSE(shape->GetFillHandles(&h1, &h2, &h3));
    EXPECT_EQ(h1, (FloatPoint{2, 13}));
    EXPECT_EQ(h2, (FloatPoint{12, 13}));
    EXPECT_EQ(h3, (FloatPoint{2, 3}));
  }
  // Remembered for the attribute record, still not explicit.
  CPathAttrs read;
  path->GetPathAttrs(&read);
  EXPECT_EQ(read.fillHandles[1], (FloatPoint{12, 13}));
  EXPECT_FALSE(path->AreFillHandlesSet());

  // Set explicitly: stored, and no rendering dropped.
  ASSERT_TRUE(path->GetFinalRendering(nullptr, -1, false));
  const FloatPoint a{1, 1}, b{2, 2}, c{3, 3};
  shape->SetFillHandles(&a, &b, &c);
  EXPECT_TRUE(path->GetRenderCache());
  EXPECT_TRUE(shape->GetFillHandles(&h1, nullptr, &h3));
  EXPECT_EQ(h1, a);
  EXPECT_EQ(h3, c);
  EXPECT_THROW(shape->SetFillHandles(&a, nullptr, &c), EBadParam);

  // Mask bit 0x040 makes handles explicit even when they are the record's zeros.
  P<CDbPath> other = SquarePath(0, 0, 4, 4);
  CPathAttrs zeros;
  other->SetPathAttrs(&zeros, kPathAttrFillHandles, true);
  EXPECT_TRUE(other->GetFillHandles(&h1, &h2, &h3));
  EXPECT_EQ(h2, (FloatPoint{0, 0}));
}

TEST(PathAttrs, EffectiveBrushPlacement) {
  struct Case {
    bool closed;
    bool brush;
    int32_t placement;
    int32_t alignMode;
    uint16_t diameter;
    int32_t effective;
  };
  const Case cases[] = {
      {true, false, kPlacementOutside, 0, 1, kPlacementCentred},  // no brush
      {false, true, kPlacementInside, 0, 3, kPlacementCentred},   // open contour
      {false, true, kPlacementOutside, 0, 3, kPlacementCentred},
      {true, true, kPlacementOutside, 0, 3, kPlacementOutside},
      {true, true, kPlacementCentred, 1, 1, kPlacementInside},  // thin counts as inside
      {true, true, kPlacementCentred, 1, 2, kPlacementCentred},
      {true, true, kPlacementCentred, 0, 1, kPlacementCentred},
  };
  for (const Case& c : cases) {
    P<CDbPath> path = PathOf({{0, 0}, {4, 0}, {4, 4}}, c.closed);
    if (c.brush) {
      CPathAttrs attrs;
      attrs.brushLook = Brush(c.diameter);
      path->SetPathAttrs(&attrs, kPathAttrBrushLook, true);
    }
    path->SetBrushPlacement(c.placement);
    path->SetStrokeAlignMode(c.alignMode);
    EXPECT_EQ(GetEffectiveBrushPlacement(path), c.effective)
        << c.closed << c.brush << c.placement << c.alignMode << c.diameter;
  }

  // A brush look without standard brush parameters reads as a cleared record, tip 0: inside
  // under stroke-align mode 1.
  P<CDbPath> path = SquarePath(0, 0, 4, 4);
  CPathAttrs attrs;
  attrs.brushLook = HardFill();
  path->SetPathAttrs(&attrs, kPathAttrBrushLook, true);
  path->SetStrokeAlignMode(1);
  EXPECT_EQ(GetEffectiveBrushPlacement(path), kPlacementInside);
  path->SetStrokeAlignMode(0);
  EXPECT_EQ(GetEffectiveBrushPlacement(path), kPlacementCentred);
}

TEST(PathAttrs, BrushSensitivity) {
  struct Case {
    int32_t quantity;
    int32_t input;
    uint8_t amount;
    int32_t asked;
    bool sensitive;
  };
  const Case cases[] = {
      {kBrushSize, kInputPressure, 64, kBrushInputPressure, true},
      {kBrushSize, kInputPressure, 64, kBrushInputSpeed, false},
      {kBrushOpacity, kInputSpeed, 1, kBrushInputSpeed, true},
      {kBrushBlackness, kInputSpeed, 128, kBrushInputPressure | kBrushInputSpeed, true},
      {kBrushHue, kInputPressure, 128, kBrushInputPressure, false},  // hue does not count
      {kBrushSize, kInputRandom, 128, kBrushInputPressure | kBrushInputSpeed, false},
      {kBrushSize, kInputPressure, 64, 0, false},
  };
  for (const Case& c : cases) {
    TBrushParms parms = DefaultBrushParms();
    parms.sensitivity[c.quantity].inputs[c.input] = c.amount;
    CPathAttrs attrs;
    attrs.brushLook = CDbBrushPathLook::CreateFromParms(&parms);
    P<CDbPath> path = SquarePath(0, 0, 4, 4, &attrs);
    EXPECT_EQ(BrushSensitiveTo(path, c.asked), c.sensitive) << c.quantity << " " << c.input;
  }
  EXPECT_FALSE(BrushSensitiveTo(SquarePath(0, 0, 4, 4), kBrushInputPressure));
}

TEST(PathAttrs, BrushQueries) {
  TBrushParms parms = DefaultBrushParms();
  parms.tipDiameter = 6;
  parms.buildUp = 1;
  CPathAttrs attrs;
  attrs.brushLook = CDbBrushPathLook::CreateFromParms(&parms);
  P<CDbPath> path = SquarePath(0, 0, 4, 4, &attrs);
  EXPECT_TRUE(path->IsBrushAccumulating());
  EXPECT_EQ(path->GetBrushHalfWidth(), 3.0);
  P<CDbPath> bare = SquarePath(0, 0, 4, 4);
  EXPECT_FALSE(bare->IsBrushAccumulating());
  EXPECT_EQ(bare->GetBrushHalfWidth(), 0.0);
}

TEST(PathAttrs, HasPathAnswers) {
  P<CDbPath> path = SquarePath(0, 0, 4, 4);
  IDbHasPath* shape = path.get();
  EXPECT_TRUE(shape->CanSnapToPixel());
  EXPECT_FALSE(shape->HasSnappableChildren());
  EXPECT_FALSE(shape->IsTextShape());
  EXPECT_EQ(shape->GetPath().get(), path.get());
  EXPECT_FALSE(shape->GetSnapOffsetMode(true));
  EXPECT_FALSE(shape->GetSnapOffsetMode(false));
  shape->ClearSnapFlag(true);
  EXPECT_FALSE(shape->GetSnapFlag());
}

TEST(PathAttrs, ElementsWithoutTheInterfaces) {
  P<CDbElement> leaf = TestLeaf::Make({0, 0, 1, 1});
  P<CDbElement> image = NewImageBuffer({0, 0, 2, 2}, 0xFFFFFFFF);
  for (const P<CDbElement>& element : {leaf, image}) {
    EXPECT_FALSE(dynamic_cast<IDbPathAttrs*>(element.get()));
    EXPECT_FALSE(dynamic_cast<IDbPathFillShape*>(element.get()));
    EXPECT_FALSE(dynamic_cast<IDbHasPath*>(element.get()));
  }
  P<CDbElement> path = SquarePath(0, 0, 1, 1);
  EXPECT_TRUE(dynamic_cast<IDbPathAttrs*>(path.get()));
  EXPECT_TRUE(dynamic_cast<IDbPathFillShape*>(path.get()));
  EXPECT_TRUE(dynamic_cast<IDbHasPath*>(path.get()));
}

TEST(PathAttrs, CopyByMask) {
  const CPathAttrs source = FullAttrs();
  for (const MaskCase& c : kMaskCases) {
    CPathAttrs target;
    EXPECT_TRUE(CopyPathAttrsByMask(target, &source, c.bit)) << c.bit;
    EXPECT_FALSE(CopyPathAttrsByMask(target, &source, c.bit)) << c.bit;  // nothing differs now
  }
  CPathAttrs target;
  EXPECT_TRUE(CopyPathAttrsByMask(target, &source, kPathAttrBrushColor | kPathAttrFillOnTop));
  EXPECT_EQ(target.brushColor, source.brushColor);
  EXPECT_EQ(target.fillOnTop, 1);
  EXPECT_FALSE(target.brushLook);
  EXPECT_EQ(target.fillColor, kDefaultFillColor);
  EXPECT_FALSE(CopyPathAttrsByMask(target, nullptr, kPathAttrAll));
  EXPECT_FALSE(CopyPathAttrsByMask(target, &source, 0));
}

TEST(PathAttrs, RecordDefaultsAndCopies) {
  CPathAttrs fresh;
  EXPECT_EQ(fresh.brushColor, 0x000000FFu);
  EXPECT_EQ(fresh.fillColor, 0xFFFFFFFFu);
  EXPECT_EQ(fresh.bounds, FloatRect::EmptyBounds());
  EXPECT_EQ(fresh.brushPlacement, 1);
  EXPECT_EQ(fresh.fillOnTop, 0);

  CPathAttrs attrs = FullAttrs();
  const int32_t before = CKpObject::CountOf(attrs.fillLook.get());
  {
    CPathAttrs copy = attrs;
    EXPECT_EQ(CKpObject::CountOf(attrs.fillLook.get()), before + 1);
  }
  EXPECT_EQ(CKpObject::CountOf(attrs.fillLook.get()), before);
}

}  // namespace
