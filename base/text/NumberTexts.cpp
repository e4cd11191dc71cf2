#include "base/text/NumberTexts.h"

#include "base/CKpString.h"

namespace {

bool IsDigit(WideChar unit) { return unit >= u'0' && unit <= u'9'; }

// The digits from `at` on; `at` moves past them.
size_t SkipDigits(WideStringView text, size_t& at) {
  const size_t start = at;
  while (at < text.size() && IsDigit(text[at])) ++at;
  return at - start;
}

size_t SkipSign(WideStringView text) { return !text.empty() && (text[0] == u'+' || text[0] == u'-') ? 1 : 0; }

}  // namespace

bool IsBooleanString(const CKpObject* string) {
  return string != nullptr && (string == GetTrueString().get() || string == GetFalseString().get());
}

bool IsRealNumberText(WideStringView text) {
  size_t at = SkipSign(text);
  if (at == text.size()) return false;  // empty, or a sign alone
  size_t digits = SkipDigits(text, at);
  if (at == text.size()) return false;  // a bare integer
  if (text[at] == u'.') {
    ++at;
    const size_t fraction = SkipDigits(text, at);
    if (fraction == 0) return false;
    if (at == text.size()) return true;
    digits += fraction;
  }
  if (digits == 0 || (text[at] != u'e' && text[at] != u'E')) return false;
  ++at;
  if (at < text.size() && (text[at] == u'+' || text[at] == u'-')) ++at;
  return SkipDigits(text, at) > 0 && at == text.size();
}

bool IsIntegerText(WideStringView text) {
  size_t at = SkipSign(text);
  return SkipDigits(text, at) > 0 && at == text.size();
}

bool IsRealNumberText(const CKpString* string) { return string != nullptr && IsRealNumberText(string->View()); }

bool IsIntegerText(const CKpString* string) { return string != nullptr && IsIntegerText(string->View()); }
