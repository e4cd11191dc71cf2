#include "document/elements/CNineSliceGuideHandle.h"

#include <new>

#include "base/EVekErr.h"

CNineSliceGuideHandle::~CNineSliceGuideHandle() = default;

P<CNineSliceGuideHandle> CNineSliceGuideHandle::Create() {
  return P<CNineSliceGuideHandle>::Adopt(ThrowIfNull(new (std::nothrow) CNineSliceGuideHandle()));
}

CTransformGuideHandle::~CTransformGuideHandle() = default;

P<CTransformGuideHandle> CTransformGuideHandle::Create() {
  return P<CTransformGuideHandle>::Adopt(ThrowIfNull(new (std::nothrow) CTransformGuideHandle()));
}
