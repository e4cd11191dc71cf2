#include "platform/UnicodeUtilities.h"

#include <cstdint>

#include <unicode/normalizer2.h>
#include <unicode/uchar.h>
#include <unicode/ustring.h>
#include <unicode/utf16.h>

#include "platform/UnicodeText_p.h"

namespace {

bool IsAsciiPunctuation(UniChar unit) {
  return (unit >= 0x21 && unit <= 0x2F) || (unit >= 0x3A && unit <= 0x40) ||
         (unit >= 0x5B && unit <= 0x60) || (unit >= 0x7B && unit <= 0x7E);
}

// One bit per BMP unit: set when neither width folding nor canonical decomposition changes it
// and it never reorders with its neighbours (combining class 0). A text of such units is its own
// key under composition- and width-insensitive options.
class InertUnits {
 public:
  InertUnits() {
    UErrorCode status = U_ZERO_ERROR;
    const icu::Normalizer2* nfd = icu::Normalizer2::getNFDInstance(status);
    if (U_FAILURE(status)) return;  // all bits clear: every text takes the full path
    for (UChar32 c = 0; c < 0x10000; ++c) {
      if (U16_IS_SURROGATE(c) || c == 0x3000 || (c >= 0xFF00 && c <= 0xFFEE)) continue;
      if (nfd->isInert(c)) bits[c >> 6] |= uint64_t(1) << (c & 63);
    }
  }
  bool Contains(UniChar unit) const { return (bits[unit >> 6] >> (unit & 63)) & 1; }

 private:
  uint64_t bits[0x10000 / 64] = {};
};

const InertUnits& GetInertUnits() {
  static const InertUnits units;
  return units;
}

}  // namespace

Boolean UCTextIsOwnEquivalenceKey(OptionBits options, const UniChar* text, UniCharCount length) {
  const bool foldCase = options & kUCCollateCaseInsensitiveMask;
  const bool dropPunctuation = !(options & kUCCollatePunctuationSignificantMask);
  // Beyond ASCII only composition and width insensitivity are judged here; other options take
  // the full path.
  const bool judgeWide =
      !foldCase && !dropPunctuation && !(options & kUCCollateDiacritInsensitiveMask);
  const InertUnits* inert = nullptr;
  for (UniCharCount i = 0; i < length; ++i) {
    UniChar unit = text[i];
    if (unit >= 0x80) {
      if (!judgeWide) return false;
      if (!inert) inert = &GetInertUnits();
      if (!inert->Contains(unit)) return false;
      continue;
    }
    if (foldCase && unit >= 'A' && unit <= 'Z') return false;
    if (dropPunctuation && IsAsciiPunctuation(unit)) return false;
  }
  return true;
}

OSStatus UCGetEquivalenceKey(OptionBits options, const UniChar* text, UniCharCount length,
                             WideString* key) {
  if (!key || (length && !text)) return paramErr;
  key->clear();
  if (UCTextIsOwnEquivalenceKey(options, text, length)) {
    key->assign(text, length);
    return noErr;
  }
  WideString work = options & kUCCollateWidthInsensitiveMask
                        ? unicodetext::FoldWidth(WideStringView(text, length))
                        : WideString(text, length);

  UErrorCode status = U_ZERO_ERROR;
  if (options & kUCCollateCaseInsensitiveMask) {
    const auto* source = reinterpret_cast<const UChar*>(work.data());
    int32_t needed = u_strFoldCase(nullptr, 0, source, static_cast<int32_t>(work.size()),
                                   U_FOLD_CASE_DEFAULT, &status);
    WideString folded(static_cast<size_t>(needed), u'\0');
    status = U_ZERO_ERROR;
    u_strFoldCase(reinterpret_cast<UChar*>(folded.data()), needed, source,
                  static_cast<int32_t>(work.size()), U_FOLD_CASE_DEFAULT, &status);
    if (U_FAILURE(status)) return paramErr;
    work.swap(folded);
  }
  const bool decompose =
      options & (kUCCollateComposeInsensitiveMask | kUCCollateDiacritInsensitiveMask);
  if (decompose) {
    WideString decomposed;
    if (!unicodetext::Normalize(unicodetext::NormalForm::kDecomposed, work, decomposed))
      return paramErr;
    work.swap(decomposed);
  }
  const bool dropMarks = options & kUCCollateDiacritInsensitiveMask;
  const bool dropPunctuation = !(options & kUCCollatePunctuationSignificantMask);
  if (dropMarks || dropPunctuation) {
    WideString kept;
    kept.reserve(work.size());
    for (size_t i = 0; i < work.size();) {
      size_t start = i;
      UChar32 c;
      U16_NEXT(work.data(), i, work.size(), c);
      if (dropMarks && u_charType(c) == U_NON_SPACING_MARK) continue;
      if (dropPunctuation && u_ispunct(c)) continue;
      kept.append(work, start, i - start);
    }
    work.swap(kept);
  }
  key->swap(work);
  return noErr;
}

OSStatus UCCompareTextDefault(OptionBits options, const UniChar* text1, UniCharCount length1,
                              const UniChar* text2, UniCharCount length2, Boolean* equivalent,
                              SInt32* order) {
  WideString key1;
  WideString key2;
  if (OSStatus status = UCGetEquivalenceKey(options, text1, length1, &key1)) return status;
  if (OSStatus status = UCGetEquivalenceKey(options, text2, length2, &key2)) return status;
  int compared = key1.compare(key2);
  if (equivalent) *equivalent = compared == 0;
  if (order) *order = compared < 0 ? -1 : compared > 0 ? 1 : 0;
  return noErr;
}
