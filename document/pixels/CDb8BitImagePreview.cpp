// The export preview of an 8-bit image, the searches for the settings that fit a file size, and
// the preview's transparency edits of palette colours.

#include <algorithm>
#include <vector>

#include "base/CKpFile.h"
#include "base/CKpStreams.h"
#include "base/CKpString.h"
#include "base/EVekErr.h"
#include "document/io/IWriter.h"
#include "document/pixels/CDb8BitImage.h"
#include "document/pixels/ColorWords_p.h"
#include "document/pixels/CPixelFeeder.h"
#include "document/pixels/Compositing.h"
#include "document/pixels/ExportSizeServices.h"
#include "document/pixels/JpegCoding.h"
#include "document/pixels/PixelFeederServices.h"
#include "document/services/CExportOptions.h"
#include "document/services/CProgressIndicator.h"

namespace {

constexpr uint32_t kNoPixel = 0xFFFFFF00;
// Each search halves its range; these bound the steps whatever the ranges turn out to be.
constexpr int32_t kMaxSearchSteps = 16;
constexpr uint32_t kJpegFileType = 0x4A504547;  // 'JPEG'

using namespace color_words;

void StepProgress(CProgressIndicator* progress, int32_t amount) {
  if (!progress) return;
  progress->CheckCancel();
  progress->SetValue(progress->GetValue() + amount);
}

// Deletes the file when the scope ends, whatever ended it.
class StDeleteFile {
 public:
  explicit StDeleteFile(const CKpFile* file) : file(file) {}
  ~StDeleteFile() {
    try {
      CKpFile::DeleteIfExists(file);
    } catch (...) {
      // Left to the private temporary folder's clean-up.
    }
  }
  StDeleteFile(const StDeleteFile&) = delete;
  StDeleteFile& operator=(const StDeleteFile&) = delete;

 private:
  const CKpFile* file;
};

std::vector<uint8_t> ReadWholeStream(IKpInputStream& stream) {
  std::vector<uint8_t> bytes;
  uint8_t chunk[65536];
  for (;;) {
    const uint32_t n = stream.Read(chunk, sizeof chunk);
    if (n == 0) break;
    bytes.insert(bytes.end(), chunk, chunk + std::min<uint32_t>(n, sizeof chunk));
  }
  return bytes;
}

void NormaliseOptions(CExportOptions& o) {
  const bool pngAdaptive = o.formatKind == kExportPNG && o.paletteKind == 1;
  if (o.transparencyKind == kTransparencyRgba && !pngAdaptive) o.transparencyKind = kTransparencyIndexAlpha;
  else if (o.transparencyKind == kTransparencyIndexAlpha && pngAdaptive) o.transparencyKind = kTransparencyRgba;
  if (o.formatKind == kExportJPEG) o.bitDepth = 1;
  if (o.diffusionAmount == 0) o.ditherKind = 0;
  if (o.paletteKind == 0 && o.entryCount <= 1) {
    o.paletteKind = 1;
    o.paletteSize = 128;
  }
}

}  // namespace

void CDb8BitImage::BuildExportPreview(CExportOptions& options, bool rebuild, CDbDatabase* document,
                                      CProgressIndicator* progress) {
  StFeederDocument binding(dynamic_cast<CPixelFeeder*>(mFeeder.get()), document);
  mSawTransparentFlag = 0;
  if (mTemporaryFile && (rebuild || !options.paletteValid)) DropTemporaryFile();
  NormaliseOptions(options);
  mExportSize = -1;
  mSortMode = options.sortMode;
  if (options.bitDepth != 0)
    BuildTrueColorPreview(options, rebuild, document, progress);
  else
    BuildIndexedPreview(options, rebuild, document, progress);
}

