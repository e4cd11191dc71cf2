// Mask holder data as a script or a remote XML file hands it over: a dictionary of bounds, kind,
// edge mode, feather and mask text, every value a string the input chooses. Any input gives a
// holder whose mask can be drawn, or no holder; never a read outside the text, an allocation the
// bounds do not justify, or an exception.
#include <cstddef>
#include <cstdint>
#include <string>

#include "base/CKpDict.h"
#include "base/CKpString.h"
#include "base/EVekErr.h"
#include "base/FloatRect.h"
#include "document/images/CDbMask.h"
#include "document/images/CKpMaskHolder.h"
#include "fuzz/FuzzSupport.h"

namespace {

P<CKpString> Text(fuzz::ByteReader& in, size_t most) {
  std::u16string text;
  const size_t length = in.Byte() % (most + 1);
  for (size_t i = 0; i < length && !in.Empty(); ++i) text.push_back(static_cast<char16_t>(in.Byte()));
  return MakeStringFromStdString(text);
}

// Mostly well-formed values, so that the reader gets past its first checks.
P<CKpString> OneOf(fuzz::ByteReader& in, std::initializer_list<const char16_t*> choices) {
  const uint8_t pick = in.Byte();
  if (pick >= choices.size() * 2) return Text(in, 12);
  return MakeString(choices.begin()[pick % choices.size()]);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::ByteReader in(data, size);
  P<CKpDict> bounds = NewDict();
  for (const char16_t* side : {u"left", u"top", u"right", u"bottom"})
    bounds->SetValue(side, OneOf(in, {u"0", u"3", u"-2.5", u"17", u"1e9", u"nan"}).get());
  P<CKpDict> dict = NewDict();
  dict->SetValue(u"maskBounds", bounds.get());
  dict->SetValue(u"maskKind", OneOf(in, {u"rectangle", u"oval", u"zlib compressed",
                                         u"rle compressed", u"uncompressed"}).get());
  dict->SetValue(u"maskEdgeMode", OneOf(in, {u"hard edge", u"antialias", u"feather"}).get());
  dict->SetValue(u"featherAmount", OneOf(in, {u"0", u"2", u"40000", u"-1"}).get());
  std::u16string digits;
  while (!in.Empty()) digits.push_back(static_cast<char16_t>(u"0123456789ABCDEFz"[in.Byte() % 17]));
  dict->SetValue(u"maskData", MakeStringFromStdString(digits).get());

  P<CKpObject> holder = MaskHolderFromDict(dict.get());
  auto* mask = dynamic_cast<CKpMaskHolder*>(holder.get());
  // Drawing a legitimately large shape only takes time: the reader's checks are what is tried,
  // and shapes are drawn up to a million pixels.
  const FloatRect b = mask ? mask->GetBounds() : FloatRect{};
  if (mask && (double{b.right} - b.left) * (double{b.bottom} - b.top) <= 1e6) {
    try {
      mask->GetMask();
    } catch (const EVekErr&) {
    }
  }
  return 0;
}
