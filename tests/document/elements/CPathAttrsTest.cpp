#include "document/elements/CPathAttrs.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "base/EVekErr.h"
#include "document/services/CopyPathAttrs.h"
#include "tests/document/elements/PathTestSupport.h"

namespace {

using namespace path_test;

CPathAttrs ReadAttrs(CDbPath& path) {
  CPathAttrs attrs;
  static_cast<IDbPathAttrs&>(path).GetPathAttrs(&attrs);
  return attrs;
}

P<CDbTexture> Texture(const char16_t* name) {
  return CDbTexture::Create(CKpString::CreateUninterned(name));
}

TEST(CPathAttrs, LooksAndTexturesCompareByValueAndNullness) {
  P<CDbBrushPathLook> brush = Brush(3);
  P<CDbBrushPathLook> sameBrush = Brush(3);
  ASSERT_NE(brush.get(), sameBrush.get());
  EXPECT_TRUE(LooksEqual(nullptr, nullptr));
  EXPECT_FALSE(LooksEqual(brush.get(), nullptr));
  EXPECT_FALSE(LooksEqual(nullptr, brush.get()));
  EXPECT_TRUE(LooksEqual(brush.get(), sameBrush.get()));
  EXPECT_FALSE(LooksEqual(brush.get(), Brush(4).get()));
  EXPECT_FALSE(LooksEqual(brush.get(), HardFill().get()));

  EXPECT_TRUE(TexturesEqual(nullptr, nullptr));
  EXPECT_FALSE(TexturesEqual(Texture(u"Grain").get(), nullptr));
  EXPECT_TRUE(TexturesEqual(Texture(u"Grain").get(), Texture(u"Grain").get()));
  EXPECT_FALSE(TexturesEqual(Texture(u"Grain").get(), Texture(u"Canvas").get()));
}

TEST(CPathAttrs, ValueConstructorResetAndTheBounds) {
  CPathAttrs made(Brush(2), nullptr, nullptr, Texture(u"Grain"), 0x11223344, 0x55667788);
  EXPECT_TRUE(made.brushLook);
  EXPECT_FALSE(made.fillLook);
  EXPECT_EQ(made.brushColor, 0x11223344u);
  EXPECT_EQ(made.fillColor, 0x55667788u);
  EXPECT_EQ(made.bounds, FloatRect::EmptyBounds());
  EXPECT_EQ(made.brushPlacement, kPlacementCentred);
  EXPECT_EQ(made.fillOnTop, 0);

  CPathAttrs attrs = FullAttrs();
  attrs.bounds = {1, 2, 3, 4};
  attrs.Reset();
  EXPECT_EQ(attrs, CPathAttrs());
  EXPECT_FALSE(attrs.brushLook || attrs.fillLook || attrs.brushTexture || attrs.fillTexture);
  EXPECT_EQ(attrs.fillHandles[2], FloatPoint{});
  EXPECT_EQ(attrs.bounds, (FloatRect{1, 2, 3, 4}));  // Reset keeps the bounds
}

TEST(CPathAttrs, EqualityIgnoresTheBoundsAndNeverMatchesNaNOrNull) {
  CPathAttrs a = FullAttrs();
  CPathAttrs b = FullAttrs();  // different look and texture objects of the same values
  b.bounds = {0, 0, 9, 9};
  EXPECT_TRUE(a == b);
  EXPECT_FALSE(a == static_cast<const CPathAttrs*>(nullptr));
  EXPECT_TRUE(a == &b);
  EXPECT_FALSE(b.CopyMasked(&a, kPathAttrAll));

  b.fillLook = nullptr;
  EXPECT_FALSE(a == b);
  b = a;
  b.fillHandles[1].y = std::numeric_limits<float>::quiet_NaN();
  CPathAttrs c = b;
  EXPECT_FALSE(b == c);  // the same NaN on both sides still differs
}

TEST(CPathAttrs, MaskedCopyKeepsEqualObjectsAndReportsRealChanges) {
  // Equal but distinct brush: nothing written, the destination keeps its own object.
  CPathAttrs target = FullAttrs();
  const CPathAttrs source = FullAttrs();
  IDbPathLook* ownBrush = target.brushLook.get();
  EXPECT_FALSE(target.CopyMasked(&source, kPathAttrBrushLook | kPathAttrBrushTexture));
  EXPECT_EQ(target.brushLook.get(), ownBrush);

  // A null fill is copied as a change.
  CPathAttrs noFill = FullAttrs();
  noFill.fillLook = nullptr;
  EXPECT_TRUE(target.CopyMasked(&noFill, kPathAttrFillLook));
  EXPECT_FALSE(target.fillLook);

  // NaN handles are always taken, all six coordinates together.
  CPathAttrs nan = FullAttrs();
  nan.fillHandles[0].x = std::numeric_limits<float>::quiet_NaN();
  nan.fillHandles[2] = {40, 50};
  CPathAttrs handles = nan;
  EXPECT_TRUE(handles.CopyMasked(&nan, kPathAttrFillHandles));
  EXPECT_TRUE(std::isnan(handles.fillHandles[0].x));
  EXPECT_EQ(handles.fillHandles[2], (FloatPoint{40, 50}));

  // No bits, or only bits above the nine parts, copy nothing.
  CPathAttrs fresh;
  EXPECT_FALSE(fresh.CopyMasked(&source, 0));
  EXPECT_FALSE(fresh.CopyMasked(&source, ~static_cast<uint32_t>(kPathAttrAll)));
  EXPECT_EQ(fresh, CPathAttrs());

  EXPECT_THROW(fresh.CopyMasked(nullptr, kPathAttrAll), EBadParam);
  EXPECT_FALSE(CopyPathAttrsByMask(fresh, nullptr, kPathAttrAll));
}

// The inspector's road: read the attributes of one path, copy the masked parts into another's,
// and hand them back.
TEST(CPathAttrs, CopiedByMaskBetweenPathsWithAndWithoutStrokesAndFills) {
  const CPathAttrs full = FullAttrs();
  CPathAttrs bare(nullptr, nullptr, nullptr, nullptr, kWhite, kRed);
  P<CDbPath> stroked = SquarePath(0, 0, 4, 4, &full);
  P<CDbPath> plain = SquarePath(10, 10, 14, 14, &bare);

  struct Case {
    uint32_t mask;
    bool brushArrives, fillArrives;
  };
  const Case cases[] = {
      {0x113, true, false},  // the stroke panels: brush, colour, texture, placement
      {0x02C, false, true},  // fill, colour and texture
      {0x1FF, true, true},
  };
  for (const Case& c : cases) {
    P<CDbPath> target = SquarePath(10, 10, 14, 14, &bare);
    CPathAttrs attrs = ReadAttrs(*target);
    const CPathAttrs from = ReadAttrs(*stroked);
    EXPECT_TRUE(attrs.CopyMasked(&from, c.mask)) << c.mask;
    static_cast<IDbPathAttrs&>(*target).SetPathAttrs(&attrs, kPathAttrAll, false);
    const CPathAttrs after = ReadAttrs(*target);
    EXPECT_EQ(LooksEqual(after.brushLook.get(), full.brushLook.get()), c.brushArrives) << c.mask;
    EXPECT_EQ(after.brushColor, c.brushArrives ? full.brushColor : kWhite) << c.mask;
    EXPECT_EQ(LooksEqual(after.fillLook.get(), full.fillLook.get()), c.fillArrives) << c.mask;
    EXPECT_EQ(!after.fillLook, !c.fillArrives) << c.mask;
    EXPECT_EQ(after.fillColor, c.fillArrives ? full.fillColor : kRed) << c.mask;
    // Copying the stroke away again: the bare path's null brush wins back.
    CPathAttrs back = ReadAttrs(*target);
    const CPathAttrs bareNow = ReadAttrs(*plain);
    EXPECT_EQ(back.CopyMasked(&bareNow, kPathAttrBrushLook), c.brushArrives) << c.mask;
    EXPECT_FALSE(back.brushLook);
  }
}

}  // namespace