void CDb8BitImage::BuildTrueColorPreview(CExportOptions& options, bool rebuild,
                                         CDbDatabase* document, CProgressIndicator* progress) {
  const bool matting = Alpha(mMatteColor) != 0;
  if (mFeeder) {
    try {
      bool opaque = options.bitDepth == 1;
      if (options.bitDepth == 2 && document) {
        IPixelFeederServices& services = GetPixelFeederServices();
        // A canvas colour the document carries for export, when opaque, leaves nothing to see
        // through.
        opaque = services.GetCanvasColorFlag(*document) &&
                 Alpha(services.GetCanvasColor(*document)) == 0xFF;
      }
      options.entryCount = 0;
      // The document feeder serves the rows bottom up; any other source only top down.
      auto* feeder = dynamic_cast<CPixelFeeder*>(mFeeder.get());
      if (feeder)
        feeder->BeginBottomUp(GetContentRect());
      else
        mFeeder->Rewind();
      const IntRect work = GetWorkRect();
      const int32_t width = std::max(work.right - work.left, 0);
      std::vector<uint32_t> row(static_cast<size_t>(std::max(width, mFeeder->GetRowLength())) + 1);
      const int32_t step = options.formatKind == kExportJPEG ? width / 3 : width / 2;
      for (int32_t i = 0; i < work.Height(); ++i) {
        const int32_t y = feeder ? work.bottom - 1 - i : work.top + i;
        StepProgress(progress, step);
        if (mFeeder->NextRow(row.data(), nullptr) < width) throw EInternalError();
        if (opaque) {
          for (int32_t x = 0; x < width; ++x) {
            uint32_t& p = row[static_cast<size_t>(x)];
            p = matting ? MixArgbColor(Alpha(p), p, mMatteColor, 0xFF) : (p | 0xFF);
          }
        }
        GetPixelBuffer().SetPixels({work.left, y, work.right, y + 1}, row.data(), width * 4);
      }
      MarkPixelsChanged();
    } catch (...) {
      mStaleFlag = 1;
      MarkPixelsChanged();
      throw;
    }
  }
  mCount = 0;
  if (options.formatKind == kExportJPEG) {
    try {
      if (document && mRoundTripFlag) RoundTripJpeg(options, document, progress);
    } catch (...) {
      ClearToTransparent(*this);
      throw;
    }
    mStaleFlag = 0;
    return;
  }
  mStaleFlag = 0;
  if (rebuild) MeasureExportSize(&options, document, progress);
}

void CDb8BitImage::RoundTripJpeg(const CExportOptions& options, CDbDatabase* document,
                                 CProgressIndicator* progress) {
  P<IWriter> writer = GetExportSizeServices().GetWriterForExportOptions(options);
  // A file of our own in the private temporary folder, created exclusively: nothing another
  // process placed there is written through or read back.
  P<CKpFile> file = CKpFile::NewTempFile(nullptr, MakeString(u".jpg").get());
  file->CreateFile(writer ? writer->GetMacType() : kJpegFileType, writer ? writer->GetCreator() : 0);
  StDeleteFile deleteAfterwards(file.get());
  {
    P<IKpOutputStream> stream =
        NewFileOutputStream(file->GetSpec(), writer ? writer->GetFormatId() : 0);
    if (writer) {
      writer->WriteForExport(this, document, options, stream.get(), progress, true);
    } else {
      std::vector<uint8_t> bytes;
      EncodeJpeg(*this, GetWorkRect(), options.jpegQuality, options.jpegSmoothing, bytes);
      if (stream->Write(bytes.data(), static_cast<uint32_t>(bytes.size())) != bytes.size())
        throw EInternalError();
    }
    mExportSize = static_cast<int32_t>(stream->GetLength());
    CloseFileOutputStream(stream.get());
  }
  P<IKpInputStream> input = NewFileInputStream(file->GetSpec(), kJpegFileType, 0);
  const std::vector<uint8_t> bytes = ReadWholeStream(*input);
  input = nullptr;
  if (!HasContentRect()) {
    const IntRect whole{0, 0, GetPixelBuffer().GetWidth(), GetPixelBuffer().GetHeight()};
    ResetPixels(whole, kNoPixel);
  }
  const IntRect work = GetWorkRect();
  DecodeJpeg(bytes.data(), bytes.size(), *this, work.left, work.top);
}

