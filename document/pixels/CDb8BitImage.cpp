#include "document/pixels/CDb8BitImage.h"
#include "document/pixels/ColorWords_p.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "base/CKpFile.h"
#include "base/CKpStreams.h"
#include "base/CKpString.h"
#include "base/EVekErr.h"
#include "document/io/IReader.h"
#include "document/io/IWriter.h"
#include "base/CBogusStream.h"
#include "document/pixels/ExportSizeServices.h"
#include "document/pixels/JpegCoding.h"
#include "document/pixels/PixelFeederServices.h"
#include "document/services/CExportOptions.h"

namespace {

constexpr uint32_t kTransparentWhite = 0xFFFFFF00;
// Above any RGB distance, so the unlocked search always settles on an entry when one exists.
constexpr int32_t kNoUnlockedDistance = 0x0FFFFFFF;

using namespace color_words;


// Truncates like a float-to-int conversion, but saturates instead of overflowing.
int32_t TruncateEdge(float value) {
  if (std::isnan(value)) return 0;
  if (value >= 2147483520.0f) return std::numeric_limits<int32_t>::max();
  if (value <= -2147483520.0f) return std::numeric_limits<int32_t>::min();
  return static_cast<int32_t>(value);
}

}  // namespace

// --- ColorIndexCache

ColorIndexCache::ColorIndexCache(int32_t capacity) {
  mCache.pairs.resize(static_cast<size_t>(std::max(capacity, 1)));
}

bool ColorIndexCache::Find(uint32_t color, int32_t& index) const {
  for (int32_t i = 0; i < mCache.validCount; ++i) {
    if (mCache.pairs[static_cast<size_t>(i)].color == color) {
      index = mCache.pairs[static_cast<size_t>(i)].index;
      return true;
    }
  }
  return false;
}

void ColorIndexCache::Store(uint32_t color, int32_t index) {
  const int32_t capacity = static_cast<int32_t>(mCache.pairs.size());
  mCache.pairs[static_cast<size_t>(mCache.writePosition)] = {color, index};
  mCache.writePosition = (mCache.writePosition + 1) % capacity;
  mCache.validCount = std::min(mCache.validCount + 1, capacity);
}

// --- construction

CDb8BitImage::CDb8BitImage(const IntRect& size, ArgbPixel fill) : CDbImage(size, fill) {
  ResetPaletteRecords();
  mSnapTargets.fill(0xFFFFFFFF);
  mWorkRect = {0, 0, 0, 0};
}

CDb8BitImage::~CDb8BitImage() { DropTemporaryFile(); }

void CDb8BitImage::DropTemporaryFile() noexcept {
  mReadBackReader = nullptr;
  mReadBackStream = nullptr;
  if (mTemporaryFile) {
    try {
      CKpFile::DeleteIfExists(mTemporaryFile.get());
    } catch (...) {
      // A file that cannot be removed is left to the temporary folder's clean-up.
    }
    mTemporaryFile = nullptr;
  }
}

namespace {

// A new empty file in this user's private temporary folder, under a name no other caller gets,
// created exclusively so that nothing already there is ever written through.
P<CKpFile> NewScratchFile(IWriter& writer, const char16_t* suffix) {
  P<CKpFile> file = CKpFile::NewTempFile(nullptr, MakeString(suffix).get());
  file->CreateFile(writer.GetMacType(), writer.GetCreator());
  return file;
}

// Writes the image into the file; returns the bytes written.
uint32_t WriteToFile(IWriter& writer, CKpFile& file, CDb8BitImage* image, CDbDatabase* document,
                     const CExportOptions& options, CProgressIndicator* progress) {
  P<IKpOutputStream> stream = NewFileOutputStream(file.GetSpec(), writer.GetFormatId());
  writer.WriteForExport(image, document, options, stream.get(), progress, false);
  const uint32_t length = stream->GetLength();
  CloseFileOutputStream(stream.get());
  return length;
}

}  // namespace

