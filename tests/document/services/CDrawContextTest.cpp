#include "document/services/CDrawContext.h"

#include <gtest/gtest.h>

#include <vector>

#include "base/EVekErr.h"
#include "base/IVector.h"
#include "document/images/CDbImage.h"
#include "document/pixels/IPixelEnumerator.h"

namespace {

const FloatRect kEmpty = FloatRect::EmptyBounds();

FloatRect AreaOf(const CDrawContext& context) {
  FloatRect r;
  context.GetArea(r);
  return r;
}

TEST(CDrawContext, CreationOrdersAndSnapsTheRectangle) {
  P<CDrawContext> context = CreateDrawContext({10.2f, 5.7f, 0.5f, 20.1f});
  EXPECT_EQ(AreaOf(*context), (FloatRect{0, 5, 11, 21}));
  EXPECT_EQ(context->GetImage()->GetPixelBounds(), (IntRect{0, 5, 11, 21}));
  FloatRect bounds;
  context->GetImageBounds(bounds);
  EXPECT_EQ(bounds, (FloatRect{0, 5, 11, 21}));
  // Nothing deferred: taking it back leaves the area as it was.
  EXPECT_TRUE(context->TakeDeferredArea());
  EXPECT_EQ(AreaOf(*context), (FloatRect{0, 5, 11, 21}));

  EXPECT_THROW(CreateDrawContext({3, 3, 3, 10}), EOutOfMem);
}

TEST(CDrawContext, AreasAccumulateDeferAndComeBack) {
  P<CDrawContext> context = CreateDrawContext({0, 0, 100, 100});
  context->ClearArea();
  context->AddArea(kEmpty);
  EXPECT_EQ(AreaOf(*context), kEmpty);
  context->AddArea({10, 10, 20, 20});
  context->AddArea(kEmpty);  // an empty rectangle changes a real area in nothing
  context->AddArea({30, 5, 40, 15});
  EXPECT_EQ(AreaOf(*context), (FloatRect{10, 5, 40, 20}));

  context->DeferArea();
  EXPECT_EQ(AreaOf(*context), kEmpty);
  context->AddArea({50, 50, 60, 60});
  EXPECT_TRUE(context->TakeDeferredArea());
  EXPECT_EQ(AreaOf(*context), (FloatRect{10, 5, 60, 60}));
  context->ClearArea();
  EXPECT_FALSE(context->TakeDeferredArea());  // the deferred area went with the last take
}

TEST(CDrawContext, RendersOnlyInsideATargetSmallerThanTheArea) {
  P<CDrawContext> context = CreateDrawContext({0, 0, 10, 8});
  context->ClearArea();
  context->AddArea({-20, 4, 50, 30});
  std::vector<IntRect> rendered;
  EXPECT_TRUE(context->Update([&](CDbImage& image, const IntRect& pixels) {
    rendered.push_back(pixels);
    for (int32_t y = pixels.top; y < pixels.bottom; ++y)
      for (int32_t x = pixels.left; x < pixels.right; ++x) image.SetPixel(x, y, 0x112233FF);
  }));
  ASSERT_EQ(rendered.size(), 1u);
  EXPECT_EQ(rendered[0], (IntRect{0, 4, 10, 8}));
  EXPECT_EQ(AreaOf(*context), kEmpty);
  EXPECT_EQ(context->GetImage()->GetPixel(9, 7), 0x112233FFu);
  EXPECT_EQ(context->GetImage()->GetPixel(0, 3), 0xFFFFFFFFu);

  // An area wholly outside the target renders nothing and is done with.
  context->AddArea({200, 200, 300, 300});
  EXPECT_FALSE(context->Update([&](CDbImage&, const IntRect&) { FAIL() << "rendered"; }));
  EXPECT_EQ(AreaOf(*context), kEmpty);

  // Reading is clipped too: the enumerator covers the target's pixels only.
  P<IPixelEnumerator> pixels = context->NewPixelEnumerator({-5, -5, 40, 6}, 1.0, false);
  ASSERT_TRUE(pixels);
  std::vector<uint32_t> row(64);
  int rows = 0;
  while (pixels->NextRow(row.data(), nullptr) != 0) ++rows;
  EXPECT_EQ(rows, 6);
  EXPECT_EQ(pixels->GetRowLength(), 10 * 4);
  EXPECT_FALSE(context->NewPixelEnumerator({20, 20, 30, 30}, 1.0, true));
}

TEST(CDrawContext, AnInterruptedUpdateDefersItsArea) {
  P<CDrawContext> context = CreateDrawContext({0, 0, 50, 50});
  context->ClearArea();
  context->AddArea({5, 5, 15, 15});
  EXPECT_THROW(context->Update([](CDbImage&, const IntRect&) { throw EUserInterrupted(); }),
               EUserInterrupted);
  EXPECT_EQ(AreaOf(*context), kEmpty);
  context->AddArea({20, 20, 30, 30});
  std::vector<IntRect> rendered;
  EXPECT_TRUE(context->Update([&](CDbImage&, const IntRect& r) { rendered.push_back(r); }));
  ASSERT_EQ(rendered.size(), 1u);
  EXPECT_EQ(rendered[0], (IntRect{5, 5, 30, 30}));

  // Other failures leave the area for the caller.
  context->AddArea({1, 1, 2, 2});
  EXPECT_THROW(context->Update([](CDbImage&, const IntRect&) { throw EInternalError(); }),
               EInternalError);
  EXPECT_EQ(AreaOf(*context), (FloatRect{1, 1, 2, 2}));
}

}  // namespace
