#include "base/TextForms.h"

#include <algorithm>

#include "base/CKpString.h"
#include "base/FloatRect.h"
#include "libs/widetext/widetext.h"
#include "plugins/runtime/VekClassID.h"

namespace {

// FormatFixed's output buffer: 255 units and the terminator.
constexpr uint32_t kFixedUnits = 256;
// The wide formatter converts one number into at most 509 units and writes a conversion that
// would need more as its own text ("%.600f"). A double has at most 309 integer digits, so with
// the sign and the point 198 decimals always fit. Only a value below 1e-198 in magnitude shows
// fewer digits than it was asked for.
constexpr int32_t kMaxFixedDecimals = 198;

uint32_t RedOf(uint32_t color) { return (color >> 8) & 0xFF; }
uint32_t GreenOf(uint32_t color) { return (color >> 16) & 0xFF; }
uint32_t BlueOf(uint32_t color) { return color >> 24; }
uint32_t AlphaOf(uint32_t color) { return color & 0xFF; }

uint32_t PackColor(uint32_t red, uint32_t green, uint32_t blue, uint32_t alpha) {
  return (blue & 0xFF) << 24 | (green & 0xFF) << 16 | (red & 0xFF) << 8 | (alpha & 0xFF);
}

}  // namespace

P<CKpString> ColorToHexString(uint32_t color) {
  if (AlphaOf(color) == 0xFF)
    return MakeFormattedString(u"#%02lx%02lx%02lx", RedOf(color), GreenOf(color), BlueOf(color));
  return MakeFormattedString(u"#%02lx%02lx%02lx%02lx", RedOf(color), GreenOf(color),
                             BlueOf(color), AlphaOf(color));
}

P<CKpString> ColorToDecimalString(uint32_t color) {
  return MakeFormattedString(u"%ld %ld %ld %ld", static_cast<int32_t>(RedOf(color)),
                             static_cast<int32_t>(GreenOf(color)),
                             static_cast<int32_t>(BlueOf(color)),
                             static_cast<int32_t>(AlphaOf(color)));
}

uint32_t StringToColor(const CKpString* string) {
  if (!string || string->GetLength() == 0) return 0xFFFFFFFF;
  const WideChar* text = string->GetText();
  const int32_t length = string->GetLength();
  uint32_t red = 0, green = 0, blue = 0, alpha = 0;
  if (text[0] == u'#') {
    if (length > 7) {
      widetext::swscanf(text + 1, u"%02lx%02lx%02lx%02lx", &red, &green, &blue, &alpha);
    } else {
      widetext::swscanf(text + 1, u"%02lx%02lx%02lx", &red, &green, &blue);
      alpha = 0xFF;
    }
  } else if (length > 6) {
    int32_t r = 0, g = 0, b = 0, a = 0;
    widetext::swscanf(text, u"%ld %ld %ld %ld", &r, &g, &b, &a);
    red = static_cast<uint32_t>(r);
    green = static_cast<uint32_t>(g);
    blue = static_cast<uint32_t>(b);
    alpha = static_cast<uint32_t>(a);
  } else {
    widetext::swscanf(text, u"%02lx%02lx%02lx", &red, &green, &blue);
    alpha = 0xFF;
  }
  return PackColor(red, green, blue, alpha);
}

P<CKpString> ClassIDToString(const VekClassID& id) {
  const uint8_t* b = id.data4;
  return MakeFormattedString(
      u"{%08lx-%04lx-%04lx-%02lx%02lx%02lx%02lx%02lx%02lx%02lx%02lx}", id.data1,
      uint32_t{id.data2}, uint32_t{id.data3}, uint32_t{b[0]}, uint32_t{b[1]}, uint32_t{b[2]},
      uint32_t{b[3]}, uint32_t{b[4]}, uint32_t{b[5]}, uint32_t{b[6]}, uint32_t{b[7]});
}

P<CKpString> ClassIDToDecimalString(const VekClassID& id) {
  const uint8_t* b = id.data4;
  return MakeFormattedString(u"%ld %ld %ld %ld %ld %ld %ld %ld %ld %ld %ld",
                             static_cast<int32_t>(id.data1), int32_t{id.data2},
                             int32_t{id.data3}, int32_t{b[0]}, int32_t{b[1]}, int32_t{b[2]},
                             int32_t{b[3]}, int32_t{b[4]}, int32_t{b[5]}, int32_t{b[6]},
                             int32_t{b[7]});
}

VekClassID StringToClassID(const CKpString* string) {
  VekClassID id;
  if (!string || string->GetLength() == 0) return id;
  const WideChar* text = string->GetText();
  const int32_t length = string->GetLength();
  // Read into 32-bit slots, then each number is cut to its field's width.
  uint32_t n[11] = {};
  if (text[0] == u'{') {
    widetext::swscanf(text, u"{%08lx-%04lx-%04lx-%02lx%02lx%02lx%02lx%02lx%02lx%02lx%02lx}",
                      &n[0], &n[1], &n[2], &n[3], &n[4], &n[5], &n[6], &n[7], &n[8], &n[9],
                      &n[10]);
  } else if (length >= 2 && text[0] == u'0' && (text[1] == u'x' || text[1] == u'X')) {
    widetext::swscanf(text, u"%lx %lx %lx %lx %lx %lx %lx %lx %lx %lx %lx", &n[0], &n[1], &n[2],
                      &n[3], &n[4], &n[5], &n[6], &n[7], &n[8], &n[9], &n[10]);
  } else {
    widetext::swscanf(text, u"%ld %ld %ld %ld %ld %ld %ld %ld %ld %ld %ld", &n[0], &n[1], &n[2],
                      &n[3], &n[4], &n[5], &n[6], &n[7], &n[8], &n[9], &n[10]);
  }
  id.data1 = n[0];
  id.data2 = static_cast<uint16_t>(n[1]);
  id.data3 = static_cast<uint16_t>(n[2]);
  for (int i = 0; i < 8; ++i) id.data4[i] = static_cast<uint8_t>(n[3 + i]);
  return id;
}

P<CKpString> FloatPointToString(const FloatPoint& point) {
  return MakeFormattedString(u"%.18g %.18g", static_cast<double>(point.x),
                             static_cast<double>(point.y));
}

P<CKpString> FourCharCodeToString(uint32_t code) {
  // Each byte goes to "%c" as a sign-extended character code, as a C char would.
  auto character = [code](int shift) { return int{static_cast<int8_t>((code >> shift) & 0xFF)}; };
  return MakeFormattedString(u"%c%c%c%c", character(0), character(8), character(16),
                             character(24));
}

P<CKpString> FormatFixed(double value, int32_t decimals) {
  // A negative count would make "%.-1f", which is no format.
  decimals = std::clamp(decimals, 0, kMaxFixedDecimals);
  WideChar format[16];
  widetext::swprintf(format, 16, u"%%.%df", decimals);
  WideChar text[kFixedUnits];
  text[0] = 0;
  // -1 is truncation: what fitted is kept.
  widetext::swprintf(text, kFixedUnits, format, value);
  text[kFixedUnits - 1] = 0;
  WideStringView view(text);
  if (view.find(u'.') != WideStringView::npos) {
    size_t end = view.find_last_not_of(u'0') + 1;
    if (view[end - 1] == u'.') --end;
    text[end] = 0;
  }
  return MakeString(text);
}
