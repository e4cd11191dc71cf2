#include "base/tables/VocabularyTables.h"

#include "base/CKpString.h"

namespace vocab {

// Constants of one file are initialised in the order of definition, so this order is the order
// of creation (and the reverse of destruction).
P<CKpString> kBody = InternString(u"body");
P<CKpString> kHead = InternString(u"head");
P<CKpString> kMeta = InternString(u"meta");
P<CKpString> kScript = InternString(u"script");
P<CKpString> kTitle = InternString(u"title");
P<CKpString> kTable = InternString(u"table");
P<CKpString> kDiv = InternString(u"div");
P<CKpString> kSpan = InternString(u"span");
P<CKpString> kStyle = InternString(u"style");
P<CKpString> kLink = InternString(u"link");
P<CKpString> kTr = InternString(u"tr");
P<CKpString> kTd = InternString(u"td");
P<CKpString> kA = InternString(u"a");
P<CKpString> kP = InternString(u"p");
P<CKpString> kMap = InternString(u"map");
P<CKpString> kArea = InternString(u"area");
P<CKpString> kCommentMarker = InternString(u"--");
P<CKpString> kOnLoad = InternString(u"onload");
P<CKpString> kImg = InternString(u"img");
P<CKpString> kRect = InternString(u"rect");
P<CKpString> kCircle = InternString(u"circle");
P<CKpString> kPoly = InternString(u"poly");
P<CKpString> kQvLoadMenus = InternString(u"qvLoadMenus");
P<CKpString> kRxLoadMenus = InternString(u"rxLoadMenus");
P<CKpString> kCharsets[kCharsetCount] = {
    InternString(u"utf-8"),          InternString(u"iso-8859-1"),   InternString(u"Shift_JIS"),
    InternString(u"iso-2022-jp"),    InternString(u"EUC-JP"),       InternString(u"big5"),
    InternString(u"gb2312"),         InternString(u"euc-kr"),       InternString(u"iso-8859-2"),
    InternString(u"x-mac-ce"),       InternString(u"windows-1250"), InternString(u"iso-8859-5"),
    InternString(u"KOI8-R"),         InternString(u"x-mac-cyrillic"),
    InternString(u"windows-1251"),   InternString(u"iso-8859-7"),   InternString(u"x-mac-greek"),
    InternString(u"windows-1253"),   InternString(u"windows-1252")};
P<CKpString> kDoctype = InternString(u"doctype");
P<CKpString> kXhtml = InternString(u"xhtml");
P<CKpString> kFontWeight = InternString(u"fontWeight");
P<CKpString> kFontStyle = InternString(u"fontStyle");
P<CKpString> kMenuBorder = InternString(u"menuBorder");
P<CKpString> kMenuLiteBgColor = InternString(u"menuLiteBgColor");
P<CKpString> kBgColor = InternString(u"bgColor");
P<CKpString> kMenuBorderBgColor = InternString(u"menuBorderBgColor");
P<CKpString> kBgImageOver = InternString(u"bgImageOver");
P<CKpString> kBold = InternString(u"bold");
P<CKpString> kItalic = InternString(u"italic");
const WideString kAttrId = u"id";
const WideString kAttrName = u"name";
const WideString kAttrStyle = u"style";
const WideString kAttrOnMouseOut = u"onmouseout";
const WideString kAttrOnMouseOver = u"onmouseover";
const WideString kAttrHref = u"href";
const WideString kAttrTarget = u"target";
const WideString kAttrClass = u"class";
const CCssFileLocation kEmptyCssLocation{};
const WideString kMediaAll = u"all";

const WideString kNotesFolder = u"_notes";
const WideString kRxFolder = u"_rx";
const WideString kBaksFolder = u"_baks";
const WideString kLockExtension = u"LCK";
const WideString kNotesExtension = u".mno";

P<CKpString> kPanelExtension = InternString(u".swf");

bool IsSpecialSiteFolderName(WideStringView name) {
  return name == kNotesFolder || name == kRxFolder || name == kBaksFolder;
}

bool IsLockFileName(WideStringView name) {
  size_t dot = name.rfind(u'.');
  return dot != WideStringView::npos && name.substr(dot + 1) == kLockExtension;
}

}  // namespace vocab