void CDb8BitImage::MeasureExportSize(const CExportOptions* options, CDbDatabase* document,
                                     CProgressIndicator* progress) {
  if (mExportSize >= 0 || mStaleFlag) return;
  IExportSizeServices& services = GetExportSizeServices();
  P<IWriter> writer = mWriter;
  if (!writer && options) writer = services.GetWriterForExportOptions(*options);
  if (!writer && options && options->formatKind == kExportJPEG) {
    // No JPEG writer installed: the built-in coder gives the same kind of file.
    std::vector<uint8_t> bytes;
    try {
      EncodeJpeg(*this, mWorkRect, options->jpegQuality, options->jpegSmoothing, bytes);
      mExportSize = static_cast<int32_t>(bytes.size());
    } catch (const EOutOfMem&) {
      mExportSize = 0;
      throw;
    } catch (...) {
      mExportSize = 0;
    }
    return;
  }
  if (!writer || !options || !document) return;
  const bool animation = options->formatKind == kExportGIFAnimation;
  try {
    if (animation) {
      DropTemporaryFile();
      mTemporaryFile = NewScratchFile(*writer, u".gif");
      mExportSize = static_cast<int32_t>(
          WriteToFile(*writer, *mTemporaryFile, this, document, *options, progress));
      mReadBackStream = NewFileInputStream(mTemporaryFile->GetSpec(), writer->GetMacType(), 0);
      mReadBackReader = services.NewGifFrameReader(mReadBackStream.get());
    } else if (services.WritesThroughFile(*writer)) {
      P<CKpFile> file = NewScratchFile(*writer, u".tmp");
      try {
        mExportSize =
            static_cast<int32_t>(WriteToFile(*writer, *file, this, document, *options, progress));
      } catch (...) {
        CKpFile::DeleteIfExists(file.get());
        throw;
      }
      CKpFile::DeleteIfExists(file.get());
    } else {
      P<CBogusStream> stream = NewBogusStream();
      writer->WriteForExport(this, document, *options, stream.get(), progress, false);
      mExportSize = static_cast<int32_t>(stream->GetLength());
    }
    if (!animation) DropTemporaryFile();
  } catch (const EOutOfMem&) {
    mExportSize = 0;
    throw;
  } catch (const EDiskFull&) {
    mExportSize = 0;
    throw;
  } catch (...) {
    mExportSize = 0;
  }
}

P<CDb8BitImage> CDb8BitImage::NewDb8BitImage(const IntRect& rect, IPixelEnumerator* feeder) {
  const int64_t width = rect.Width();
  const int64_t height = rect.Height();
  if (width <= 0 || height <= 0 || width > std::numeric_limits<int32_t>::max() ||
      height > std::numeric_limits<int32_t>::max()) {
    throw EBadParam();
  }
  const IntRect origin{0, 0, static_cast<int32_t>(width), static_cast<int32_t>(height)};
  P<CDb8BitImage> image = MakeObject<CDb8BitImage>(origin, kTransparentWhite);
  image->mFeeder = P<IPixelEnumerator>(feeder);
  image->SetContentRect(nullptr);
  image->mRoundTripFlag = 1;
  return image;
}

void CDb8BitImage::ResetPaletteRecords() {
  for (T8BitPaletteEntry& entry : mPalette) {
    const uint32_t color = entry.color;
    entry = T8BitPaletteEntry{};
    entry.color = color;
  }
}

// --- rectangles

FloatRect CDb8BitImage::GetContentRect() const {
  if (mContentFlag) return mContentRect;
  return {0.0f, 0.0f, static_cast<float>(GetPixelBuffer().GetWidth()),
          static_cast<float>(GetPixelBuffer().GetHeight())};
}

void CDb8BitImage::SetContentRect(const FloatRect* rect) {
  const float width = static_cast<float>(GetPixelBuffer().GetWidth());
  const float height = static_cast<float>(GetPixelBuffer().GetHeight());
  if (!rect) {
    mContentFlag = 0;
    mContentRect = {0.0f, 0.0f, width, height};
  } else {
    FloatRect r = *rect;
    r.top = std::max(r.top, 0.0f);
    r.left = std::max(r.left, 0.0f);
    r.bottom = std::max(r.bottom, 0.0f);
    r.right = std::max(r.right, 0.0f);
    r.bottom = std::min(r.bottom, height);
    r.right = std::min(r.right, width);
    if (r.bottom < r.top) r.top = r.bottom - 1.0f;
    if (r.right < r.left) r.left = r.right - 1.0f;
    if (r.bottom == r.top) {
      if (r.bottom == height) {
        r.top = r.bottom - 1.0f;
      } else {
        r.bottom = r.top + 1.0f;
      }
    }
    if (r.right == r.left) {
      if (r.right == width) {
        r.left = r.right - 1.0f;
      } else {
        r.right = r.left + 1.0f;
      }
    }
    mContentRect = r;
    mContentFlag = 1;
  }
  SetWorkRect(&mContentRect);
}