void CDb8BitImage::BuildIndexedPreview(CExportOptions& options, bool rebuild,
                                       CDbDatabase* document, CProgressIndicator* progress) {
  const auto resetCounts = [this] {
    for (size_t i = 0; i < mPalette.size(); ++i) {
      mPalette[i].pixelCount = 0;
      mPalette[i].originalIndex = static_cast<uint16_t>(i);
    }
  };
  try {
    resetCounts();
    BuildPalette(options, progress);
    resetCounts();
    MapPixels(options, progress);
    for (size_t i = 0; i < 256; ++i) {
      mSnapTargets[i] = mPalette[i].color;
      options.colorRecords[i].pixelCount = mPalette[i].pixelCount;
    }
    ApplyColorEdits();
    ReduceAndRemap(options, progress);
    for (TExportColorRecord& record : options.colorRecords) record.notInPalette = 1;
    for (int32_t k = 0; k < std::clamp<int32_t>(mCount, 0, 256); ++k) {
      const uint16_t original = mPalette[static_cast<size_t>(k)].originalIndex;
      if (original < 256) options.colorRecords[original].notInPalette = 0;
    }
    if (options.formatKind == kExportGIF && options.lossyAmount > 0)
      ApplyLossyCompression(options.lossyAmount, mCount, nullptr);
    UpdateHasher();
    mStaleFlag = 0;
    if (rebuild) MeasureExportSize(&options, document, progress);
  } catch (...) {
    mStaleFlag = 1;
    ClearToTransparent(*this);
    throw;
  }
}

bool CDb8BitImage::OptimizeToSize(CExportOptions& options, int32_t target, CDbDatabase* document,
                                  CProgressIndicator* progress) {
  if (mExportSize <= 0) {
    BuildAnimationPalette(options, document, progress);
    BuildExportPreview(options, true, document, progress);
    if (mExportSize <= 0) return false;
  }
  if (options.bitDepth != 0)
    return options.formatKind == kExportJPEG &&
           OptimizeJpegToSize(options, target, document, progress);
  return OptimizePaletteToSize(options, target, document, progress);
}

bool CDb8BitImage::OptimizeJpegToSize(CExportOptions& options, int32_t target,
                                      CDbDatabase* document, CProgressIndicator* progress) {
  const int32_t start = mExportSize;
  if (start == target) return true;
  if (options.formatKind != kExportJPEG) return false;
  const int32_t quality = options.jpegQuality;
  const int32_t smoothing = options.jpegSmoothing;
  int32_t lo = start < target ? quality : 2;
  int32_t hi = start < target ? 100 : quality;
  int32_t smoothLo = start < target ? 0 : smoothing;
  int32_t smoothHi = start < target ? smoothing : smoothing + 4;

  CExportOptions trial(options);
  // The first pass only renders the source pixels; measuring encodes them at each setting.
  mRoundTripFlag = 0;
  try {
    BuildExportPreview(trial, true, document, progress);
  } catch (...) {
    mRoundTripFlag = 1;
    throw;
  }
  mRoundTripFlag = 1;

  // The best setting seen that fits, the one the search ends on.
  bool fits = start > 0 && start <= target;
  int32_t bestQuality = quality, bestSmoothing = smoothing;
  for (int32_t step = 0; lo < hi && step < kMaxSearchSteps; ++step) {
    const int32_t m = (lo + hi) / 2;
    const int32_t s = (smoothLo + smoothHi) / 2;
    trial.jpegQuality = static_cast<int16_t>(m);
    trial.jpegSmoothing = static_cast<int16_t>(s);
    mExportSize = -1;
    MeasureExportSize(&trial, document, progress);
    if (mExportSize <= 0) {
      BuildExportPreview(options, true, document, progress);
      return false;
    }
    if (mExportSize <= target && (!fits || m > bestQuality || (m == bestQuality && s < bestSmoothing))) {
      fits = true;
      bestQuality = m;
      bestSmoothing = s;
    }
    if (lo == m) break;
    if (mExportSize > target) {
      hi = m;
      smoothLo = s;
    } else {
      lo = m;
      smoothHi = s;
    }
  }
  if (!fits) {
    BuildExportPreview(options, true, document, progress);
    return false;
  }
  trial.jpegQuality = static_cast<int16_t>(bestQuality);
  trial.jpegSmoothing = static_cast<int16_t>(bestSmoothing);
  BuildExportPreview(trial, true, document, progress);
  options = trial;
  return true;
}

