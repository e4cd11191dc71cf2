#pragma once
// What one document read carries from the caller through the reader and back: the input, the
// objects the reader builds (the document database first, then previews and document parts), the
// export settings read with the document, the reader's own scratch state and the thumbnail
// information. Held on the caller's stack for one read; whatever the reader left in it is released
// when the read ends, also when it fails.
//
// The reader owns the meaning of its scratch members (the result slots after the first, the
// words, the map, the work buffer); this record only fixes their kinds, first values and release.

#include <cstdint>
#include <cstdlib>
#include <map>
#include <memory>

#include "base/CKpObject.h"
#include "document/services/CExportOptions.h"

class CProgressIndicator;
class IInputChannel;

inline constexpr int32_t kReadResultSlots = 5;

class CReadContext {
 public:
  CReadContext(IInputChannel* input, CProgressIndicator* progress, uint8_t mode)
      : input(input), progress(progress), mode(mode) {}
  CReadContext(const CReadContext&) = delete;
  CReadContext& operator=(const CReadContext&) = delete;
  // Frees the work buffer first, then lets everything else go.
  ~CReadContext() { buffer.reset(); }

  struct FreeWithCLibrary {
    void operator()(void* block) const noexcept { std::free(block); }
  };

  IInputChannel* input;                   // not owned
  P<CKpObject> results[kReadResultSlots];  // the database the reader builds first
  uint32_t scratch[2] = {0, 0};
  P<CKpObject> handle;
  std::map<int32_t, P<CKpObject>> objects;
  int32_t values[2] = {0, 0};
  CProgressIndicator* progress;  // not owned
  CExportOptions exportOptions;
  std::unique_ptr<void, FreeWithCLibrary> buffer;  // from the C allocator
  uint8_t mode;
  P<CKpObject> textResources;  // the text engine's object, none at first
  int32_t word = 0;
  P<CKpObject> thumbnail;
};
