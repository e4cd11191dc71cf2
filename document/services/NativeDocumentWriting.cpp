#include "document/services/NativeDocumentWriting.h"

namespace {
thread_local bool tWritingNativeDocument = false;
}  // namespace

bool IsWritingNativeDocument() { return tWritingNativeDocument; }

bool SetWritingNativeDocument(bool writing) {
  const bool previous = tWritingNativeDocument;
  tWritingNativeDocument = writing;
  return previous;
}
