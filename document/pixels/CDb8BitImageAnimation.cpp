// One palette for every frame of an animated GIF: the adaptive palette sees the pixels of every
// state, the exact palette collects the colours of every state, and fixed palettes keep the
// entries the states use.

#include <algorithm>
#include <vector>

#include "base/CKpString.h"
#include "base/EVekErr.h"
#include "base/resources/ResourceStrings.h"
#include "document/pixels/CDb8BitImage.h"
#include "document/pixels/ColorWords_p.h"
#include "document/pixels/PrecisionRetries_p.h"
#include "document/pixels/CPixelFeeder.h"
#include "document/pixels/ColorQuantizer.h"
#include "document/pixels/Compositing.h"
#include "document/pixels/PixelFeederServices.h"
#include "document/pixels/Resampling.h"
#include "document/root/CRenderRequest.h"
#include "document/services/CErrorReport.h"
#include "document/services/CExportOptions.h"
#include "document/services/CProgressIndicator.h"
#include "document/services/DocumentNavigation.h"

namespace {

constexpr int32_t kPaletteErrorContext = 22019;
constexpr int32_t kScanningStateMessage = 10290;
constexpr int32_t kMaxExactColors = 256;
constexpr int32_t kNoBestDistance = 0xFFFFF;

using namespace color_words;

// The image resized to `to` with the export resampling, separably: rows first, then columns.
P<CDbImage> ResizeForExport(const CDbImage& image, const IntRect& from, const IntRect& to) {
  const auto side = [](int64_t v) { return static_cast<int32_t>(std::clamp<int64_t>(v, 0, INT32_MAX)); };
  const int32_t sw = side(from.Width()), sh = side(from.Height()), dw = side(to.Width()), dh = side(to.Height());
  if (sw <= 0 || sh <= 0 || dw <= 0 || dh <= 0) throw EBadParam();
  const uint32_t flags = GetTransformResampling(0);
  const std::vector<ResamplingWeightList> across =
      BuildResamplingWeights(sw, dw, double(dw) / sw, double(sw) / dw, flags);
  const std::vector<ResamplingWeightList> down =
      BuildResamplingWeights(sh, dh, double(dh) / sh, double(sh) / dh, flags);
  std::vector<ArgbPixel> wide(static_cast<size_t>(dw) * static_cast<size_t>(sh));
  std::vector<ArgbPixel> row(static_cast<size_t>(sw));
  for (int32_t y = 0; y < sh; ++y) {
    image.GetPixelBuffer().GetPixelsFilled({from.left, from.top + y, from.right, from.top + y + 1},
                                           row.data(), sw * 4, 0xFFFFFF00);
    ResampleArgbByTaps(across.data(), dw, row.data(), wide.data() + static_cast<size_t>(y) * dw);
  }
  P<CDbImage> result = NewImageBuffer(to, 0xFFFFFF00);
  std::vector<ArgbPixel> column(static_cast<size_t>(sh));
  std::vector<ArgbPixel> out(static_cast<size_t>(dh));
  for (int32_t x = 0; x < dw; ++x) {
    for (int32_t y = 0; y < sh; ++y) column[static_cast<size_t>(y)] = wide[static_cast<size_t>(y) * dw + x];
    ResampleArgbByTaps(down.data(), dh, column.data(), out.data());
    result->GetPixelBuffer().SetPixels({to.left + x, to.top, to.left + x + 1, to.bottom}, out.data(), 4);
  }
  result->MarkPixelsChanged();
  return result;
}

void ExtendProgress(CProgressIndicator* progress, int64_t amount) {
  if (!progress) return;
  const int64_t maximum = std::min<int64_t>(int64_t{progress->GetMaximum()} + amount, INT32_MAX);
  progress->SetRange(progress->GetMinimum(), static_cast<int32_t>(maximum), progress->GetValue());
}

void ShowStateMessage(CProgressIndicator* progress, int32_t number) {
  if (!progress || progress->GetAlwaysUpdate()) return;
  P<CKpString> text = FindResourceString(0, kScanningStateMessage);
  std::u16string message = text ? std::u16string(text->GetText()) : std::u16string();
  const std::string digits = " " + std::to_string(number);
  message.append(digits.begin(), digits.end());
  P<CKpString> label = MakeString(message.c_str());
  progress->SetLabel(label.get());
}


}  // namespace