void CDb8BitImage::SetWorkRect(const FloatRect* rect) {
  const int32_t width = GetPixelBuffer().GetWidth();
  const int32_t height = GetPixelBuffer().GetHeight();
  if (!rect) {
    mWorkRect = {0, 0, width, height};
    return;
  }
  IntRect r{TruncateEdge(rect->left), TruncateEdge(rect->top), TruncateEdge(rect->right),
            TruncateEdge(rect->bottom)};
  if (r.top < 0) r.top = 0;
  if (r.left < 0) r.left = 0;
  if (r.bottom > height) r.bottom = height;
  if (r.right > width) r.right = width;
  if (r.bottom < 0) r.bottom = 0;
  if (r.right < 0) r.right = 0;
  if (r.top > r.bottom) r.top = r.bottom;
  if (r.left > r.right) r.left = r.right;
  mWorkRect = r;
}

// --- copy and compare

void CDb8BitImage::CopyFrom(const CDb8BitImage& other) {
  const int32_t width = GetPixelBuffer().GetWidth();
  const int32_t height = GetPixelBuffer().GetHeight();
  try {
    std::vector<uint32_t> row(static_cast<size_t>(std::max(width, 0)));
    for (int32_t y = 0; y < height; ++y) {
      const IntRect line{0, y, width, y + 1};
      other.GetPixelBuffer().GetPixelsFilled(line, row.data(), width * 4, kTransparentWhite);
      GetPixelBuffer().SetPixels(line, row.data(), width * 4);
    }
    MarkPixelsChanged();
  } catch (const EVekErr&) {
    mStaleFlag = 1;
  }
  mPalette = other.mPalette;
  mSnapTargets = other.mSnapTargets;
  mMatteColor = other.mMatteColor;
  mCount = other.mCount;
  mUniformLevels = other.mUniformLevels;
  mHasher = other.mHasher;
  mContentRect = other.mContentRect;
  mFeeder = other.mFeeder;
  mExactColorCount = other.mExactColorCount;
  mExportSize = other.mExportSize;
  mWorkRect = other.mWorkRect;
  mDitherKindUsed = other.mDitherKindUsed;
  mTransparencyKind = other.mTransparencyKind;
  mAlphaLevels = other.mAlphaLevels;
  mAdaptiveFlag = other.mAdaptiveFlag;
  mGrayFlag = other.mGrayFlag;
  mExtendedFlag = other.mExtendedFlag;
  mReducedFlag = other.mReducedFlag;
  mAlphaPaletteFlag = other.mAlphaPaletteFlag;
  mContentFlag = other.mContentFlag;
  mRoundTripFlag = other.mRoundTripFlag;
  mWriter = other.mWriter;
  // The kept temporary file stays with the image that wrote it: it deletes the file when it goes,
  // and a copy sharing it would be left reading a removed file.
}

bool CDb8BitImage::CoversVisiblePixelsOf(const CDb8BitImage* other) const {
  if (!other) return false;
  const IntRect& work = mWorkRect;
  if (work.IsEmpty()) return true;
  const int32_t width = work.right - work.left;
  std::vector<uint32_t> mine(static_cast<size_t>(width));
  std::vector<uint32_t> theirs(static_cast<size_t>(width));
  for (int32_t y = work.top; y < work.bottom; ++y) {
    const IntRect row{work.left, y, work.right, y + 1};
    GetPixelBuffer().GetPixelsFilled(row, mine.data(), width * 4, kTransparentWhite);
    other->GetPixelBuffer().GetPixelsFilled(row, theirs.data(), width * 4, kTransparentWhite);
    for (int32_t x = 0; x < width; ++x) {
      if (Alpha(mine[static_cast<size_t>(x)]) != 0 && Alpha(theirs[static_cast<size_t>(x)]) == 0)
        return false;
    }
  }
  return true;
}

