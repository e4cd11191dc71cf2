#pragma once
// The image that indexed-colour export works on: the rendered pixels in full colour, plus a
// palette of up to 256 entries with per-colour settings, the transparency kind, the matte colour,
// the content and work rectangles, and the colour-to-index lookup used when converting pixels.

#include <array>
#include <cstddef>
#include <cstdint>

#include "base/FloatRect.h"
#include "base/IntRect.h"
#include "document/contours/PaletteMatching.h"
#include "document/images/CDbImage.h"
#include "document/pixels/IPixelEnumerator.h"
#include "document/pixels/ZQHasher.h"

class CDbDatabase;
class CExportOptions;
class CKpFile;
class CProgressIndicator;
class IKpInputStream;
class IReader;
class IWriter;

// Fills the options' colour list with a fixed palette (every kind but adaptive and exact, 8-bit
// depth only), computed on a one-pixel image.
void BuildOptionsPalette(CExportOptions& options);

// Transparency kinds (the export option's names: none, "index", "index alpha", "rgba").
enum : int32_t {
  kTransparencyNone = 0,
  kTransparencyIndex = 1,
  kTransparencyIndexAlpha = 2,
  kTransparencyRgba = 3,
};

struct T8BitPaletteEntry {
  uint32_t color = 0;
  // The per-colour record, copied to and from the export options as one block.
  uint32_t newColorValue = 0xFFFFFFFF;  // none
  int32_t pixelCount = 0;
  uint16_t indexWord = 0;
  uint8_t modified = 0;
  uint8_t locked = 0;
  uint8_t transparent = 0;
  uint8_t selected = 0;
  uint8_t notInPalette = 0;
  uint16_t originalIndex = 0;
};

// The colour table handed to codec plug-ins, in their native layout.
struct TPlugInColorSpec {
  uint16_t value;
  uint16_t red;
  uint16_t green;
  uint16_t blue;
};
struct TPlugInColorTable {
  uint8_t reserved[8];
  int16_t transparentIndex;
  int16_t transparencyFlag;
  int32_t entryCount;
  int32_t capacity;
  TPlugInColorSpec specs[256];
};
static_assert(offsetof(TPlugInColorTable, transparentIndex) == 8);
static_assert(offsetof(TPlugInColorTable, transparencyFlag) == 10);
static_assert(offsetof(TPlugInColorTable, entryCount) == 12);
static_assert(offsetof(TPlugInColorTable, capacity) == 16);
static_assert(offsetof(TPlugInColorTable, specs) == 20);
static_assert(sizeof(TPlugInColorSpec) == 8);

// Recent (colour, index) answers, overwritten round robin.
class ColorIndexCache {
 public:
  explicit ColorIndexCache(int32_t capacity = 8);
  // True on a hit; `index` is then the stored answer (which may be negative).
  bool Find(uint32_t color, int32_t& index) const;
  void Store(uint32_t color, int32_t index);
  // The ring itself, for the lookups that search it in their own way.
  TColorCache& GetRing() { return mCache; }

 private:
  TColorCache mCache;
};

class CDb8BitImage : public CDbImage {
 public:
  // Pixels over `size`, each `fill`; every palette record reset, the content rectangle empty and
  // the image stale until the builder renders it.
  CDb8BitImage(const IntRect& size, ArgbPixel fill);
  ~CDb8BitImage() override;

  // A buffer of the rectangle's size at the origin, transparent white, fed by `feeder`.
  static P<CDb8BitImage> NewDb8BitImage(const IntRect& rect, IPixelEnumerator* feeder);

  // --- rectangles
  FloatRect GetContentRect() const;
  void SetContentRect(const FloatRect* rect);
  void SetWorkRect(const FloatRect* rect);
  // The pixels palette scanning and colour replacement visit; always inside the buffer.
  IntRect GetWorkRect() const { return mWorkRect; }
  bool HasContentRect() const { return mContentFlag != 0; }

  // --- copy and compare
  // Takes the other image's pixels (row by row, over this buffer) and all its palette state; a
  // failed row copy marks this image stale instead of failing.
  void CopyFrom(const CDb8BitImage& other);
  bool CoversVisiblePixelsOf(const CDb8BitImage* other) const;

  // --- colour table
  int32_t GetColorTableSize() const;
  void FillPlugInColorTable(TPlugInColorTable& record);