void CDb8BitImage::BuildAnimationPalette(CExportOptions& options, CDbDatabase* document,
                                         CProgressIndicator* progress) {
  if (options.formatKind != kExportGIFAnimation) {
    options.paletteValid = 0;
    return;
  }
  if (options.paletteKind == 1 && options.paletteSize > 255) options.paletteSize = 255;
  if (!document || (options.paletteValid && options.paletteComputedFor == options.paletteKind))
    return;

  IPixelFeederServices& services = GetPixelFeederServices();
  uint32_t background = services.GetBackgroundColor(*document);
  if (services.GetCanvasColorFlag(*document)) background = 0xFFFFFF00;
  StFeederDocument binding(dynamic_cast<CPixelFeeder*>(mFeeder.get()), document);
  const int32_t states = std::max(GetNavigationServices().GetStateCount(document), 1);
  FloatRect bounds = FloatRect::EmptyBounds();
  services.GetElementGeometricBounds(*this, bounds);
  FloatRect canvas = bounds;
  services.GetCanvasRect(*document, canvas);
  const bool scaled = canvas.right - canvas.left != bounds.right - bounds.left ||
                      canvas.bottom - canvas.top != bounds.bottom - bounds.top;
  FloatRect canvasOut = canvas, boundsOut = bounds;
  RoundRectOutward(canvasOut);
  RoundRectOutward(boundsOut);
  const IntRect canvasPixels = FloatRectToIntRect(canvasOut);
  const IntRect boundsPixels = FloatRectToIntRect(boundsOut);
  const IntRect used = scaled ? boundsPixels : canvasPixels;
  // State s drawn over the background, at the image's size.
  const auto renderState = [&](int32_t s) {
    P<CDbImage> image = NewImageBuffer(canvasPixels, background);
    CRenderRequest request(canvasPixels, image.get(), nullptr, nullptr, nullptr, false, nullptr,
                           false, 255, false);
    services.DrawState(*document, request, s);
    return scaled ? ResizeForExport(*image, canvasPixels, boundsPixels) : image;
  };
  const IntRect work = GetWorkRect();
  const int64_t workPixels = int64_t{work.Height()} * work.Width();
  const auto resetCounts = [this] {
    for (size_t i = 0; i < mPalette.size(); ++i) {
      mPalette[i].pixelCount = 0;
      mPalette[i].originalIndex = static_cast<uint16_t>(i);
    }
  };
  const auto finish = [&options] {
    options.paletteValid = 1;
    options.paletteComputedFor = options.paletteKind;
  };

  const auto reductionPass = [&] {
    P<IPixelEnumerator> kept = mFeeder;
    struct StRestoreFeeder {
      CDb8BitImage& image;
      P<IPixelEnumerator> feeder;
      ~StRestoreFeeder() { image.mFeeder = feeder; }
    } restore{*this, kept};
    BuildPalette(options, progress);
    P<CPixelFeeder> stateFeeder = NewStatePixelFeeder(0);
    mFeeder = stateFeeder;
    resetCounts();
    ExtendProgress(progress, workPixels * 2 * states / 3);
    for (int32_t s = 0; s < states; ++s) {
      ShowStateMessage(progress, s + 1);
      stateFeeder->SetStateIndex(s);
      P<CPixelFeeder> feeder = stateFeeder;
      if (scaled) {
        P<CDbImage> resized = renderState(s);
        feeder = NewPixelFeeder(resized.get());
      }
      mFeeder = feeder;
      StFeederDocument bind(feeder.get(), document);
      MapPixels(options, progress);
    }
    mFeeder = kept;
    for (size_t i = 0; i < 256; ++i) mSnapTargets[i] = mPalette[i].color;
    ReducePalette(options.paletteSize);
    for (T8BitPaletteEntry& entry : mPalette) {
      const uint32_t color = entry.color;
      entry = T8BitPaletteEntry{};
      entry.color = color;
    }
    ApplyExportPaletteSettings(options);
    finish();
  };

  const auto quantisingLoop = [&](bool webSnap) {
    mTransparencyKind = options.transparencyKind;
    const int32_t n = options.paletteSize;
    ColorIndexCache cache;
    std::vector<int32_t> best(256, kNoBestDistance);
    const auto tryPrecision = [&](int32_t bits) {
      SetAdaptivePrecision(bits);
      BeginAdaptivePalette(n, options);
      for (int32_t s = 0; s < states; ++s) {
        ShowStateMessage(progress, s / 2 + 1);
        P<CDbImage> image = renderState(s);
        ScanColors(1, image.get(), used, webSnap, options.webSnapTolerance / 2, cache, best.data(),
                   progress);
      }
      return FinishAdaptivePalette(options);
    };
    QuantizeWithRetries(n, tryPrecision);
    for (T8BitPaletteEntry& entry : mPalette) {
      const uint32_t color = entry.color;
      entry = T8BitPaletteEntry{};
      entry.color = color;
    }
    UpdateHasher();
    ApplyExportPaletteSettings(options);
  };

  const auto cleanUp = [&] {
    options.paletteValid = 0;
    mStaleFlag = 1;
    mCount = 1;
    mPalette[0].color = 0x000000FF;
    mHasher = nullptr;
    ReleaseQuantizerBuffers();
  };

  try {
    if (options.paletteKind == 1) {
      finish();
      quantisingLoop(options.webSnapAdaptive != 0);
    } else if (options.paletteKind == 6) {
      resetCounts();
      mCount = 0;
      mExactColorCount = 0;
      mAdaptiveFlag = mGrayFlag = mExtendedFlag = mAlphaPaletteFlag = 0;
      mUniformLevels = 0;
      mHasher = nullptr;
      // The colours of every state together, locked colours included.
      std::vector<uint32_t> colors;
      for (int32_t k = 0; k < std::clamp<int32_t>(options.entryCount, 0, 256); ++k)
        if (options.colorRecords[static_cast<size_t>(k)].locked)
          InsertSorted(colors, options.colors[static_cast<size_t>(k)] | 0xFF);
      const bool matting = Alpha(mMatteColor) != 0;
      const int32_t usedWidth = static_cast<int32_t>(std::max<int64_t>(used.Width(), 0));
      std::vector<uint32_t> row(static_cast<size_t>(usedWidth));
      for (int32_t s = 0; s < states && colors.size() <= kMaxExactColors; ++s) {
        P<CDbImage> image = renderState(s);
        for (int32_t y = used.top; y < used.bottom && colors.size() <= kMaxExactColors; ++y) {
          image->GetPixelBuffer().GetPixelsFilled({used.left, y, used.right, y + 1}, row.data(),
                                                  usedWidth * 4, 0xFFFFFF00);
          for (uint32_t pixel : row) {
            if (matting && Alpha(pixel) != 0xFF) pixel = MixArgbColor(Alpha(pixel), pixel, mMatteColor, 0xFF);
            if (InsertSorted(colors, pixel) && colors.size() > kMaxExactColors) break;
          }
        }
      }
      if (colors.size() <= kMaxExactColors) {
        for (size_t i = 0; i < colors.size(); ++i) {
          mPalette[i] = T8BitPaletteEntry{};
          mPalette[i].color = colors[i];
        }
      }
      mExactColorCount = static_cast<int32_t>(std::min<size_t>(colors.size(), kMaxExactColors + 1));
      if (TakeExactPalette(&options)) {
        finish();
      } else {
        options.paletteSize = 256;
        finish();
        quantisingLoop(false);
      }
    } else if (!options.optimize) {
      BuildPalette(options, progress);
      options.entryCount = mCount;
      finish();
      if (options.paletteSize < mCount) reductionPass();
    } else if (options.paletteSize < mCount) {
      reductionPass();
    } else {
      resetCounts();
      BuildPalette(options, progress);
      ExtendProgress(progress, workPixels * 2 / 3);
      MapPixels(options, progress);
      int32_t unused = 0;
      for (int32_t k = 0; k < mCount; ++k) unused += mPalette[static_cast<size_t>(k)].pixelCount == 0;
      if (unused < 3 && unused < mCount / 10) {
        options.entryCount = mCount;
        finish();
      } else {
        reductionPass();
      }
    }
  } catch (const EOutOfMem& error) {
    cleanUp();
    ReportErrorWithStringId(error, kPaletteErrorContext);
  } catch (const EDiskFull& error) {
    cleanUp();
    ReportErrorWithStringId(error, kPaletteErrorContext);
  } catch (...) {
    cleanUp();
    throw;
  }
}