// --- colour table

int32_t CDb8BitImage::GetColorTableSize() const {
  return mCount + (mTransparencyKind == kTransparencyIndexAlpha ? 1 : 0);
}

void CDb8BitImage::FillPlugInColorTable(TPlugInColorTable& record) {
  const auto fillSpec = [&record](int32_t i, uint32_t color) {
    record.specs[i].red = static_cast<uint16_t>(Red(color) << 8);
    record.specs[i].green = static_cast<uint16_t>(Green(color) << 8);
    record.specs[i].blue = static_cast<uint16_t>(Blue(color) << 8);
  };
  const int32_t count = std::clamp<int32_t>(mCount, 0, 256);
  for (int32_t i = 0; i < count; ++i) fillSpec(i, mPalette[static_cast<size_t>(i)].color);
  record.entryCount = count;
  record.capacity = 256;
  if (mTransparencyKind == kTransparencyIndex || mTransparencyKind == kTransparencyIndexAlpha) {
    const int32_t index = GetTransparentIndex();
    record.transparentIndex = static_cast<int16_t>(index);
    record.transparencyFlag = 1;
    // The added transparent entry of "index alpha" sits one past the palette; a full palette
    // leaves it no slot in the table.
    if (index >= 0 && index < 256) {
      if (index >= record.entryCount) record.entryCount = index + 1;
      fillSpec(index, mTransparencyKind == kTransparencyIndexAlpha
                          ? mMatteColor
                          : mPalette[static_cast<size_t>(index)].color);
    }
  } else {
    record.transparentIndex = 0;
    record.transparencyFlag = 0;
  }
}

// --- palette lookup

int32_t CDb8BitImage::FirstTransparentEntry() const {
  for (int32_t i = 0; i < mCount; ++i)
    if (Alpha(mPalette[static_cast<size_t>(i)].color) == 0) return i;
  return -1;
}

int32_t CDb8BitImage::GetTransparentIndex() const {
  if (mTransparencyKind == kTransparencyIndexAlpha) return mCount;
  if (mHasher) return mHasher->GetTransparentIndex();
  if (mTransparencyKind == kTransparencyIndex) return FirstTransparentEntry();
  return -1;
}

void CDb8BitImage::BuildHasher() {
  TPaletteEntry entries[kMaxPaletteEntries];
  for (int32_t i = 0; i < mCount; ++i)
    entries[i] = {mPalette[static_cast<size_t>(i)].color, static_cast<uint16_t>(i)};
  mHasher = NewTHasher(mCount, entries);
}

void CDb8BitImage::UpdateHasher() {
  if (mHasher) {
    TPaletteEntry entries[kMaxPaletteEntries];
    for (int32_t i = 0; i < mCount; ++i)
      entries[i] = {mPalette[static_cast<size_t>(i)].color, static_cast<uint16_t>(i)};
    if (!mHasher->Matches(mCount, entries)) mHasher = nullptr;
  }
  if (!mHasher && mCount > 0) BuildHasher();
}

int32_t CDb8BitImage::MapColor(uint32_t color, ColorIndexCache& cache) {
  const int32_t count = mCount;
  if (mTransparencyKind == kTransparencyIndexAlpha && Alpha(color) <= 15) return count;
  if (Alpha(color) == 0) {
    mSawTransparentFlag = 1;
    if (mTransparencyKind != kTransparencyNone) {
      const int32_t transparent = GetTransparentIndex();
      if (transparent >= 0) return transparent;
    }
  }
  if (mGrayFlag) {
    const uint32_t luminance = static_cast<uint32_t>(Luminance709(color));
    if (mExtendedFlag) {
      color = luminance << 8 | luminance << 16 | luminance << 24 | 0xFF;
    } else {
      int32_t index = count - (static_cast<int32_t>(luminance) * (count - 1) + 128) / 255 - 1;
      if (index < 0 || index >= count) index = count - 1;
      if (!mReducedFlag) return index;
    }
  }
  const int32_t n = mUniformLevels;
  if (n > 0 && !mExtendedFlag && !mReducedFlag) {
    const int32_t c = n - 1;
    const int32_t r = (c * Red(color) + 128) / 255;
    const int32_t g = (c * Green(color) + 128) / 255;
    const int32_t b = (c * Blue(color) + 128) / 255;
    return (n * n * n - 1) - (r * n * n + g * n + b);
  }
  int32_t cached = -1;
  if (cache.Find(color, cached) && cached >= 0) return cached;
  if (count <= 0) throw EInternalError();  // a palette is made before colours are mapped
  if (!mHasher) BuildHasher();
  const int32_t index = mHasher->Nearest(static_cast<uint32_t>(Red(color)),
                                         static_cast<uint32_t>(Green(color)),
                                         static_cast<uint32_t>(Blue(color)));
  cache.Store(color, index);
  return index;
}

