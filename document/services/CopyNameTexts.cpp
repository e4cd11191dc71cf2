#include "document/services/CopyNameTexts.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "base/EVekErr.h"
#include "base/StringOperations.h"
#include "base/resources/ResourceStrings.h"

namespace {

constexpr int32_t kCopyTextId = 16067;
constexpr int32_t kMegabytesTextId = 12641;
constexpr int32_t kKilobytesTextId = 12642;
constexpr int32_t kMemoryNeededTextId = 13515;
constexpr int32_t kMemoryTextId = 13516;
constexpr int32_t kMegabytesFormatId = 13545;
constexpr int32_t kKilobytesFormatId = 13546;

WideString Decimal(int64_t value) {
  const std::string digits = std::to_string(value);
  return WideString(digits.begin(), digits.end());
}

bool IsFloatConversion(WideChar c) {
  return c == u'f' || c == u'F' || c == u'e' || c == u'E' || c == u'g' || c == u'G' || c == u'a' ||
         c == u'A';
}

// Whether the printf format takes exactly one argument, a double: one conversion of flags,
// width and precision given as digits (no '*'), no length modifier, ending in a floating
// conversion; "%%" stands for itself.
bool TakesOneDouble(WideStringView format) {
  int32_t conversions = 0;
  for (size_t i = 0; i < format.size(); ++i) {
    if (format[i] != u'%') continue;
    if (++i >= format.size()) return false;
    if (format[i] == u'%') continue;
    while (i < format.size() && WideStringView(u"-+ #0").find(format[i]) != WideStringView::npos) ++i;
    while (i < format.size() && format[i] >= u'0' && format[i] <= u'9') ++i;
    if (i < format.size() && format[i] == u'.') {
      ++i;
      while (i < format.size() && format[i] >= u'0' && format[i] <= u'9') ++i;
    }
    if (i >= format.size() || !IsFloatConversion(format[i])) return false;
    ++conversions;
  }
  return conversions == 1;
}

}  // namespace

P<CKpString> MakeCopyName(const CKpString* baseName, const CKpString* extension, int32_t copyNumber,
                          int32_t maxLength) {
  WideString tail = GetResourceString(0, kCopyTextId)->ToStdString();
  if (copyNumber > 0) tail += u" " + Decimal(copyNumber);
  if (extension && extension->GetLength() > 0) tail += u"." + extension->ToStdString();
  const WideStringView base = baseName ? baseName->View() : WideStringView();
  const size_t limit = static_cast<size_t>(std::max(maxLength, 0));
  WideString name;
  if (tail.size() <= limit) {
    name.assign(base.substr(0, CodePointCutLength(base, limit - tail.size())));
    name += tail;
  } else {
    // Not even the tail fits: the whole is cut, still between characters.
    name.assign(base);
    name += tail;
    name.resize(CodePointCutLength(name, limit));
  }
  return MakeStringFromStdString(name);
}

P<CKpString> FormatFileSize(int32_t bytes) {
  float value = static_cast<float>(bytes) / 1024.0f;
  int32_t unitId = kKilobytesTextId;
  if (value > 1024.0f) {
    value /= 1024.0f;
    unitId = kMegabytesTextId;
  }
  P<CKpString> unit = GetResourceString(0, unitId);
  const WideString text = Decimal(static_cast<int64_t>(std::trunc(value))) + u" " + unit->ToStdString();
  return MakeStringFromStdString(text);
}

P<CKpString> FormatImageMemorySize(bool flag, int32_t width, int32_t height) {
  P<CKpString> prefix = GetResourceString(0, flag ? kMemoryNeededTextId : kMemoryTextId);
  const double bytes = static_cast<double>(width) * static_cast<double>(height) * 4.0;
  const bool megabytes = bytes > 1048576.0;
  P<CKpString> format = GetResourceString(0, megabytes ? kMegabytesFormatId : kKilobytesFormatId);
  if (!TakesOneDouble(format->View())) throw EBadParam();
  const WideString formatText = format->ToStdString();
  P<CKpString> number = MakeFormattedString(formatText.c_str(), megabytes ? bytes / 1048576.0 : bytes / 1024.0);
  return prefix->Concat(number.get());
}