  // --- size measurement
  // Works out the byte size of the exported file once (kept until the builder marks it unknown);
  // nothing while the image is stale or without writer, options or document. Animated GIFs are
  // written to a temporary file that is kept for reading back; writers that need a real file
  // use one of their own, deleted afterwards; others count into a stream. On failure the size is
  // 0; EOutOfMem and EDiskFull pass on, other errors are swallowed.
  void MeasureExportSize(const CExportOptions* options, CDbDatabase* document,
                         CProgressIndicator* progress);
  const CKpFile* GetTemporaryFile() const { return mTemporaryFile.get(); }

  // --- palette lookup
  int32_t MapColor(uint32_t color, ColorIndexCache& cache);
  // Nearest by red, green, blue and alpha; alpha below 9 gives entry 0 and notes that the image
  // holds transparent pixels.
  int32_t MapColorWithAlpha(uint32_t color, ColorIndexCache& cache);
  int32_t FindColorIndex(uint32_t color);
  int32_t FindColorIndexFast(uint32_t color);
  int32_t FindUnlockedColorIndex(uint32_t color);
  int32_t GetTransparentIndex() const;
  void UpdateHasher();

  // --- making and editing palettes
  // A cube of levels^3 colours (2..6 levels), white first, black last.
  void MakeUniformPalette(int32_t levels);
  // n grays (2..256) from white to black.
  void MakeGrayPalette(int32_t n);
  // Counts the distinct colours of the source's pixels over the work rectangle into the palette
  // entries, sorted by colour word; false as soon as there are more than 256. `rect` is the area
  // the source holds pixels for (a rendered band): rows and columns outside it are not read.
  // `progress` (or null) is stepped once and polled for a cancel request.
  bool CollectExactColors(CDbElement* source, const IntRect& rect, CProgressIndicator* progress);
  // Makes the collected colours the palette (255 of them when there are 256), brightest first,
  // and writes it into `options` (when given) as a valid exact palette; false, changing nothing,
  // when there were more than 256.
  bool TakeExactPalette(CExportOptions* options = nullptr);
  void SortPalette();
  void SetSortMode(int32_t mode);
  // Folds equal colours together and cuts the palette to n entries (256 for n <= 1), keeping
  // locked colours first and then the most used; true when entries were cut.
  bool ReducePalette(int32_t n);
  // An adaptive palette in steps: Begin opens the quantiser for n colours (feeding the options'
  // locked colours, each weighing as much as an average palette slot), ScanColors feeds the
  // source's pixels over `rect` (mode 1) or offers them as web-snap candidates (mode 0), and
  // Finish makes the palette, brightest first, with the locked colours in place, and marks the
  // options' palette valid. Only one such palette can be in the making at a time.
  void BeginAdaptivePalette(int32_t n, const CExportOptions& options);
  void ScanColors(int32_t mode, CDbElement* source, const IntRect& rect, bool snap,
                  int32_t tolerance, ColorIndexCache& cache, int32_t* best,
                  CProgressIndicator* progress);
  int32_t FinishAdaptivePalette(CExportOptions& options);
  // The quantiser precision (bits per channel, 1..8) the stepwise adaptive palette uses.
  static void SetAdaptivePrecision(int32_t bits);
  // Offers `color` as the web-snap target of the entry it maps to; best holds 256 distances.
  void NoteWebSnapCandidate(uint32_t color, ColorIndexCache& cache, int32_t* best);
  void SetSelectedColors(const uint8_t* flags, int32_t index);
  // Merges the per-colour settings of `options` (locked, transparent, selected, modified) into
  // a freshly made palette, then writes the palette and its records back into `options`.
  void ApplyExportPaletteSettings(CExportOptions& options);
  // For adaptive and exact palettes: moves the colours carrying user settings to the front of
  // the options' list and ends it with one opaque black entry.
  static void TrimExportPalette(CExportOptions& options);
  // Every work-rectangle pixel and palette entry equal to oldColors[k] becomes newColors[k].
  void ReplaceColors(const uint32_t* oldColors, const uint32_t* newColors, int32_t n);
  // Applies the new colour value of every modified entry to the palette and the pixels.
  void ApplyColorEdits();
  static uint32_t SnapToWeb(uint32_t color);

