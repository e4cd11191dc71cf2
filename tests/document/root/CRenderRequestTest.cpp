// The render request: its draw filter, the resume protocol of interrupted drawing, progress and
// copies.

#include "document/root/CRenderRequest.h"

#include <gtest/gtest.h>

#include <vector>

#include "base/EVekErr.h"
#include "document/images/CDbImage.h"
#include "document/services/CProgressIndicator.h"
#include "tests/document/elements/ElementTestSupport.h"

namespace {

using namespace element_test;

CRenderRequest MakeRequest(CDbElement* resume = nullptr) {
  return CRenderRequest({0, 0, 4, 4}, NewImageBuffer({0, 0, 4, 4}, NoPixelValue).get(), nullptr,
                        nullptr, nullptr, false, resume, false, 255, false);
}

std::vector<P<TestLeaf>> Leaves(size_t n) {
  std::vector<P<TestLeaf>> leaves;
  for (size_t i = 0; i < n; ++i) leaves.push_back(TestLeaf::Make({0, 0, 1, 1}));
  return leaves;
}

TEST(RenderRequest, DefaultsAndCopies) {
  CRenderRequest request = MakeRequest();
  EXPECT_EQ(request.GetStateIndex(), 0);
  EXPECT_FALSE(request.hasOpacity);
  EXPECT_EQ(request.filterMode, kDrawEverything);
  EXPECT_FALSE(request.resumeAfter);
  request.SetOpacity(40);
  EXPECT_TRUE(request.hasOpacity);
  EXPECT_EQ(request.opacity, 40);

  const int32_t before = CKpObject::CountOf(request.destination.get());
  {
    CRenderRequest copy(request);
    EXPECT_EQ(copy.destination, request.destination);
    EXPECT_EQ(CKpObject::CountOf(request.destination.get()), before + 1);
  }
  EXPECT_EQ(CKpObject::CountOf(request.destination.get()), before);
}

TEST(RenderRequest, DrawFilterModes) {
  auto leaves = Leaves(4);
  P<TestLeaf> marker = leaves[2];
  leaves[0]->Select();

  auto run = [&](bool from) {
    CRenderRequest request = MakeRequest();
    if (from)
      request.DrawFrom(marker.get());
    else
      request.DrawBelow(marker.get());
    std::vector<bool> drawn;
    for (auto& leaf : leaves) drawn.push_back(request.ShouldDraw(leaf.get()));
    return drawn;
  };
  // From the marker on, and selected elements.
  EXPECT_EQ(run(true), (std::vector<bool>{true, false, true, true}));
  // Up to the marker, never selected elements.
  EXPECT_EQ(run(false), (std::vector<bool>{false, true, false, false}));

  // A scope lets everything through and restores the filter.
  CRenderRequest request = MakeRequest();
  request.DrawFrom(marker.get());
  {
    StRenderFilterScope scope(&request);
    EXPECT_TRUE(request.ShouldDraw(leaves[1].get()));
  }
  EXPECT_EQ(request.filterMode, kDrawFromMarker);
  EXPECT_FALSE(request.filterPass);
  StRenderFilterScope nothing(nullptr);
}

TEST(RenderRequest, ResumingAnInterruptedPass) {
  auto leaves = Leaves(4);
  CRenderRequest first = MakeRequest();
  for (auto& leaf : leaves) {
    ASSERT_TRUE(first.ShouldResumeWith(leaf.get()));
    first.NoteDrawn(leaf.get());
  }
  EXPECT_EQ(first.GetResumeElement(), leaves[3]);

  CRenderRequest second = MakeRequest(leaves[1].get());
  std::vector<bool> drawn;
  for (auto& leaf : leaves) drawn.push_back(second.ShouldResumeWith(leaf.get()));
  EXPECT_EQ(drawn, (std::vector<bool>{false, false, true, true}));
}

TEST(RenderRequest, ProgressCancellation) {
  struct Cancelling : CProgressIndicator {
    void CheckCancel() override {
      if (IsCancelRequested()) throw EVekErr(kEUserInterrupted);
    }
  };
  Cancelling progress;
  CRenderRequest request = MakeRequest();
  request.progress = &progress;
  request.TickProgress();
  progress.RequestCancel();
  EXPECT_THROW(request.TickProgress(), EVekErr);
  EXPECT_FALSE(progress.IsCancelRequested());
  MakeRequest().TickProgress();  // no indicator: nothing
}

}  // namespace