bool CDb8BitImage::OptimizePaletteToSize(CExportOptions& options, int32_t target,
                                         CDbDatabase* document, CProgressIndicator* progress) {
  const int32_t start = mExportSize;
  if (start == target) return true;
  if (options.bitDepth != 0) return false;
  const int32_t n = mCount + (mTransparencyKind == kTransparencyIndexAlpha ? 1 : 0);
  const int32_t d = options.diffusionAmount;
  const bool diffusing = options.ditherKind == 1;
  int32_t lo, hi, percentLo = d, percentHi = d;
  if (start < target) {
    lo = n;
    hi = 256;
    if (diffusing) percentHi = d >= 56 ? 100 : d + 45;
  } else {
    lo = 2;
    hi = std::max(n, 2);
    if (diffusing) {
      percentLo = d < 80 ? 30 : d - 50;
      if (d < percentLo) percentLo = d;
    }
  }

  CExportOptions trial(options);
  if (trial.paletteKind == 6) trial.paletteKind = 1;
  if (trial.paletteKind == 2 && trial.paletteSize > 125) trial.paletteKind = 7;

  bool fits = start > 0 && start <= target;
  int32_t bestColors = -1, bestPercent = d;
  int32_t lastColors = -1, lastPercent = d;
  for (int32_t step = 0; lo < hi && step < kMaxSearchSteps; ++step) {
    int32_t m = (lo + hi) / 2;
    const int32_t percent = (percentLo + percentHi) / 2;
    trial.paletteSize = static_cast<int16_t>(m);
    if (diffusing) trial.diffusionAmount = static_cast<int16_t>(percent);
    trial.paletteValid = 0;
    BuildAnimationPalette(trial, document, progress);
    BuildExportPreview(trial, true, document, progress);
    if (mExportSize <= 0) {
      BuildExportPreview(options, true, document, progress);
      return false;
    }
    lastColors = m;
    lastPercent = percent;
    if (mExportSize <= target && (!fits || bestColors < 0 || m > bestColors)) {
      fits = true;
      bestColors = m;
      bestPercent = percent;
    }
    // A palette that came out smaller than asked: more colours would change nothing.
    if (mCount < m) m = hi = mCount;
    if (lo >= m) break;
    if (mExportSize > target) {
      hi = m;
      percentHi = percent;
    } else {
      lo = m;
      percentLo = percent;
    }
  }
  if (!fits) {
    options.paletteValid = 0;
    BuildAnimationPalette(options, document, progress);
    BuildExportPreview(options, true, document, progress);
    return false;
  }
  if (bestColors < 0) {
    // The starting setting fits and no setting tried did: the preview goes back to it.
    if (lastColors >= 0) {
      options.paletteValid = 0;
      BuildAnimationPalette(options, document, progress);
      BuildExportPreview(options, true, document, progress);
    }
    return true;
  }
  if (bestColors != lastColors || bestPercent != lastPercent) {
    trial.paletteSize = static_cast<int16_t>(bestColors);
    if (diffusing) trial.diffusionAmount = static_cast<int16_t>(bestPercent);
    trial.paletteValid = 0;
    BuildAnimationPalette(trial, document, progress);
    BuildExportPreview(trial, true, document, progress);
  }
  options = trial;
  return true;
}

void CDb8BitImage::ToggleSelectedTransparency(CExportOptions& options,
                                              CProgressIndicator* progress) {
  const int32_t count = std::clamp<int32_t>(mCount, 0, 256);
  bool any = false, make = false;
  for (int32_t k = 0; k < count; ++k) {
    const T8BitPaletteEntry& e = mPalette[static_cast<size_t>(k)];
    if (!e.selected) continue;
    any = true;
    if (!e.transparent) make = true;
  }
  if (!any) return;
  if (mTransparencyKind == kTransparencyNone || mTransparencyKind == kTransparencyRgba) {
    options.transparencyKind = mTransparencyKind = kTransparencyIndex;
    for (int32_t k = 0; k < count; ++k) {
      const T8BitPaletteEntry& e = mPalette[static_cast<size_t>(k)];
      if (e.selected && e.originalIndex < 256) options.colorRecords[e.originalIndex].transparent = 1;
    }
    if (mSawTransparentFlag) {
      BuildExportPreview(options, false, nullptr, progress);
      for (int32_t k = 0; k < std::clamp<int32_t>(mCount, 0, 256); ++k) {
        T8BitPaletteEntry& e = mPalette[static_cast<size_t>(k)];
        if (e.transparent) e.selected = 1;
      }
      return;
    }
  }
  std::vector<uint32_t> from, to;
  bool madeOpaque = false;
  for (int32_t k = 0; k < count; ++k) {
    T8BitPaletteEntry& e = mPalette[static_cast<size_t>(k)];
    if (!e.selected) continue;
    e.transparent = make ? 1 : 0;
    if ((Alpha(e.color) == 0) == make) continue;
    if (e.originalIndex < 256) options.colorRecords[e.originalIndex].transparent = make ? 1 : 0;
    const uint32_t changed = make ? (e.color & 0xFFFFFF00) : (e.color | 0xFF);
    madeOpaque |= !make;
    from.push_back(e.color);
    to.push_back(changed);
  }
  if (!from.empty()) ReplaceColors(from.data(), to.data(), static_cast<int32_t>(from.size()));
  SettleTransparencyKind(options, madeOpaque, progress);
}