  // --- mapping the source pixels onto the palette
  // Every mode reads the feeder's rows over the content rectangle once, sets each pixel of the
  // work rectangle to the colour of the entry it maps to and counts that entry's pixels. A
  // failure marks the image stale and passes on; the rows written so far stay.
  //
  // Picks the mode for the options and records their dither kind as the one used.
  void MapPixels(const CExportOptions& options, CProgressIndicator* progress);
  void MapNearest(CProgressIndicator* progress);
  // Nearest, then (with `optimize`, on colour palettes, for a lossy amount no larger than the
  // preference "LZWSmoothingAmount") a pass that extends runs of the previous pixel where that
  // costs little more than the nearest colour, so that LZW finds longer strings.
  void MapNearestSmoothed(bool optimize, int32_t lossyAmount, CProgressIndicator* progress);
  // 2 x 2 ordered mixing of the nearest colour and the colours that cancel its error.
  void MapWithPattern(CProgressIndicator* progress);
  // Serpentine error diffusion at `percent` (10..100), with web snapping within `tolerance`.
  void MapWithDiffusion(bool webSnap, int32_t tolerance, int32_t percent,
                        CProgressIndicator* progress);
  // Error diffusion over red, green, blue and alpha for palettes with alpha levels; alpha 0 and
  // 255 stay exact. Without `dither` the errors are dropped.
  void MapWithAlphaDiffusion(bool dither, bool webSnap, int32_t tolerance, int32_t percent,
                             CProgressIndicator* progress);
  // Cuts the palette to the options' size and maps again when that is asked for, else sorts it.
  void ReduceAndRemap(CExportOptions& options, CProgressIndicator* progress);
  // Replaces mapped pixels by palette colours within `lossyAmount` of the source that continue
  // the current LZW string (pixel counts unchanged).
  void ApplyLossyCompression(int32_t lossyAmount, int32_t paletteSize,
                             CProgressIndicator* progress);

  // --- animated GIF palette
  // One palette over every state of the document for animated GIFs (other formats: only marks
  // the options' palette as to be rebuilt). Does nothing without a document or when the options'
  // palette is valid for the palette kind. Out of memory and disk full leave a one-entry black
  // palette, a stale image and an invalid options palette, and are reported; other failures do
  // the same and pass on.
  void BuildAnimationPalette(CExportOptions& options, CDbDatabase* document,
                             CProgressIndicator* progress);

  // --- export preview and optimising to a size
  // Makes the pixels look as the export with these options will: 8-bit formats get their palette
  // built, mapped, edited and reduced (and the lossy pass for GIF); true-colour formats take the
  // source pixels, opaque where the format has no alpha, and JPEG goes through a real encode and
  // decode when there is a document. The options are normalised on the way. With `rebuild` a
  // kept temporary file is dropped first and the export size is measured afterwards. A failure
  // leaves the image stale and transparent and passes on.
  void BuildExportPreview(CExportOptions& options, bool rebuild, CDbDatabase* document,
                          CProgressIndicator* progress);
  // Searches the settings whose export is as large as possible but no larger than `target`
  // bytes: JPEG quality and smoothing, or palette size and dither amount. Each search takes a
  // bounded number of steps. True with the options (and the preview) set to the best fitting
  // setting; false, with the options unchanged and the preview rebuilt for them, when no setting
  // fits or a size cannot be measured.
  bool OptimizeToSize(CExportOptions& options, int32_t target, CDbDatabase* document,
                      CProgressIndicator* progress);
  bool OptimizeJpegToSize(CExportOptions& options, int32_t target, CDbDatabase* document,
                          CProgressIndicator* progress);
  bool OptimizePaletteToSize(CExportOptions& options, int32_t target, CDbDatabase* document,
                             CProgressIndicator* progress);
  // Makes the selected palette colours transparent, or opaque when all of them already are.
  void ToggleSelectedTransparency(CExportOptions& options, CProgressIndicator* progress);
  // The eyedropper of the preview on entry `index`: with `add` it becomes transparent, with
  // `remove` opaque, with `toggle` the other way round, and with none of them it becomes the only
  // transparent colour.
  void SetColorTransparency(int32_t index, CExportOptions& options, bool toggle, bool add,
                            bool remove, CProgressIndicator* progress);

  // --- animation frames
  // Shrinks the content rectangle to what changed since `previous` (null: to the visible pixels)
  // and, with a previous frame, takes over near colours and makes pixels transparent where that
  // codes into fewer LZW codes. Frames of other sizes compare against transparent white outside
  // the previous frame.
  void OptimizeFrame(const CDb8BitImage* previous, int32_t tolerance, int32_t paletteSize,
                     bool differencing);
  // The LZW codes the work rectangle would take in coding 0 (plain), 1 (pixels matching the
  // previous frame made transparent, runs repaired) or 2 (transparency chosen while coding);
  // with `write` the pixels are changed accordingly.
  int32_t CountLzwCodes(const CDb8BitImage* previous, int32_t tolerance, int32_t paletteSize,
                        int32_t coding, bool write);

