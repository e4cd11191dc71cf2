// The preview display: the contrast colour of a highlight and its swap back, colour sampling,
// viewings that restore the first state and release the scratch image, a preview image that
// follows the canvas, the tools that keep working over the preview, and slice clicks.

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <vector>

#include "base/CVector.h"
#include "document/database/CDbDatabase.h"
#include "document/elements/CDbLayer.h"
#include "document/elements/ElementServices.h"
#include "document/images/CDbImage.h"
#include "document/pixels/CPreviewDisplay.h"
#include "document/pixels/PixelFeederServices.h"
#include "document/pixels/PreviewDisplayServices.h"
#include "document/root/CDbRootElem.h"
#include "document/undo/UndoDatabaseServices.h"

namespace {

constexpr ArgbPixel kRed = 0x0000FFFF;
constexpr ArgbPixel kGreen = 0x00FF00FF;

struct Grid final : public IPreviewSliceGrid {
  int32_t GetRowCount() override { return 2; }
  int32_t GetColumnCount() override { return 3; }
  TPreviewSliceCell* GetCell(int32_t row, int32_t column) override {
    return &cells[static_cast<size_t>(row * 3 + column)];
  }
  std::vector<TPreviewSliceCell> cells = std::vector<TPreviewSliceCell>(6, {4, 5});
};

P<CDb8BitImage> Filled(ArgbPixel colour) {
  P<CDb8BitImage> image = CDb8BitImage::NewDb8BitImage({0, 0, 6, 4}, nullptr);
  image->FillPixels({0, 0, 6, 4}, colour, 1, nullptr);
  return image;
}

TEST(PreviewDisplay, ContrastColourTurnsHueMirrorsLightness) {
  EXPECT_EQ(CPreviewDisplay::ContrastColor(kRed), 0u << 8 | 252u << 16 | 255u << 24 | 0xF7);
  EXPECT_EQ(CPreviewDisplay::ContrastColor(0xFFFFFFFF), 0x000000F7u);
  EXPECT_EQ(CPreviewDisplay::ContrastColor(0x000000FF), 0xFFFFFFF7u);
}

TEST(PreviewDisplay, HighlightSwapsTheColourAndBack) {
  P<CPreviewDisplay> display = MakeObject<CPreviewDisplay>();
  P<CDb8BitImage> image = Filled(kRed);
  image->GetPixelBuffer().SetPixel(0, 0, kGreen);
  display->SetPreviewImage(image.get());
  EXPECT_FALSE(display->HighlightColor(true, kRed));  // out of date until built
  display->SetOutOfDate(false);

  const ArgbPixel contrast = CPreviewDisplay::ContrastColor(kRed);
  EXPECT_TRUE(display->HighlightColor(true, kRed));
  EXPECT_EQ(image->GetPixelBuffer().GetPixel(3, 2), contrast);
  EXPECT_EQ(image->GetPixelBuffer().GetPixel(0, 0), kGreen);
  EXPECT_FALSE(display->HighlightColor(true, kRed));
  EXPECT_TRUE(display->HighlightColor(false, 0));
  EXPECT_EQ(image->GetPixelBuffer().GetPixel(3, 2), kRed);
  EXPECT_FALSE(display->HighlightColor(false, 0));

  // Gone out of date while highlighted: the flag clears, no pixel changes.
  EXPECT_TRUE(display->HighlightColor(true, kRed));
  display->SetOutOfDate(true);
  EXPECT_FALSE(display->HighlightColor(false, 0));
  EXPECT_FALSE(display->IsHighlighting());
  EXPECT_EQ(image->GetPixelBuffer().GetPixel(3, 2), contrast);
}

TEST(PreviewDisplay, SampleColourReadsTheFlooredPixel) {
  P<CPreviewDisplay> display = MakeObject<CPreviewDisplay>();
  bool found = true;
  EXPECT_EQ(display->SampleColor({1, 1}, 0, &found), 0xFFFFFF00u);
  EXPECT_FALSE(found);
  P<CDb8BitImage> image = Filled(kRed);
  image->GetPixelBuffer().SetPixel(1, 2, 0x11223344);
  display->SetPreviewImage(image.get());
  EXPECT_EQ(display->SampleColor({1.9f, 2.2f}, 0, &found), 0x11223344u);
  EXPECT_TRUE(found);
  display->SampleColor({10.7f, -0.2f}, 0, &found);  // the pixel at (10, -1): outside
  EXPECT_FALSE(found);
}

TEST(PreviewDisplay, ViewingsRestoreTheFirstStateOnceAndReleaseTheScratchLast) {
  P<CPreviewDisplay> display = MakeObject<CPreviewDisplay>();
  P<CDb8BitImage> image = Filled(kRed);
  P<Grid> grid = MakeObject<Grid>();
  display->SetPreviewImage(image.get());
  display->SetStateImages(NewVectorOf(Filled(kGreen).get()).get());
  display->SetSliceGrid(grid.get());
  display->SetFirstState(true);
  display->SetOutOfDate(false);
  display->SetScratchImage(MakeObject<CDbImage>(IntRect{0, 0, 2, 2}, 0).get());

  display->SetViewing(true);
  EXPECT_EQ(image->GetPixelBuffer().GetPixel(2, 2), kGreen);
  EXPECT_EQ(grid->cells[5].shownState, 0);
  EXPECT_EQ(grid->cells[5].pendingState, 0);

  image->GetPixelBuffer().SetPixel(2, 2, kRed);
  display->SetViewing(true);  // a second viewer restores nothing
  EXPECT_EQ(image->GetPixelBuffer().GetPixel(2, 2), kRed);
  display->SetViewing(false);
  EXPECT_TRUE(display->GetScratchImage());
  display->SetViewing(false);
  EXPECT_FALSE(display->GetScratchImage());
  display->SetViewing(false);
  EXPECT_EQ(display->GetViewerCount(), 0);

  display->InvalidateSliceGrid();
  EXPECT_TRUE(display->IsGridRebuildPending());
}

class Canvas final : public IPixelFeederServices {
 public:
  bool GetCanvasRect(CDbDatabase&, FloatRect& out) override {
    out = rect;
    return true;
  }
  FloatRect rect{0, 0, 20, 10};
};

TEST(PreviewDisplay, PreviewImageFollowsTheCanvas) {
  Canvas canvas;
  SetPixelFeederServices(&canvas);
  P<CDbDatabase> document = NewDbDatabase(CDbRootElem::Create().get());
  P<CPreviewDisplay> display = MakeObject<CPreviewDisplay>();
  P<CDb8BitImage> first = display->GetPreviewImage(document.get());
  ASSERT_TRUE(first);
  EXPECT_EQ(display->GetViewerCount(), 1);
  EXPECT_EQ(first->GetPixelBuffer().GetWidth(), 20);
  EXPECT_EQ(display->GetPreviewImage(document.get()), first);

  canvas.rect.right = 21;
  P<CDb8BitImage> wider = display->GetPreviewImage(document.get());
  EXPECT_NE(wider, first);
  EXPECT_EQ(wider->GetPixelBuffer().GetWidth(), 21);

  canvas.rect = {5, 0, 26, 10};
  P<CDb8BitImage> moved = display->GetPreviewImage(document.get());
  EXPECT_NE(moved, wider);
  FloatRect bounds;
  moved->GetGeometricBounds(bounds);
  EXPECT_EQ(bounds.left, 5.0f);
  EXPECT_EQ(display->GetPreviewImage(document.get()), moved);
  SetPixelFeederServices(nullptr);
}

// Tools by address, as the application would tell them apart; web objects by what they are.
class PreviewWorld final : public IPreviewDisplayServices,
                           public IElementServices,
                           public IUndoDatabaseServices {
 public:
  PreviewWorld() {
    SetPreviewDisplayServices(this);
    SetElementServices(this);
    SetUndoDatabaseServices(this);
  }
  ~PreviewWorld() override {
    SetPreviewDisplayServices(nullptr);
    SetElementServices(nullptr);
    SetUndoDatabaseServices(nullptr);
  }
  PreviewToolKind GetToolKind(CTool* tool) override {
    const auto found = tools.find(tool);
    return found == tools.end() ? PreviewToolKind::kOther : found->second;
  }
  bool IsSlice(const CDbElement* element) override { return element == slice; }
  bool WebObjectContainsPoint(CDbElement*, const FloatPoint& point) override {
    return !(point.x >= 20 && point.x < 22);  // a notch in the slice's shape
  }
  void SelectOnly(CDbDatabase* document, CDbElement* element) override {
    selected.emplace_back(document, element);
  }
  void InvalidateRenderer(CDbDatabase*) override { ++redraws; }

  std::map<CTool*, PreviewToolKind> tools;
  const CDbElement* slice = nullptr;
  std::vector<std::pair<CDbDatabase*, CDbElement*>> selected;
  int redraws = 0;
};

TEST(PreviewDisplay, ZoomAndPanWorkAsUsualAndTheSelectionToolShowsItsCursor) {
  PreviewWorld world;
  char zoom = 0, subselection = 0, brush = 0;
  const auto tool = [](char& c) { return reinterpret_cast<CTool*>(&c); };
  world.tools[tool(zoom)] = PreviewToolKind::kNavigation;
  world.tools[tool(subselection)] = PreviewToolKind::kSelection;
  struct Case {
    CTool* tool;
    bool navigation;
    bool selection;
  };
  for (const Case& c : {Case{tool(zoom), true, false}, Case{tool(subselection), false, true},
                        Case{tool(brush), false, false}, Case{nullptr, false, false}}) {
    bool isSelection = !c.selection;
    EXPECT_EQ(CPreviewDisplay::IsNavigationTool(c.tool, isSelection), c.navigation);
    EXPECT_EQ(isSelection, c.selection);
  }
  // Without the application's answers every tool leaves the clicks to the preview.
  SetPreviewDisplayServices(nullptr);
  bool isSelection = true;
  EXPECT_FALSE(CPreviewDisplay::IsNavigationTool(tool(zoom), isSelection));
  EXPECT_FALSE(isSelection);
}

TEST(PreviewDisplay, AClickSelectsASliceWithinItsPaintedBoundsAndShapeUnlessTheWebLayerIsLocked) {
  PreviewWorld world;
  const FloatRect canvas{0, 0, 100, 50};
  const TResolution resolution{72.0f, 0};
  P<CDbDatabase> document =
      NewDbDatabase(CDbRootElem::NewRootElem(&canvas, &resolution, nullptr, 0xFFFFFFFF).get());
  P<CDbImage> slice = MakeObject<CDbImage>(IntRect{10, 10, 30, 20}, 0xFFFFFFFF);
  P<CDbImage> hotspot = MakeObject<CDbImage>(IntRect{10, 10, 30, 20}, 0xFFFFFFFF);
  P<CDbImage> button = MakeObject<CDbImage>(IntRect{0, 0, 40, 30}, 0xFFFFFFFF);
  world.slice = slice.get();
  const float nan = std::nanf("");
  struct Case {
    CDbElement* webObject;
    FloatPoint point;
    bool taken;
  };
  const Case cases[] = {
      {slice.get(), {30, 20}, true},    // the right and bottom edges belong to it
      {slice.get(), {10, 10}, true},
      {slice.get(), {30.5f, 20}, false},
      {slice.get(), {15, 9.5f}, false},
      {slice.get(), {nan, 15}, false},
      {slice.get(), {21, 15}, false},   // within the bounds, outside the shape
      {hotspot.get(), {15, 15}, false},
  };
  for (const Case& c : cases) {
    world.selected.clear();
    EXPECT_EQ(SelectSliceAtPoint(c.webObject, button.get(), &c.point, document.get()), c.taken)
        << c.point.x << "," << c.point.y;
    EXPECT_EQ(world.selected.size(), c.taken ? 1u : 0u);
  }
  EXPECT_EQ(world.redraws, 2);

  const FloatPoint inside{15, 15};
  EXPECT_FALSE(SelectSliceAtPoint(nullptr, button.get(), &inside, document.get()));
  EXPECT_FALSE(SelectSliceAtPoint(slice.get(), nullptr, &inside, document.get()));
  EXPECT_FALSE(SelectSliceAtPoint(slice.get(), button.get(), nullptr, document.get()));
  EXPECT_FALSE(SelectSliceAtPoint(slice.get(), button.get(), &inside, nullptr));

  world.selected.clear();
  EXPECT_TRUE(SelectSliceAtPoint(slice.get(), button.get(), &inside, document.get()));
  ASSERT_EQ(world.selected.size(), 1u);
  EXPECT_EQ(world.selected[0].first, document.get());
  EXPECT_EQ(world.selected[0].second, button.get());

  // A locked web layer refuses the click and leaves the selection alone.
  P<CDbCel> webCel = document->GetRootElem()->GetWebLayer()->GetCelIfAny(0);
  ASSERT_TRUE(webCel);
  webCel->SetLocked(true);
  world.selected.clear();
  EXPECT_FALSE(SelectSliceAtPoint(slice.get(), button.get(), &inside, document.get()));
  EXPECT_TRUE(world.selected.empty());
  document->Close();
}

}  // namespace