void CDb8BitImage::SetColorTransparency(int32_t index, CExportOptions& options, bool toggle,
                                        bool add, bool remove, CProgressIndicator* progress) {
  enum class Mode { kAdd, kRemove, kToggle, kReplace };
  const Mode mode = add ? Mode::kAdd : remove ? Mode::kRemove : toggle ? Mode::kToggle : Mode::kReplace;
  const int32_t count = std::clamp<int32_t>(mCount, 0, 256);
  if (index < 0 || index >= count) return;
  if (mTransparencyKind == kTransparencyNone && mode == Mode::kRemove) return;
  if (mTransparencyKind == kTransparencyNone || mTransparencyKind == kTransparencyRgba) {
    options.transparencyKind = mTransparencyKind = kTransparencyIndex;
    for (TExportColorRecord& record : options.colorRecords) record.transparent = 0;
    const uint16_t original = mPalette[static_cast<size_t>(index)].originalIndex;
    if (original < 256) options.colorRecords[original].transparent = 1;
    if (mSawTransparentFlag) {
      BuildExportPreview(options, false, nullptr, progress);
      return;
    }
  }

  std::vector<uint32_t> from, to;
  bool madeOpaque = false;
  const auto setTransparent = [&](int32_t k, bool on) {
    T8BitPaletteEntry& e = mPalette[static_cast<size_t>(k)];
    const uint32_t changed = on ? (e.color & 0xFFFFFF00) : (e.color | 0xFF);
    e.transparent = on ? 1 : 0;
    if (e.originalIndex < 256) options.colorRecords[e.originalIndex].transparent = on ? 1 : 0;
    if (changed == e.color) return;
    madeOpaque |= !on;
    from.push_back(e.color);
    to.push_back(changed);
  };
  const uint32_t color = mPalette[static_cast<size_t>(index)].color;
  switch (mode) {
    case Mode::kToggle:
      setTransparent(index, Alpha(color) >= 128);
      break;
    case Mode::kAdd:
      if (color == 0) return;
      setTransparent(index, true);
      break;
    case Mode::kRemove:
      if (Alpha(color) > 128) return;
      setTransparent(index, false);
      break;
    case Mode::kReplace:
      for (TExportColorRecord& record : options.colorRecords) record.transparent = 0;
      for (int32_t k = 0; k < count; ++k)
        if (k != index && Alpha(mPalette[static_cast<size_t>(k)].color) == 0) setTransparent(k, false);
      setTransparent(index, true);
      break;
  }
  if (!from.empty()) ReplaceColors(from.data(), to.data(), static_cast<int32_t>(from.size()));
  SettleTransparencyKind(options, madeOpaque, progress);
}

void CDb8BitImage::SettleTransparencyKind(CExportOptions& options, bool madeOpaque,
                                          CProgressIndicator* progress) {
  bool anyClear = false;
  for (int32_t k = 0; k < std::clamp<int32_t>(mCount, 0, 256); ++k)
    anyClear |= Alpha(mPalette[static_cast<size_t>(k)].color) == 0;
  if (!anyClear && mTransparencyKind != kTransparencyIndexAlpha) {
    mTransparencyKind = kTransparencyNone;
    if (options.transparencyKind != kTransparencyNone) {
      options.transparencyKind = kTransparencyNone;
      if (mSawTransparentFlag) BuildExportPreview(options, false, nullptr, progress);
    }
    return;
  }
  options.transparencyKind = mTransparencyKind;
  if (madeOpaque && mSawTransparentFlag) BuildExportPreview(options, false, nullptr, progress);
}
