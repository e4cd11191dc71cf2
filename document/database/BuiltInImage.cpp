#include "document/database/BuiltInImage.h"

#include "base/CKpStreams.h"
#include "base/IVector.h"
#include "document/database/CDbDatabase.h"
#include "document/elements/CDbElement.h"
#include "document/io/IReader.h"
#include "document/io/ReaderWriterRegistry.h"
#include "platform/ApplicationResources.h"

namespace {

// The bytes of a missing resource: none.
constexpr uint8_t kNoBytes[1] = {0};

}  // namespace

P<IKpInputStream> OpenBuiltInImageResource() {
  uint32_t size = 0;
  const void* bytes = FindApplicationResource(kBuiltInImageResType, kBuiltInImageResId, &size);
  // The application's resources live as long as the program, so the stream may read them in place.
  if (!bytes) return NewMemoryInputStream(kNoBytes, 0, 0);
  return NewMemoryInputStream(bytes, size, 0);
}

P<CDbElement> LoadBuiltInGifImage() {
  try {
    P<IKpInputStream> stream = OpenBuiltInImageResource();
    P<IReader> reader = GetReaderWriterRegistry().FindReader(GetFormatId(u"kVekCfFormat_GIF"));
    if (!reader) return nullptr;
    P<CDbDatabase> read = reader->Read(stream, false, nullptr, nullptr, nullptr);
    if (!read) return nullptr;
    P<IVector> elements = read->GetAllElements();
    P<CDbElement> found =
        elements->Count() > 0 ? DynamicPointerCast<CDbElement>(elements->At(0)) : nullptr;
    // The reader's page is only the carrier of the image and goes; a copy of the image, free of
    // that page's cel and database, is the answer.
    P<CDbElement> image = found ? found->Duplicate() : nullptr;
    read->Close();
    return image;
  } catch (...) {
    return nullptr;
  }
}
