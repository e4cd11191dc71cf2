#pragma once
// CExportOptions: how one image is exported: its format, colour depth, palette, dither,
// transparency and JPEG settings, and the name the option set goes by. A plain value record that
// the export dialogs, the wizard, the document and the scripts copy freely.
//
// Values of the enumerations:
//   formatKind        0 GIF, 1 JPEG, 2 PNG, 3 custom (the writer named by creator and macType),
//                     4 GIF animation
//   bitDepth          0 indexed, 1 24 bit, 2 32 bit
//   paletteKind       0 custom, 1 adaptive, 2 grid, 3 monochrome, 4 Macintosh, 5 Windows,
//                     6 exact, 7 Web 216
//   ditherKind        0 none, 1 diffusion, 2 "2 by 2"
//   transparencyKind  0 none, 1 index, 2 index alpha, 3 rgba

#include <array>
#include <cstdint>
#include <map>
#include <vector>

#include "base/CKpObject.h"
#include "libs/widetext/WideChar.h"

enum ExportFormatKind : int32_t {
  kExportGIF = 0,
  kExportJPEG = 1,
  kExportPNG = 2,
  kExportCustom = 3,
  kExportGIFAnimation = 4,
};

// The user's settings for one palette colour, kept across palette rebuilds.
struct TExportColorRecord {
  uint32_t newColorValue = 0xFFFFFFFF;  // none
  int32_t pixelCount = 0;
  uint16_t indexWord = 0;
  uint8_t modified = 0;
  uint8_t locked = 0;
  uint8_t transparent = 0;
  uint8_t selected = 0;
  uint8_t notInPalette = 0;
};

// One frame of an animation export: the frame object, shared by every copy of the options, and
// its settings.
struct TExportFrameEntry {
  P<CKpObject> frame;
  int32_t words[2] = {0, 0};
  uint8_t bytes[2] = {0, 0};
};

class CExportOptions {
 public:
  CExportOptions() = default;
  // A complete copy, member by member in the order below: the frame vector gets as many entries
  // as the source's, each copied with its frame object shared (retained); then the frame map and
  // the trailing table. When copying the map fails, the frame vector already made is destroyed
  // (its references released) before the failure passes on.
  CExportOptions(const CExportOptions&) = default;
  CExportOptions& operator=(const CExportOptions&) = default;

  // Whether the two agree in every setting a writer reads apart from the palette itself (its
  // colours and entry records) and the frames.
  bool SameImageSettings(const CExportOptions& o) const {
    return formatKind == o.formatKind && creator == o.creator && macType == o.macType &&
           bitDepth == o.bitDepth && paletteKind == o.paletteKind && paletteSize == o.paletteSize &&
           colorLevels == o.colorLevels && ditherKind == o.ditherKind &&
           diffusionAmount == o.diffusionAmount && transparencyKind == o.transparencyKind &&
           entryCount == o.entryCount && webSnapTolerance == o.webSnapTolerance &&
           lossyAmount == o.lossyAmount && jpegQuality == o.jpegQuality &&
           jpegSmoothing == o.jpegSmoothing && progressive == o.progressive && optimize == o.optimize &&
           webSnapAdaptive == o.webSnapAdaptive && sortMode == o.sortMode;
  }

  int32_t formatKind = kExportGIF;
  uint32_t creator = 0;  // four-character codes, meaningful for kExportCustom
  uint32_t macType = 0;
  int32_t bitDepth = 0;
  int32_t paletteKind = 1;
  int16_t paletteSize = 128;
  int16_t colorLevels = 0;
  int32_t ditherKind = 0;
  int16_t diffusionAmount = 0;  // percent
  int32_t transparencyKind = 0;
  std::array<TExportColorRecord, 256> colorRecords{};
  std::array<uint32_t, 256> colors{};  // the palette last computed or edited, alpha low byte
  int16_t entryCount = 0;
  int16_t webSnapTolerance = 0;
  int16_t lossyAmount = 0;
  int16_t jpegQuality = 80;
  int16_t jpegSmoothing = 0;
  uint8_t progressive = 0;
  uint8_t optimize = 0;
  uint8_t webSnapAdaptive = 0;
  uint8_t paletteValid = 0;          // `colors` holds a palette to take as it stands
  int32_t paletteComputedFor = 0;    // the palette kind `colors` was computed for
  int32_t sortMode = 0;
  uint8_t colorListWritten = 0;      // the palette builder has written `colors` back
  std::vector<TExportFrameEntry> frames;
  std::map<int32_t, int32_t> frameMap;
  std::array<uint8_t, 512> trailingTable{};
  WideString name;
};
