// The path element made, copied, cloned and destroyed with its contours, stroke and fill.

#include <gtest/gtest.h>

#include "base/CKpMatrix.h"
#include "base/CVector.h"
#include "base/EVekErr.h"
#include "document/images/CDbImage.h"
#include "libs/pathengine/PgPath.h"
#include "base/xml/CXMLData.h"
#include "tests/document/elements/ElementTestSupport.h"
#include "tests/document/elements/PathTestSupport.h"
#include "document/elements/CNineSliceGuideHandle.h"

namespace {

using namespace path_test;

P<CKpString> Text(const WideChar* text) { return CKpString::CreateUninterned(text); }

// A path whose snap flag a test can raise.
class FlaggedPath : public CDbPath {
 public:
  static P<FlaggedPath> Make() { return P<FlaggedPath>::Adopt(new FlaggedPath()); }
  void RaiseSnapFlag() { mSnapFlag = 1; }
};

TEST(PathElement, MadeWithAnAttributeRecord) {
  CPathAttrs attrs = FullAttrs();
  attrs.fillHandles[0] = attrs.fillHandles[1] = attrs.fillHandles[2] = {0, 0};
  const int32_t seed = 1234;
  const FloatPoint offset{7, 8};
  P<CDbPath> path = NewDbPath(&attrs, &seed, &offset, 3);
  EXPECT_EQ(path->GetBrushLook(), attrs.brushLook);
  EXPECT_EQ(path->GetFillLook(), attrs.fillLook);
  EXPECT_EQ(path->GetBrushTexture(), attrs.brushTexture);
  EXPECT_EQ(path->GetFillTexture(), attrs.fillTexture);
  EXPECT_EQ(path->GetBrushColor(), kBlue);
  EXPECT_EQ(path->GetFillColor(), kRed);
  EXPECT_TRUE(path->GetFillOnTop());
  EXPECT_EQ(path->GetBrushPlacement(), kPlacementOutside);
  // Handles from a record count as explicit even when they are all (0, 0).
  EXPECT_TRUE(path->AreFillHandlesSet());
  EXPECT_EQ(path->GetRandSeed(), 1234);
  EXPECT_EQ(path->GetTextureOffset(), offset);
  EXPECT_EQ(path->GetPathOperation(), 3);
  EXPECT_EQ(path->GetContourCount(), 0);
  EXPECT_EQ(path->GetTypeNameId(), 13046);
}

TEST(PathElement, MadeWithoutAttributes) {
  P<CDbPath> path = NewDbPath(nullptr, nullptr, nullptr, 0);
  EXPECT_FALSE(path->GetBrushLook());
  EXPECT_FALSE(path->GetFillLook());
  EXPECT_EQ(path->GetBrushColor(), 0x000000FFu);
  EXPECT_EQ(path->GetFillColor(), 0xFFFFFFFFu);
  EXPECT_FALSE(path->AreFillHandlesSet());
  EXPECT_EQ(path->GetBrushPlacement(), kPlacementCentred);
  EXPECT_EQ(path->GetTextureOffset(), (FloatPoint{0, 0}));
  EXPECT_EQ(path->GetLiveMode(), kLiveNone);
  EXPECT_FALSE(path->GetLiveImage());
  path->SetPathOperation(2);
  EXPECT_EQ(path->GetPathOperation(), 2);
  EXPECT_EQ(path->ToString(), GetEmptyString());
  EXPECT_EQ(path->ToJsValue(), kJsVoidValue);
  P<CKpJsObject> script;
  EXPECT_EQ(path->ToXMLData(script).GetName(), u"void");
}

TEST(PathElement, LabelledPathWithOneContour) {
  P<CKpString> label = Text(u"Star");
  P<CDbPath> path = NewDbPathWithContour(nullptr, nullptr, nullptr, label, 0);
  ASSERT_EQ(path->GetContourCount(), 1);
  EXPECT_EQ(path->GetContour(0)->GetPointCount(), 0);
  EXPECT_EQ(path->GetDescription(), label);
  EXPECT_EQ(path->GetName(), label);
  EXPECT_EQ(path->GetKindLabel(), label);
}

TEST(PathElement, MadeFromEngineGeometry) {
  PgPath* geometry = PgNewOwnedPath();
  PgMoveTo(geometry, 0, 0);
  PgLineTo(geometry, 10, 0);
  PgLineTo(geometry, 10, 10);
  PgClosePath(geometry);
  PgMoveTo(geometry, 20, 20);
  PgCurveTo(geometry, 25, 20, 30, 25, 30, 30);
  P<CDbPath> path = NewDbPathFromGeometry(nullptr, nullptr, nullptr, geometry, 1);
  PgFreePath(geometry);
  ASSERT_TRUE(path);
  EXPECT_EQ(path->GetContourCount(), 2);
  EXPECT_EQ(path->GetPathOperation(), 1);
  FloatRect bounds;
  path->GetBounds(kBoundsGeometric, bounds, nullptr);
  EXPECT_EQ(bounds, (FloatRect{0, 0, 30, 30}));

  // No geometry, or geometry without contours: no path.
  EXPECT_FALSE(NewDbPathFromGeometry(nullptr, nullptr, nullptr, nullptr, 0));
  PgPath* empty = PgNewOwnedPath();
  EXPECT_FALSE(NewDbPathFromGeometry(nullptr, nullptr, nullptr, empty, 0));
  PgFreePath(empty);
}

TEST(PathElement, CopiesWithAnotherSeedOrTextureOrigin) {
  CPathAttrs attrs = FullAttrs();
  P<CDbPath> path = SquarePath(0, 0, 4, 4, &attrs);
  path->SetRandSeed(5);

  P<CDbPath> moved = NewCopyWithTextureOffset(path, {3, 3});
  EXPECT_EQ(moved->GetTextureOffset(), (FloatPoint{3, 3}));
  EXPECT_EQ(moved->GetRandSeed(), 5);
  EXPECT_EQ(moved->GetPointCount(), 4);
  EXPECT_EQ(moved->GetFillLook(), path->GetFillLook());

  P<CDbPath> reseeded = NewCopyWithRandSeed(path, 99);
  EXPECT_EQ(reseeded->GetRandSeed(), 99);
  EXPECT_EQ(path->GetRandSeed(), 5);
  EXPECT_EQ(reseeded->GetContour(0)->GetPointCount(), 4);
  EXPECT_NE(reseeded->GetContour(0).get(), path->GetContour(0).get());

  const FloatPoint origin{1, 2};
  SetRandSeedAndTextureOffset(path, 7, &origin);
  EXPECT_EQ(path->GetRandSeed(), 7);
  EXPECT_EQ(path->GetTextureOffset(), origin);
  SetRandSeedAndTextureOffset(path, 8, nullptr);
  EXPECT_EQ(path->GetTextureOffset(), origin);

  EXPECT_THROW(NewCopyWithRandSeed(nullptr, 1), EBadParam);
  EXPECT_THROW(NewCopyWithTextureOffset(nullptr, {}), EBadParam);
  EXPECT_THROW(SetRandSeedAndTextureOffset(nullptr, 1, nullptr), EBadParam);
}

TEST(PathElement, CloneTakesTheAttributesButNotTheLabel) {
  CPathAttrs attrs = FullAttrs();
  P<FlaggedPath> path = FlaggedPath::Make();
  path->SetPathAttrs(&attrs, kPathAttrAll, true);
  AddPolygon(*path, {{0, 0}, {4, 0}, {4, 4}}, true);
  path->SetStrokeAlignMode(1);
  path->SetPathOperation(4);
  path->SetRandSeed(77);
  SetRandSeedAndTextureOffset(path, 77, &attrs.fillHandles[2]);
  path->RaiseSnapFlag();
  path->SetName(Text(u"mine"));

  P<CDbPath> copy = DynamicPointerCast<CDbPath>(path->Duplicate());
  ASSERT_TRUE(copy);
  EXPECT_EQ(copy->GetBrushLook(), path->GetBrushLook());  // shared, not copied
  EXPECT_EQ(copy->GetFillLook(), path->GetFillLook());
  EXPECT_EQ(copy->GetBrushColor(), kBlue);
  EXPECT_EQ(copy->GetFillTexture(), attrs.fillTexture);
  EXPECT_EQ(copy->GetBrushPlacement(), kPlacementOutside);
  EXPECT_EQ(copy->GetStrokeAlignMode(), 1);
  EXPECT_TRUE(copy->GetFillOnTop());
  EXPECT_EQ(copy->GetPathOperation(), 4);
  EXPECT_EQ(copy->GetRandSeed(), 77);
  EXPECT_EQ(copy->GetTextureOffset(), attrs.fillHandles[2]);
  EXPECT_TRUE(copy->GetSnapFlag());
  EXPECT_TRUE(copy->AreFillHandlesSet());
  EXPECT_EQ(copy->GetName(), path->GetName());  // the element's name is the base's
  EXPECT_FALSE(copy->GetKindLabel());
  EXPECT_EQ(Anchor(*copy, 0, 2), (FloatPoint{4, 4}));
  EXPECT_NE(copy->GetContour(0).get(), path->GetContour(0).get());

  // The contour list's own clone is a whole path as well.
  P<CContourList> list = static_cast<CContourList*>(path.get())->Clone(false);
  P<CDbPath> listCopy = DynamicPointerCast<CDbPath>(list);
  ASSERT_TRUE(listCopy);
  EXPECT_EQ(listCopy->GetFillColor(), kRed);
  EXPECT_EQ(listCopy->GetPointCount(), 3);
}

TEST(PathElement, CloneUnderMatrices) {
  CPathAttrs attrs;
  attrs.brushLook = Brush(2);
  attrs.fillLook = HardFill();
  attrs.fillHandles[1] = {4, 0};
  P<CDbPath> path = SquarePath(0, 0, 4, 4, &attrs);
  FloatRect painted;
  path->GetBounds(kBoundsPainted, painted, nullptr);
  ASSERT_TRUE(path->IsPaintedBoundsCached());
  ASSERT_TRUE(path->GetFinalRendering(nullptr, -1, false));
  P<CNineSliceGuideHandle> none;

  // Whole pixels: the contours move, and the painted bounds and renderings move along.
  CKpMatrix whole;
  whole.SetToTranslation(10, 20);
  P<CDbPath> moved = DynamicPointerCast<CDbPath>(path->Clone(&whole, 0, none));
  EXPECT_EQ(Anchor(*moved, 0, 0), (FloatPoint{10, 20}));
  EXPECT_TRUE(moved->IsPaintedBoundsCached());
  FloatRect movedPainted;
  moved->GetBounds(kBoundsPainted, movedPainted, nullptr);
  EXPECT_EQ(movedPainted, (FloatRect{painted.left + 10, painted.top + 20, painted.right + 10,
                                     painted.bottom + 20}));
  ASSERT_TRUE(moved->GetRenderCache());
  EXPECT_EQ(moved->GetRenderCache()->GetPixelBounds().left,
            path->GetRenderCache()->GetPixelBounds().left + 10);

  // A fractional move drops the renderings and the painted bounds.
  CKpMatrix fraction;
  fraction.SetToTranslation(0.5, 0);
  P<CDbPath> shifted = DynamicPointerCast<CDbPath>(path->Clone(&fraction, 0, none));
  EXPECT_EQ(Anchor(*shifted, 0, 1), (FloatPoint{4.5f, 0}));
  EXPECT_FALSE(shifted->GetRenderCache());
  EXPECT_FALSE(shifted->IsPaintedBoundsCached());

  // The identity without flag 0x1 keeps looks, handles and renderings.
  const CKpMatrix identity;
  P<CDbPath> same = DynamicPointerCast<CDbPath>(path->Clone(&identity, 0, none));
  EXPECT_EQ(same->GetBrushLook(), path->GetBrushLook());
  EXPECT_TRUE(same->GetRenderCache());
  EXPECT_TRUE(same->IsPaintedBoundsCached());
  // With flag 0x1 the looks are replaced by their transformed copies.
  P<CDbPath> mapped = DynamicPointerCast<CDbPath>(path->Clone(&identity, 0x1, none));
  EXPECT_NE(mapped->GetBrushLook(), path->GetBrushLook());
  EXPECT_NE(mapped->GetFillLook(), path->GetFillLook());
  EXPECT_TRUE(mapped->GetBrushLook()->IsEqual(path->GetBrushLook()));

  // A scale with flag 0x1 maps the fill handles too; without it they stay.
  CKpMatrix scale;
  scale.SetToScale(2, 3);
  P<CDbPath> scaled = DynamicPointerCast<CDbPath>(path->Clone(&scale, 0x1, none));
  FloatPoint h2;
  scaled->GetFillHandles(nullptr, &h2, nullptr);
  EXPECT_EQ(h2, (FloatPoint{8, 0}));
  EXPECT_EQ(Anchor(*scaled, 0, 2), (FloatPoint{8, 12}));
  P<CDbPath> plain = DynamicPointerCast<CDbPath>(path->Clone(&scale, 0, none));
  plain->GetFillHandles(nullptr, &h2, nullptr);
  EXPECT_EQ(h2, (FloatPoint{4, 0}));
  EXPECT_EQ(plain->GetBrushLook(), path->GetBrushLook());

  // Under 9-slice guides the attribute transform refuses until 9-slice scaling is built: the
  // attributes then follow the matrix.
  P<CNineSliceGuideHandle> guides = CNineSliceGuideHandle::Create();
  P<CDbPath> sliced = DynamicPointerCast<CDbPath>(path->Clone(&scale, 0, guides));
  sliced->GetFillHandles(nullptr, &h2, nullptr);
  EXPECT_EQ(h2, (FloatPoint{8, 0}));
}

TEST(PathElement, DestructionReleasesLooksAndTextures) {
  CPathAttrs attrs = FullAttrs();
  const int32_t brushCount = CKpObject::CountOf(attrs.brushLook.get());
  const int32_t textureCount = CKpObject::CountOf(attrs.fillTexture.get());
  {
    P<CDbPath> path = SquarePath(0, 0, 4, 4, &attrs);
    P<CDbElement> copy = path->Duplicate();
    EXPECT_EQ(CKpObject::CountOf(attrs.brushLook.get()), brushCount + 2);
    EXPECT_EQ(CKpObject::CountOf(attrs.fillTexture.get()), textureCount + 2);
  }
  EXPECT_EQ(CKpObject::CountOf(attrs.brushLook.get()), brushCount);
  EXPECT_EQ(CKpObject::CountOf(attrs.fillTexture.get()), textureCount);
}

TEST(PathElement, SmallOverridesOfTheElementBase) {
  P<CDbPath> path = SquarePath(0, 0, 4, 4);
  // Hiding drops the renderings; showing does not.
  ASSERT_TRUE(path->GetFinalRendering(nullptr, -1, false));
  path->SetVisible(true);
  EXPECT_TRUE(path->GetRenderCache());
  path->SetVisible(false);
  EXPECT_FALSE(path->GetRenderCache());

  // A hidden path collects itself, never its mask.
  P<CDbPath> mask = SquarePath(0, 0, 1, 1);
  mask->SetVisible(false);
  path->SetMask(mask, kMaskEnabled, false);
  P<IVector> undrawable = NewVector();
  path->CollectUndrawable(undrawable);
  ASSERT_EQ(undrawable->Count(), 1);
  EXPECT_EQ(undrawable->At(0).get(), static_cast<CKpObject*>(path.get()));

  // New effects drop the painted bounds.
  FloatRect painted;
  path->GetBounds(kBoundsPainted, painted, nullptr);
  ASSERT_TRUE(path->IsPaintedBoundsCached());
  path->SetEffects(nullptr, false);
  EXPECT_FALSE(path->IsPaintedBoundsCached());
}

TEST(PathElement, StructureSignature) {
  // A leaf's base value 1, the contour 1, then per point 1 + k * (sum of six squares).
  P<CDbPath> path = PathOf({{1, 2}, {3, 0}}, false);
  const double first = 1 + 1 * 3 * (1.0 + 4.0);
  const double second = 1 + 2 * 3 * 9.0;
  EXPECT_DOUBLE_EQ(path->GetStructureSignature(), 1.0 + 1.0 + first + second);
  EXPECT_DOUBLE_EQ(NewDbPath(nullptr, nullptr, nullptr, 0)->GetStructureSignature(), 1.0);
}

}  // namespace
