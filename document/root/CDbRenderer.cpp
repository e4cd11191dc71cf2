#include "document/root/CDbRenderer.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <new>
#include <vector>

#include "base/CKpDict.h"
#include "base/CKpRectHolder.h"
#include "base/EVekErr.h"
#include "base/IVector.h"
#include "base/resources/ResourceStrings.h"
#include "document/database/CDbDatabase.h"
#include "document/elements/CDbElement.h"
#include "document/elements/CDbGroup.h"
#include "document/images/CDbImage.h"
#include "document/pixels/Compositing.h"
#include "document/root/CDbRootElem.h"
#include "document/root/CGuidesHandle.h"
#include "document/root/CPickInfo.h"
#include "document/root/CRenderRequest.h"
#include "document/root/ToolStateServices.h"
#include "document/services/CDocMgr.h"
#include "document/services/CDrawContext.h"
#include "document/services/CErrorReport.h"
#include "document/services/CProgressIndicator.h"
#include "document/services/DocumentPreferences.h"
#include "document/symbols/CDbSymbolDatabase.h"

namespace {

constexpr int32_t kRenderErrorContext = 22057;
constexpr int32_t kMaxRedrawThreshold = 10000;

uint32_t TickCount() {
  using namespace std::chrono;
  return static_cast<uint32_t>(
      duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

// The one holder every area broadcast of a renderer carries.
CKpRectHolder& AreaHolder() {
  static const P<CKpRectHolder> holder = CKpRectHolder::Create(FloatRect{});
  return *holder;
}

int32_t ReadThreshold(const char16_t* key) {
  return std::clamp(ReadIntegerPreference(GetDocumentPreferences().get(), key, 0), 0,
                    kMaxRedrawThreshold);
}

// Onion-skin opacity: percent clamped to 0..100, scaled to 0..255.
uint8_t ReadOnionOpacity(const char16_t* key, int32_t fallback) {
  const int32_t percent =
      std::clamp(ReadIntegerPreference(GetDocumentPreferences().get(), key, fallback), 0, 100);
  return static_cast<uint8_t>(percent * 255 / 100);
}

// A colour word (red in the high byte, alpha in the low) as a pixel.
ArgbPixel ColorWordToPixel(uint32_t color) {
  return MakeArgbPixel(static_cast<uint8_t>(color), static_cast<uint8_t>(color >> 24),
                       static_cast<uint8_t>(color >> 16), static_cast<uint8_t>(color >> 8));
}

constexpr int32_t kProgressLabelText = 10178;

// The progress of one render: polled between elements, it lets the view show the area being drawn
// every so often when the render reports through its renderer.
class RenderProgress : public CProgressIndicator {
 public:
  RenderProgress(CDbRenderer* renderer, CKpString* label)
      : CProgressIndicator(1, 0, 100, 0) {
    SetRenderer(renderer);
    SetLabel(label);
  }
  void Update() override {
    if (CDbRenderer* renderer = GetRenderer()) renderer->Progress();
  }
  void CheckCancel() override { Update(); }
};

// The wait cursor for the length of a render.
struct StRenderWaitCursor {
  StRenderWaitCursor() { GetToolStateServices().BeginWaitCursor(); }
  ~StRenderWaitCursor() { GetToolStateServices().EndWaitCursor(); }
  StRenderWaitCursor(const StRenderWaitCursor&) = delete;
  StRenderWaitCursor& operator=(const StRenderWaitCursor&) = delete;
};

// The progress window of a render that shows its progress, closed on every way out.
struct StRenderProgressWindow {
  StRenderProgressWindow(bool show, const CKpString* label) : shown(show) {
    if (shown) GetToolStateServices().BeginRenderProgress(label);
  }
  ~StRenderProgressWindow() {
    if (shown) GetToolStateServices().EndRenderProgress();
  }
  StRenderProgressWindow(const StRenderProgressWindow&) = delete;
  StRenderProgressWindow& operator=(const StRenderProgressWindow&) = delete;
  bool shown;
};

// The canvas is painted white while the view draws outlines (display mode 1).
constexpr uint32_t kOutlineCanvasColor = 0xFFFFFFFF;

bool ShowsOutlines(const CKpGView* view) {
  return view && view->GetOwner() && view->GetDisplayMode() == 1;
}

}  // namespace

CDbRenderer::CDbRenderer(CDbRootElem* root, CDbDatabase* database)
    : mRoot(root), mDatabase(database) {
  mProgressLabel = FindResourceString(0, kProgressLabelText);
  mRapidRedrawThreshold = ReadThreshold(u"RapidRedrawThreshhold");
  mThrobRedrawThreshold = ReadThreshold(u"ThrobRedrawThreshhold");
  EnsureAspect(kAreaChangedAspect);
  mSelectionFeedback.SetRenderer(this);
  mToolFeedback.SetRenderer(this);
  if (mRoot) SetCanvasRect(mRoot->GetCanvasRect());
  // A symbol's editor shows the registration point; a page adds nothing.
  if (mRoot) mRoot->DrawFeedback(mToolFeedback);
}

// The lists point at this renderer; they go with it and tell nobody.
CDbRenderer::~CDbRenderer() = default;

P<CDbRenderer> NewDbRenderer(CDbRootElem* root, CDbDatabase* database) {
  auto* renderer = new (std::nothrow) CDbRenderer(root, database);
  if (!renderer) ThrowOutOfMemory();
  return P<CDbRenderer>::Adopt(renderer);
}

void CDbRenderer::Broadcast(const FloatRect& rect) {
  CKpRectHolder& holder = AreaHolder();
  holder.SetRect(rect);
  CObservableThing::Broadcast(kAreaChangedAspect, &holder);
}

// --- The invalid area ----------------------------------------------------------------------------

void CDbRenderer::InvalidateArea(CDbElement* element, const FloatRect* rect) {
  FloatRect area = FloatRect::EmptyBounds();
  if (rect) {
    area = *rect;
  } else if (element) {
    element->GetBounds(kBoundsPainted, area, nullptr);
    if (!area.IsEmpty()) {
      // Anti-aliased edges reach a unit beyond the painted bounds.
      area.left -= 1.0f;
      area.top -= 1.0f;
      area.right = std::ceil(area.right + 1.0f);
      area.bottom = std::ceil(area.bottom + 1.0f);
    }
  } else if (mRoot) {
    area = mRoot->GetCanvasRect();
  }
  if (mDrawContext && !area.IsEmpty()) mDrawContext->AddArea(area);
  Broadcast(area);
  mRenderingFailed = false;
  mInterrupted = false;
}

void CDbRenderer::RedrawAll() {
  InvalidateGuides();
  // The grid and the content cover the whole canvas.
  InvalidateAll();
}

void CDbRenderer::InvalidateGuides() {
  if (!mRoot) return;
  P<CGuidesHandle> horizontal = mRoot->GetGuides(0);
  P<CGuidesHandle> vertical = mRoot->GetGuides(1);
  const int32_t across = horizontal ? horizontal->GetCount() : 0;
  const int32_t down = vertical ? vertical->GetCount() : 0;
  if (across > 0 && down > 0) {
    InvalidateAll();
    return;
  }
  const FloatRect canvas = mRoot->GetCanvasRect();
  FloatRect bands = FloatRect::EmptyBounds();
  for (int32_t i = 0; i < across; ++i) {
    const auto g = static_cast<float>(horizontal->GetGuide(i));
    bands = UnionFloatRects(bands, {canvas.left, g - 1.0f, canvas.right, g + 1.0f});
  }
  for (int32_t i = 0; i < down; ++i) {
    const auto g = static_cast<float>(vertical->GetGuide(i));
    bands = UnionFloatRects(bands, {g - 1.0f, canvas.top, g + 1.0f, canvas.bottom});
  }
  InvalidateArea(nullptr, &bands);
}

void CDbRenderer::GetInvalidRect(FloatRect& out) const {
  out = FloatRect::EmptyBounds();
  if (mDrawContext) mDrawContext->GetArea(out);
}

void CDbRenderer::SetCanvasRect(const FloatRect& rect) {
  FloatRect snapped = rect;
  if (!snapped.IsEmpty()) RoundRectOutward(snapped);
  mDrawContext = snapped.IsEmpty() || snapped.right - snapped.left < 1.0f ||
                         snapped.bottom - snapped.top < 1.0f
                     ? nullptr
                     : CreateDrawContext(snapped);
  InvalidateAll();
}

void CDbRenderer::SetView(CKpGView* view) {
  const bool changed = view != mView.get();
  mView = view;
  if (changed) InvalidateAll();
}

P<CDbElement> CDbRenderer::GetResumeState() const { return mResumeState; }

void CDbRenderer::ResetRenderState() {
  mRenderingFailed = false;
  mInterrupted = false;
}

CDbImage* CDbRenderer::GetImage() const { return mDrawContext ? mDrawContext->GetImage() : nullptr; }

CPixelBuffer* CDbRenderer::GetPixelBuffer() const {
  CDbImage* image = GetImage();
  return image ? &image->GetPixelBuffer() : nullptr;
}

// --- Rendering -----------------------------------------------------------------------------------

void CDbRenderer::Progress() {
  const uint32_t now = TickCount();
  if (now - mLastTick < static_cast<uint32_t>(mThrobRedrawThreshold)) return;
  mLastTick = now;
  if (!mProgressRect.IsEmpty()) Broadcast(mProgressRect);
}

void CDbRenderer::DrawSelectionFeedback(int32_t state) {
  if (!mDatabase) return;
  IToolStateServices& tools = GetToolStateServices();
  // Mode 1 shows the points of paths, 6 a bitmap being edited, 0 the handles and outlines.
  int32_t mode = tools.ShowsPathPoints() ? 1 : 0;
  if (!tools.ShowsSelectionFeedback(mode)) return;
  if (mDatabase->IsBitmapEditMode()) mode = 6;
  P<IVector> picks = mDatabase->GetSelection(2);
  for (int32_t i = 0; i < picks->Count(); ++i)
    if (auto* pick = dynamic_cast<CPickInfo*>(picks->At(i).get()))
      if (P<CDbElement> element = pick->GetElement())
        element->DrawFeedback(mSelectionFeedback, mode, state,
                              (pick->GetMaskLevelBits() & 1u) != 0);
}

void CDbRenderer::RenderArea(int32_t state, const FloatRect& area, CProgressIndicator* progress) {
  CDbImage* image = GetImage();
  if (!image || !mRoot) return;
  const IntRect pixels = mDrawContext->ClipToImage(area);
  if (pixels.right <= pixels.left || pixels.bottom <= pixels.top) return;

  // An interrupted render goes on after the element it drew last, over the background it had
  // already painted.
  const bool resuming = mInterrupted && mResumeState;
  CRenderRequest main(pixels, image, nullptr, mView.get(), progress, false,
                      resuming ? mResumeState.get() : nullptr, false, 255, true);
  CRenderRequest before(main);
  before.SetOpacity(ReadOnionOpacity(u"OnionSkin_BeforeOpacity", 50));
  CRenderRequest after(main);
  after.SetOpacity(ReadOnionOpacity(u"OnionSkin_AfterOpacity", 50));

  auto* editor = dynamic_cast<CDbSymbolDatabase*>(GetDocMgr()->GetCurrentDatabase().get());
  const bool editsThisRoot = editor && editor->GetRootElem() == mRoot;
  P<CDbImage> background = editsThisRoot ? editor->GetBackground() : nullptr;
  // While a symbol other than this root is edited, this document is drawn as what lies around
  // it: in the colour of the document that holds the symbol, and without web overlays.
  const bool behindAnotherSymbol = editor && !editsThisRoot;
  if (resuming) {
    // The background of the area was painted before the interruption.
  } else if (background) {
    // The symbol is edited in place: the document around it shows behind it.
    const FloatRect dirty = editor->TakeBackgroundDirtyRect();
    if (!dirty.IsEmpty()) mDrawContext->AddArea(dirty);
    const IntRect all = mDrawContext->ClipToImage(UnionFloatRects(area, dirty));
    if (all.right > all.left && all.bottom > all.top) {
      image->FillPixels(all, 0xFFFFFFFF, kBlendReplace, nullptr);
      const IntRect behind = background->GetPixelBounds();
      const IntRect both{std::max(all.left, behind.left), std::max(all.top, behind.top),
                         std::min(all.right, behind.right), std::min(all.bottom, behind.bottom)};
      if (both.right > both.left && both.bottom > both.top)
        CDbImage::BlendInto(*background, *image, both, 255, kBlendNormal);
      main.area = all;
      before.area = all;
      after.area = all;
    }
  } else {
    uint32_t canvas = mRoot->GetCanvasColor();
    if (behindAnotherSymbol)
      if (P<CDbDatabase> outermost = editor->GetOutermostDatabase())
        if (P<CDbRootElem> root = outermost->GetRootElem()) canvas = root->GetCanvasColor();
    if (ShowsOutlines(mView.get())) canvas = kOutlineCanvasColor;
    image->FillPixels(pixels, ColorWordToPixel(canvas), kBlendReplace, nullptr);
  }
  if (mDragCacheValid && mDragCacheImage) {
    // The background comes from the cache; only the dragged element is drawn over it.
    const IntRect cached = mDragCacheImage->GetPixelBounds();
    const IntRect both{std::max(pixels.left, cached.left), std::max(pixels.top, cached.top),
                       std::min(pixels.right, cached.right), std::min(pixels.bottom, cached.bottom)};
    if (!resuming && both.right > both.left && both.bottom > both.top)
      CDbImage::BlendInto(*mDragCacheImage, *image, both, 255, kBlendReplace);
    main.DrawFrom(mDraggedElement.get());
  }

  const int32_t count = mRoot->GetStateCount();
  int32_t first = state;
  int32_t last = state;
  mRoot->GetOnionSkinRange(state, &first, &last, false);
  first = std::max(first, 0);
  last = std::min(last, count - 1);
  // Later states first, then the current one, then earlier ones (nearest last drawn beneath it
  // would hide it, so the walk runs away from the current state on both sides).
  try {
    for (int32_t j = last; j > state; --j) mRoot->RenderState(after, j, false);
    const bool overlays = !behindAnotherSymbol;
    const bool slices = mDatabase && mDatabase->GetShowSliceGuides();
    mRoot->RenderState(main, state, overlays && slices && first == state);
    // The earliest onion-skinned state carries the overlays whether slices are shown or not.
    for (int32_t i = state - 1; i >= first; --i)
      mRoot->RenderState(before, i, i == first && overlays);
  } catch (const EVekErr& error) {
    // The user stopped the render: the next one goes on after the last element drawn.
    if (error.GetCode() == kEUserInterrupted) {
      mInterrupted = true;
      mResumeState = main.GetResumeElement();
    }
    throw;
  }
  mResumeState = nullptr;
}

void CDbRenderer::Render(int32_t state, bool showProgress, bool deferErrors,
                         bool progressThroughRenderer, bool throttle) {
  if (throttle) {
    const uint32_t now = TickCount();
    if (now - mLastTick < static_cast<uint32_t>(mRapidRedrawThreshold)) return;
    mLastTick = now;
  }
  mProgressRect = FloatRect::EmptyBounds();
  if (mRedrawFeedback) {
    mSelectionFeedback.Erase(true);
    mSelectionFeedback.SuspendNotification();
    try {
      DrawSelectionFeedback(state);
      if (mFeedbackDrawer) mFeedbackDrawer->AddFeedback(mSelectionFeedback, state);
    } catch (...) {
      mSelectionFeedback.ResumeNotification();
      throw;
    }
    mRedrawFeedback = false;
    mSelectionFeedback.ResumeNotification();
    mSelectionFeedback.ResetBounds();
  }
  GetInvalidRect(mProgressRect);
  // A failed render is not retried by the background redraw until something changes, but a caller
  // that needs the pixels now (errors not deferred) tries again and hears of the failure: the
  // invalid area would otherwise be answered with stale pixels.
  if ((mRenderingFailed && deferErrors) || mProgressRect.IsEmpty()) return;
  {
    // The indicator reports the area being drawn through this renderer and lets the user
    // interrupt between elements; the window, when asked for, is the tool layer's.
    StRenderWaitCursor waiting;
    StRenderProgressWindow window(showProgress, mProgressLabel.get());
    RenderProgress progress(progressThroughRenderer ? this : nullptr, mProgressLabel.get());
    RenderArea(state, mProgressRect, &progress);
  }
  // Only a completed render empties the area: a failure leaves it all to be drawn again.
  mDrawContext->ClearArea();
  mInterrupted = false;
  mResumeState = nullptr;
}

bool CDbRenderer::DrawTo(int32_t state, const IntRect& source, double scale,
                         CDbImage* destination, IntPoint at, bool progress) {
  if (!destination || !(scale > 0.0) || source.right <= source.left || source.bottom <= source.top)
    throw EBadParam();
  if (!Update(state, true, progress, progress, false)) return false;
  CDbImage* image = GetImage();
  if (!image) return true;
  const IntRect scaled{static_cast<int32_t>(std::floor(source.left * scale)),
                       static_cast<int32_t>(std::floor(source.top * scale)),
                       static_cast<int32_t>(std::ceil(source.right * scale)),
                       static_cast<int32_t>(std::ceil(source.bottom * scale))};
  const int32_t width = scaled.right - scaled.left;
  const int32_t height = scaled.bottom - scaled.top;
  // Pixels the image does not cover stay transparent.
  std::vector<uint32_t> pixels(static_cast<size_t>(width) * static_cast<size_t>(height), 0u);
  image->GetPixelsScaled(scaled, scale, pixels.data(), width * 4);
  destination->SetPixels({at.x, at.y, at.x + width, at.y + height}, pixels.data(), width * 4);
  return true;
}

bool CDbRenderer::Update(int32_t state, bool interruptible, bool showProgress,
                         bool progressThroughRenderer, bool throttle) {
  if (!interruptible) {
    // Callers that need the pixels now get them all, including an area an interrupted update left
    // over, and hear of every failure: the area stays invalid, so nothing stale is ever passed
    // off as current.
    if (mDrawContext) mDrawContext->TakeDeferredArea();
    Render(state, showProgress, false, progressThroughRenderer, throttle);
    return true;
  }
  try {
    if (mDrawContext) mDrawContext->TakeDeferredArea();
    Render(state, showProgress, true, progressThroughRenderer, throttle);
    return true;
  } catch (const EVekErr& error) {
    if (error.GetCode() == kEUserInterrupted) {
      if (mDrawContext) mDrawContext->DeferArea();
      return false;
    }
    mRenderingFailed = true;
    if (error.GetCode() != kEUserCanceled) ReportErrorWithStringId(error, kRenderErrorContext);
  } catch (...) {
    mRenderingFailed = true;
    ReportUnexpectedError();
  }
  return false;
}

P<CDbImage> CDbRenderer::RenderState(int32_t state, const FloatRect* rect) {
  if (!mRoot) throw EBadParam();
  FloatRect area = rect ? *rect : mRoot->GetCanvasRect();
  RoundRectOutward(area);
  if (!mDrawContext) throw EOutOfMem();
  Render(state, false, false, false, false);
  CDbImage* image = GetImage();
  const IntRect wanted = FloatRectToIntRect(area);
  FloatRect imageBounds;
  mDrawContext->GetImageBounds(imageBounds);
  if (wanted == FloatRectToIntRect(imageBounds)) return NewDbImage(*image);
  P<CDbImage> result = NewImageBuffer(wanted, 0xFFFFFFFF);
  const IntRect covered = mDrawContext->ClipToImage(area);
  if (covered.right > covered.left && covered.bottom > covered.top)
    CDbImage::BlendInto(*image, *result, covered, 255, kBlendReplace);
  return result;
}

void CDbRenderer::CopyPixels(int32_t state, const IntRect& rect, uint32_t* buffer,
                             int32_t rowBytes) {
  Update(state, false, false, false, false);
  if (CDbImage* image = GetImage()) image->GetPixels(rect, buffer, rowBytes);
}

bool CDbRenderer::DrawStateInto(int32_t state, const FloatRect& rect, double scale,
                                uint32_t* buffer, int32_t rowBytes, bool update) {
  if (!buffer || !(scale > 0.0)) throw EBadParam();
  bool changed = false;
  if (update) {
    FloatRect waiting = FloatRect::EmptyBounds();
    GetInvalidRect(waiting);
    const bool pending = !waiting.IsEmpty() || mInterrupted;
    changed = Update(state, false, true, true, true) && pending;
  }
  CDbImage* image = GetImage();
  if (!image) return changed;
  const IntRect scaled{static_cast<int32_t>(std::floor(rect.left * scale)),
                       static_cast<int32_t>(std::floor(rect.top * scale)),
                       static_cast<int32_t>(std::ceil(rect.right * scale)),
                       static_cast<int32_t>(std::ceil(rect.bottom * scale))};
  if (scaled.left < scaled.right && scaled.top < scaled.bottom)
    image->GetPixelsScaled(scaled, scale, buffer, rowBytes);
  return changed;
}

CPixelBuffer* CDbRenderer::UpdateAndGetPixelBuffer(int32_t state) {
  Update(state, false, false, false, false);
  return GetPixelBuffer();
}

int32_t CDbRenderer::HitTestPixel(int32_t state, FloatPoint point, int32_t radius,
                                  bool* onImage) {
  if (onImage) *onImage = false;
  Update(state, false, false, false, false);
  if (mInterrupted) return -256;
  CDbImage* image = GetImage();
  if (!image) return 0;
  const IntRect bounds = image->GetPixelBounds();
  const auto x = static_cast<int32_t>(std::floor(point.x));
  const auto y = static_cast<int32_t>(std::floor(point.y));
  if (onImage) *onImage = x >= bounds.left && x < bounds.right && y >= bounds.top && y < bounds.bottom;
  int32_t alpha = 0;
  const int32_t r = std::max(radius, 0);
  for (int32_t py = std::max(y - r, bounds.top); py <= std::min(y + r, bounds.bottom - 1); ++py)
    for (int32_t px = std::max(x - r, bounds.left); px <= std::min(x + r, bounds.right - 1); ++px)
      alpha = std::max<int32_t>(alpha, PixelAlpha(image->GetPixel(px, py)));
  return alpha;
}

// --- Drag cache ----------------------------------------------------------------------------------

namespace {
constexpr int64_t kMaxDragCachePixels = 2560000;
}  // namespace

void CDbRenderer::BuildDragCache() {
  CDbImage* image = GetImage();
  if (!image || !mRoot) return;
  const IntRect area = image->GetPixelBounds();
  if (static_cast<int64_t>(area.right - area.left) * (area.bottom - area.top) > kMaxDragCachePixels)
    return;
  const int32_t state = mRoot->GetCurrentState();
  if (std::min(mRoot->GetStateCount() - 1, state + mRoot->GetOnionSkinAfter()) != state) return;
  if (!mDatabase) return;
  P<IVector> picks = mDatabase->CopySelection(2);
  auto* pick = picks->Count() > 0 ? dynamic_cast<CPickInfo*>(picks->At(0).get()) : nullptr;
  if (!pick || dynamic_cast<CDbGroup*>(pick->GetParentElement().get())) return;
  P<CDbElement> dragged = pick->GetElement();
  const uint32_t canvas =
      ShowsOutlines(mView.get()) ? kOutlineCanvasColor : mRoot->GetCanvasColor();
  mDragCacheImage = NewImageBuffer(area, ColorWordToPixel(canvas));
  CRenderRequest request(area, mDragCacheImage.get(), nullptr, mView.get(), nullptr, false,
                         nullptr, false, 255, true);
  request.DrawBelow(dragged.get());
  mRoot->RenderState(request, state, mDatabase->GetShowSliceGuides());
  mDraggedElement = dragged;
  mDragCacheValid = true;
}

void CDbDatabase::SetDragCacheMode(bool on) {
  if (IsSymbolDatabase()) return;
  mDragCaching = on ? 1 : 0;
  if (!mRenderer) return;
  if (on)
    mRenderer->BuildDragCache();
  else
    mRenderer->DropDragCache();
}

void CDbRenderer::DropDragCache() {
  mDragCacheValid = false;
  mDragCacheImage = nullptr;
  mDraggedElement = nullptr;
}

// --- Feedback ------------------------------------------------------------------------------------

CFeedbackContext CDbRenderer::CopySelectionFeedback() const {
  CFeedbackContext copy = mSelectionFeedback;
  copy.SetRenderer(nullptr);
  return copy;
}

CFeedbackContext CDbRenderer::CopyToolFeedback() const {
  CFeedbackContext copy = mToolFeedback;
  copy.SetRenderer(nullptr);
  return copy;
}

namespace {

CFeedbackRange RangeOf(const CFeedbackContext& context) {
  CFeedbackRange range;
  range.start = context.RecordsBegin();
  range.cursor = range.start;
  range.end = context.RecordsEnd();
  return range;
}

}  // namespace

CFeedbackRange CDbRenderer::GetFeedbackShapes() const { return RangeOf(mSelectionFeedback); }

CFeedbackRange CDbRenderer::GetViewFeedbackShapes() const { return RangeOf(mToolFeedback); }

void CDbRenderer::SetTransformTool(IFeedbackDrawer* tool) {
  mFeedbackDrawer = tool;
  mRedrawFeedback = true;
}

void CDbRenderer::EraseSelectionFeedback(bool all) {
  mSelectionFeedback.Erase(all);
  mRedrawFeedback = false;
}
