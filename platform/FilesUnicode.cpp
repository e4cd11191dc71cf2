#include "platform/FilesUnicode.h"

#include <algorithm>

#include "platform/Files_p.h"
#include "platform/UnicodeText_p.h"

using unicodetext::CodePointRead;
using unicodetext::NormalForm;

OSStatus FilesNormalizeUnicode(FilesUnicodeForm form, const UniChar* src, ByteCount srcBytes, UniChar* dst,
                               ByteCount dstCapacity, ByteCount* dstBytes) {
  if (dstBytes) *dstBytes = 0;
  if (srcBytes % 2 != 0 || (src == nullptr && srcBytes > 0) || dst == nullptr || dstBytes == nullptr) {
    return kFilesNameMalformedStatus;
  }
  WideString out;
  if (!unicodetext::Normalize(form == kFilesFormComposed ? NormalForm::kComposed : NormalForm::kHFSDecomposed,
                              WideStringView(src, srcBytes / 2), out)) {
    return kFilesNameMalformedStatus;
  }
  if (out.size() * 2 > dstCapacity) return kFilesNameBufferFullStatus;
  std::copy(out.begin(), out.end(), dst);
  *dstBytes = static_cast<ByteCount>(out.size() * 2);
  return noErr;
}

SInt32 FilesCompareNames(const UniChar* a, UniCharCount aLength, const UniChar* b, UniCharCount bLength) {
  WideString left, right;
  WideStringView aView(a ? a : u"", a ? aLength : 0), bView(b ? b : u"", b ? bLength : 0);
  if (!unicodetext::Normalize(NormalForm::kHFSDecomposed, unicodetext::FoldWidth(aView), left)) left.assign(aView);
  if (!unicodetext::Normalize(NormalForm::kHFSDecomposed, unicodetext::FoldWidth(bView), right)) right.assign(bView);
  int order = left.compare(right);
  return order < 0 ? -1 : order > 0 ? 1 : 0;
}

namespace files {

WideString DecodeName(std::string_view bytes) {
  // UTF-8 where it is valid; every other byte becomes the lone surrogate U+DC80 + (byte - 0x80) so
  // that names which are not UTF-8 still travel through the system and come back unchanged.
  const auto* data = reinterpret_cast<const UInt8*>(bytes.data());
  WideString out;
  for (size_t i = 0; i < bytes.size();) {
    char32_t c = 0;
    size_t length = 0;
    if (unicodetext::ReadUtf8(data + i, bytes.size() - i, &c, &length) != CodePointRead::kOk) {
      out.push_back(static_cast<UniChar>(0xDC00 + data[i]));
      ++i;
      continue;
    }
    unicodetext::AppendUtf16(c, out);
    i += length;
  }
  return out;
}

std::string EncodeName(WideStringView units) {
  std::string out;
  for (size_t i = 0; i < units.size();) {
    char32_t c = 0;
    size_t length = 1;
    if (unicodetext::ReadUtf16(units.data() + i, units.size() - i, &c, &length) != CodePointRead::kOk) {
      length = 1;
      if (units[i] >= 0xDC80 && units[i] <= 0xDCFF) {
        out.push_back(static_cast<char>(units[i] - 0xDC00));  // an escaped byte goes back as it was
        ++i;
        continue;
      }
      c = 0xFFFD;
    }
    UInt8 encoded[4];
    out.append(reinterpret_cast<const char*>(encoded), unicodetext::WriteUtf8(c, encoded));
    i += length;
  }
  return out;
}

WideString ComposedName(WideStringView units) {
  WideString out;
  if (!unicodetext::Normalize(NormalForm::kComposed, units, out)) out.assign(units);
  return out;
}

}  // namespace files
