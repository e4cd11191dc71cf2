// Alias records as documents and preferences carry them: arbitrary bytes as the record. Resolving
// reads only what the record's own header says it holds, and fails with a status otherwise.
#include <cstdint>

#include "fuzz/FuzzSupport.h"
#include "platform/Aliases.h"
#include "platform/MacMemory.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 1 << 16) return 0;
  Handle record = nullptr;
  FUZZ_CHECK(PtrToHand(data, &record, static_cast<SInt32>(size)) == noErr);
  FSRef target;
  Boolean wasChanged = false;
  if (FSResolveAlias(nullptr, reinterpret_cast<AliasHandle>(record), &target, &wasChanged) == noErr) {
    UInt8 path[1024];
    FSRefMakePath(&target, path, sizeof path);
  }
  DisposeHandle(record);
  return 0;
}
