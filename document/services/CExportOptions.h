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

#include <cstdint>

#include "libs/widetext/WideChar.h"

enum ExportFormatKind : int32_t {
  kExportGIF = 0,
  kExportJPEG = 1,
  kExportPNG = 2,
  kExportCustom = 3,
  kExportGIFAnimation = 4,
};

class CExportOptions {
 public:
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
  int16_t jpegQuality = 80;
  int16_t jpegSmoothing = 0;
  uint8_t progressive = 0;
  WideString name;
};
