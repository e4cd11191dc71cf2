#pragma once
// CExportSettings: the HTML export settings of one page: which files an export produces, the
// template, spacer cells, where the HTML goes, how slice and frame files are named, encoding,
// style sheets, page background and margins, CSS-sprite options, table alignment and the
// multiple-file modes. A plain value record: every database keeps one, and the export code, the
// dialogs, the script layer and the readers copy it, change the copy and store it back.
//
// Strings are shared references the record owns; copies retain them. The fields that carry the
// script dictionary's key names are named after them. Values of the enumerations:
//   htmlDestination      0 same, 1 one up, 2 custom, 3 clipboard
//   multipleFilesMode    0 layers, 1 slices, 2 frames
//   backgroundRepeat     0 no-repeat, 1 repeat, 2 repeat-x, 3 repeat-y
//   backgroundAttachment 0 fixed, 1 scroll
//   pageAlignment, tableAlignment   0 left, 1 center, 2 right
//   spriteExportPageCount, exportPageMode   0 all pages, 1 current page, 2 selected pages,
//                                           3 selected objects
//   spriteExportOrientation   0 horizontal, 1 vertical, 2 grid
//   shimGeneration       0 none, 1 transparent, 2 internal, 3 nested tables

#include <cstdint>

#include "base/CKpObject.h"

class CKpString;

// The shimGeneration value under which the page's slice grid gets spacer cells.
inline constexpr int32_t kShimInternal = 2;

class CExportSettings {
 public:
  // The defaults, with the eight naming parts and the four custom state names read from the
  // application's preferences (a missing one reads as 0 or null).
  CExportSettings();
  CExportSettings(const CExportSettings&) = default;
  CExportSettings& operator=(const CExportSettings&) = default;
  ~CExportSettings();

  int32_t exportFilesStyle = 1;
  P<CKpString> targetFolderURL;
  P<CKpString> imagesFolderURL;
  P<CKpString> baseFileName;
  int32_t htmlDestination = 0;
  uint8_t flagA = 1;  // written by the export dialog
  uint8_t flagB = 0;  // set by some callers of an export
  uint8_t targetFrames = 1;
  int32_t multipleFilesMode = 0;
  uint8_t sliceAlongGuides = 0;
  // 1 while the settings are automatic; the script's setByUser is its negation.
  uint8_t notSetByUser = 1;
  P<CKpString> templateName;
  int32_t docHtmlEncoding = 1;  // index into the table of HTML encodings: 1 is utf-8
  uint8_t docXHTMLFormat = 1;
  uint8_t sliceUsingUrls = 0;
  uint8_t generateDemoHtml = 0;
  uint8_t isBackgoundImage = 0;
  P<CKpString> backgroundURL;  // the empty string after construction
  int32_t backgroundRepeat = 0;
  int32_t backgroundAttachment = 1;
  int32_t pageAlignment = 0;
  float leftMargin = 0.5f;
  float topMargin = 0.5f;
  float rightMargin = 0.5f;
  float bottomMargin = 0.5f;
  uint8_t SkipNonURLSliceArea = 0;
  P<CKpString> spriteExportPresetName;  // empty
  uint8_t spriteExportSelectedSlicesOnly = 0;
  uint8_t spriteExportCurrentFrameOnly = 0;
  int32_t spriteExportPageCount = 1;
  uint8_t spriteExportSelectorIsClass = 1;
  P<CKpString> spriteExportCSSPrefix;  // empty
  P<CKpString> spriteExportCSSSuffix;  // empty
  int32_t spriteExportPadding = 10;
  int32_t spriteExportOrientation = 2;
  uint8_t cssPopups = 1;
  uint8_t externalCSS = 1;
  int32_t shimGeneration = 3;
  uint8_t discardUnspecifiedSlices = 0;
  uint8_t flagC = 1;  // written by a script export function
  P<CKpString> fileExtension;
  int32_t sliceAutoNaming[6] = {};   // "HTMLSliceNamingPart1" ... "HTMLSliceNamingPart6"
  int32_t sliceFrameNaming[2] = {};  // "HTMLFrameNamingPart1", "HTMLFrameNamingPart2"
  P<CKpString> customUpStateName;
  P<CKpString> customOverStateName;
  P<CKpString> customDownStateName;
  P<CKpString> customOverDownStateName;
  int32_t tableAlignment = 0;
  int32_t tablePctWidth = 0;
  uint8_t flagD = 0;
  uint8_t flagE = 0;
  int32_t exportPageMode = 1;
  uint8_t flagF = 0;
  uint8_t flagG = 0;
  P<CKpString> furtherString;
  P<CKpString> externalCSSFilename;  // empty
  P<CKpString> cssDir;               // empty
  uint8_t externalCSSForDoc = 0;
};
