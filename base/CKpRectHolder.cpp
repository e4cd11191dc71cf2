#include "base/CKpRectHolder.h"

#include <new>

#include "base/EVekErr.h"

P<CKpRectHolder> CKpRectHolder::Create(const FloatRect& rect) {
  CKpRectHolder* holder = new (std::nothrow) CKpRectHolder(rect);
  if (holder == nullptr) ThrowOutOfMemory();
  return P<CKpRectHolder>::Adopt(holder);
}