  // --- building palettes
  // The fixed system palettes: kind 4 (cube, colour ramps, black last) or 5, as 256 opaque
  // colours. EBadParam for another kind.
  static void FillSystemPalette(int32_t kind, uint32_t* colors);
  // An adaptive palette of n colours (2..256) for the pixels of the work rectangle, raising the
  // quantiser's precision while it finds too few colours. Locked colours get an entry each (of
  // their own when no entry is near), and entries move to web colours found in the image. A
  // web-snap tolerance t snaps colours within t / 2 of a web value; kWebSnapOff (web snapping
  // not asked for) still snaps those within 3. On failure the palette is one black entry, the
  // image is stale, and the error is passed on.
  static constexpr int32_t kWebSnapOff = -1;
  void BuildAdaptivePalette(int32_t n, const uint32_t* lockedColors, int32_t lockedCount,
                            int32_t webSnapTolerance);

  // An adaptive palette with alpha levels: v levels (1 gives "index alpha", 2 and more "rgba",
  // at most 15) over at most 245, 231 or 200 colours. For "rgba" the palette becomes transparent
  // white followed by the colours at the alpha levels the pixels use most, by ascending alpha.
  void BuildAlphaPalette(int32_t n, int32_t levels, const uint32_t* lockedColors,
                         int32_t lockedCount, int32_t webSnapTolerance);

  // Makes the palette the options ask for (by palette kind, or the options' own palette when it is
  // marked valid), then merges the options' per-colour settings and writes the result back.
  // Adaptive failures other than cancellation are reported and leave the image stale.
  void BuildPalette(CExportOptions& options, CProgressIndicator* progress);
  // The exact colours of the work rectangle (locked option colours first), brightest first;
  // false when there are more than 256 (the palette is then empty).
  bool BuildExactPalette(CExportOptions& options);
  // BuildPalette for the palette editor: edited colours take their new values and the options'
  // palette is marked to be rebuilt. Returns the colour count.
  int32_t RebuildPalette(CExportOptions& options);
  // Distinct, web-safe and transparent-white pixel counts of the whole buffer for the export
  // wizard; the distinct list stops growing at 4096 colours.
  void GatherColorStatistics();
  // Marks the image stale and fills the content area with transparent white.
  void ClearToTransparent(CDbElement& element);

  // --- palette state (the palette code of the builder reads and writes these directly)
  std::array<T8BitPaletteEntry, 256> mPalette{};
  std::array<uint32_t, 256> mSnapTargets{};
  uint32_t mMatteColor = 0xFFFFFF00;
  int16_t mCount = 0;
  int16_t mUniformLevels = 0;
  P<ZQHasher> mHasher;
  P<IPixelEnumerator> mFeeder;
  int32_t mExactColorCount = 0;
  int32_t mExportSize = 0;
  uint32_t mDitherKindUsed = 0;
  int32_t mTransparencyKind = kTransparencyNone;
  int16_t mAlphaLevels = 0;
  uint8_t mAdaptiveFlag = 0;
  uint8_t mGrayFlag = 0;
  uint8_t mExtendedFlag = 0;
  uint8_t mReducedFlag = 0;
  uint8_t mAlphaPaletteFlag = 0;
  uint8_t mRoundTripFlag = 0;
  uint8_t mSawTransparentFlag = 0;
  uint8_t mStaleFlag = 1;
  int32_t mSortMode = 0;
  P<IWriter> mWriter;

  // --- colour statistics (GatherColorStatistics)
  uint8_t mStatisticsValid = 0;
  uint8_t mTooManyColors = 0;
  int32_t mPixelsCounted = 0;
  int32_t mWebSafePixels = 0;
  int32_t mTransparentWhitePixels = 0;
  int32_t mDistinctColors = 0;

 private:
  void ResetPaletteRecords();
  int32_t FirstTransparentEntry() const;
  void BuildHasher();
  void DropTemporaryFile() noexcept;
  void BuildTrueColorPreview(CExportOptions& options, bool rebuild, CDbDatabase* document,
                             CProgressIndicator* progress);
  void BuildIndexedPreview(CExportOptions& options, bool rebuild, CDbDatabase* document,
                           CProgressIndicator* progress);
  void RoundTripJpeg(const CExportOptions& options, CDbDatabase* document,
                     CProgressIndicator* progress);
  // After palette colours changed transparency: settles the transparency kind and rebuilds the
  // preview where the pixels need it.
  void SettleTransparencyKind(CExportOptions& options, bool madeOpaque,
                              CProgressIndicator* progress);

  FloatRect mContentRect = FloatRect::EmptyBounds();
  uint8_t mContentFlag = 0;
  // Held in 32 bits: buffers wider or taller than 32767 pixels must not wrap.
  IntRect mWorkRect;
  P<CKpFile> mTemporaryFile;
  P<IKpInputStream> mReadBackStream;
  P<IReader> mReadBackReader;
};
