// Mask text as scripts hand it over: a kind, a rectangle and the digits. Any input gives a mask of
// the snapped rectangle or a refusal with the system's errors, never a read or write outside the
// text or the values.
#include <cstddef>
#include <cstdint>
#include <string>

#include "base/CKpString.h"
#include "base/EVekErr.h"
#include "base/FloatRect.h"
#include "document/images/CDbMask.h"
#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::ByteReader in(data, size);
  const int32_t kind = 2 + in.Byte() % 3;
  // Small rectangles mostly, now and then a hostile one.
  auto coordinate = [&] { return static_cast<float>(static_cast<int8_t>(in.Byte())) / 2.0f; };
  FloatRect r{coordinate(), coordinate(), 0, 0};
  r.right = r.left + static_cast<float>(in.Byte() % 40);
  r.bottom = r.top + static_cast<float>(in.Byte() % 40);
  if (in.Byte() == 0xFF) r.right = 3e9f;
  std::u16string text;
  while (!in.Empty()) text.push_back(static_cast<char16_t>(u"0123456789ABCDEFz"[in.Byte() % 17]));
  try {
    P<CDbMask> mask = CDbMask::DecodeFromText(*MakeStringFromStdString(text), r, kind);
    FUZZ_CHECK(mask->GetBounds() == FloatRectToIntRect(RoundedOutward(r)) || mask->IsEmpty());
    // What decodes encodes again.
    CDbMask::EncodeAsText(*mask, r, kind);
  } catch (const EVekErr&) {
  }
  return 0;
}
