#include "base/CKpIconRef.h"

#include <new>

#include "base/CKpFile.h"

CKpIconRef::CKpIconRef(CKpFile* file, int32_t flag) : kind(kFileIcon), file(file), flag(flag) {}

CKpIconRef::CKpIconRef(CKpObject* object, int32_t flag) : kind(kObjectIcon), object(object), flag(flag) {}

CKpIconRef::~CKpIconRef() = default;

P<CKpFile> CKpIconRef::GetFile() const { return file; }

P<CKpIconRefHolder> CKpIconRefHolder::New(const CKpIconRef& ref) {
  struct Made : CKpIconRefHolder {
    explicit Made(const CKpIconRef& r) : CKpIconRefHolder(r) {}
  };
  Made* holder = new (std::nothrow) Made(ref);
  if (!holder) ThrowOutOfMemory();
  return P<CKpIconRefHolder>::Adopt(holder);
}
