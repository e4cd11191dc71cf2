#pragma once
// The fixed words the program names once: the vocabulary of exported HTML and CSS, the special
// folders and files that accompany a site on disk, and the extension of panel movies. Interned
// constants are compared by identity; the standard strings serve code that works on standard
// strings and compare exactly, case included. All are made during static initialisation, in the
// order below, and released at exit in the reverse order.

#include <cstdint>

#include "base/CKpObject.h"
#include "libs/widetext/WideChar.h"

class CKpString;

// A style-sheet location with no file: its four words all 0.
struct CCssFileLocation {
  int32_t words[4] = {0, 0, 0, 0};
};

namespace vocab {

// HTML element names.
extern P<CKpString> kBody, kHead, kMeta, kScript, kTitle, kTable, kDiv, kSpan, kStyle, kLink, kTr,
    kTd, kA, kP, kMap, kArea;
extern P<CKpString> kCommentMarker;  // "--"
extern P<CKpString> kOnLoad;
extern P<CKpString> kImg;
// Image-map area shapes.
extern P<CKpString> kRect, kCircle, kPoly;
// Pop-up menu loader functions written into pages.
extern P<CKpString> kQvLoadMenus, kRxLoadMenus;
// Character-set names, in the order the export offers them.
inline constexpr int32_t kCharsetCount = 19;
extern P<CKpString> kCharsets[kCharsetCount];
extern P<CKpString> kDoctype, kXhtml;
// Pop-up menu style properties and values.
extern P<CKpString> kFontWeight, kFontStyle, kMenuBorder, kMenuLiteBgColor, kBgColor,
    kMenuBorderBgColor, kBgImageOver, kBold, kItalic;
// Attribute names.
extern const WideString kAttrId, kAttrName, kAttrStyle, kAttrOnMouseOut, kAttrOnMouseOver,
    kAttrHref, kAttrTarget, kAttrClass;
extern const CCssFileLocation kEmptyCssLocation;
extern const WideString kMediaAll;

// Site folders and files.
extern const WideString kNotesFolder;  // "_notes"
extern const WideString kRxFolder;     // "_rx"
extern const WideString kBaksFolder;   // "_baks"
extern const WideString kLockExtension;   // "LCK"
extern const WideString kNotesExtension;  // ".mno"

// The extension of panel movies, ".swf".
extern P<CKpString> kPanelExtension;

// Whether a leaf name is one of the special site folders ("_notes", "_rx", "_baks"), exactly.
bool IsSpecialSiteFolderName(WideStringView name);
// Whether a leaf name has the lock-file extension (the text after the last dot is "LCK").
bool IsLockFileName(WideStringView name);

}  // namespace vocab
