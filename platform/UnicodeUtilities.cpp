#include "platform/UnicodeUtilities.h"

#include <unicode/uchar.h>
#include <unicode/ustring.h>
#include <unicode/utf16.h>

#include "platform/UnicodeText_p.h"

namespace {

bool IsAsciiPunctuation(UniChar unit) {
  return (unit >= 0x21 && unit <= 0x2F) || (unit >= 0x3A && unit <= 0x40) ||
         (unit >= 0x5B && unit <= 0x60) || (unit >= 0x7B && unit <= 0x7E);
}

}  // namespace

Boolean UCTextIsOwnEquivalenceKey(OptionBits options, const UniChar* text, UniCharCount length) {
  const bool foldCase = options & kUCCollateCaseInsensitiveMask;
  const bool dropPunctuation = !(options & kUCCollatePunctuationSignificantMask);
  for (UniCharCount i = 0; i < length; ++i) {
    UniChar unit = text[i];
    if (unit >= 0x80) return false;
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