int32_t CDb8BitImage::FindColorIndex(uint32_t color) {
  if (mCount <= 0) return -1;
  for (int32_t i = 0; i < mCount; ++i)
    if (mPalette[static_cast<size_t>(i)].color == color) return i;
  ColorIndexCache cache;
  return MapColor(color, cache);
}

int32_t CDb8BitImage::FindColorIndexFast(uint32_t color) {
  if (mCount <= 0) return -1;
  if (Alpha(color) != 0) {
    if (mHasher) {
      const int32_t found = mHasher->FindExact(color);
      if (found >= 0) return found;
    }
  } else if (mTransparencyKind == kTransparencyIndexAlpha) {
    return mCount;
  } else if (mHasher) {
    const int32_t transparent = mHasher->GetTransparentIndex();
    if (transparent >= 0) return transparent;
    const int32_t found = mHasher->FindExact(color);
    if (found >= 0) return found;
  } else if (mTransparencyKind == kTransparencyIndex) {
    const int32_t transparent = FirstTransparentEntry();
    if (transparent >= 0) return transparent;
  }
  for (int32_t i = 0; i < mCount; ++i)
    if (mPalette[static_cast<size_t>(i)].color == color) return i;
  ColorIndexCache cache;
  return MapColor(color, cache);
}

int32_t CDb8BitImage::FindUnlockedColorIndex(uint32_t color) {
  if (mCount <= 0) return -1;
  const auto unlocked = [this](int32_t i) {
    return i >= 0 && i < mCount && !mPalette[static_cast<size_t>(i)].locked;
  };
  if (Alpha(color) != 0) {
    if (mHasher) {
      const int32_t found = mHasher->FindExact(color);
      if (unlocked(found)) return found;
    }
  } else if (mTransparencyKind == kTransparencyIndexAlpha) {
    return mCount;
  } else if (mHasher) {
    const int32_t transparent = mHasher->GetTransparentIndex();
    if (unlocked(transparent)) return transparent;
    const int32_t found = mHasher->FindExact(color);
    if (unlocked(found)) return found;
  } else if (mTransparencyKind == kTransparencyIndex) {
    for (int32_t i = 0; i < mCount; ++i)
      if (unlocked(i) && Alpha(mPalette[static_cast<size_t>(i)].color) == 0) return i;
  }
  for (int32_t i = 0; i < mCount; ++i)
    if (unlocked(i) && mPalette[static_cast<size_t>(i)].color == color) return i;
  int32_t best = kNoUnlockedDistance;
  int32_t found = 0;
  for (int32_t i = 0; i < mCount; ++i) {
    if (!unlocked(i)) continue;
    const int32_t d = RgbDistance(color, mPalette[static_cast<size_t>(i)].color);
    if (d == 0) return i;
    if (d < best) {
      best = d;
      found = i;
    }
  }
  return found;
}

void CDb8BitImage::ClearToTransparent(CDbElement& element) {
  mStaleFlag = 1;
  FloatRect bounds;
  GetPixelFeederServices().GetElementGeometricBounds(element, bounds);
  FloatRect area = mContentRect;
  area.left += bounds.left;
  area.right += bounds.left;
  area.top += bounds.top;
  area.bottom += bounds.top;
  FillPixels(FloatRectToIntRect(area), 0xFFFFFF00, 1, nullptr);
}
