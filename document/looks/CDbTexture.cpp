#include "document/looks/CDbTexture.h"

#include <new>

#include "base/EVekErr.h"

CDbTexture::CDbTexture(CKpString* name) : name(name) {}

CDbTexture::~CDbTexture() = default;

P<CDbTexture> CDbTexture::Create(CKpString* name) {
  return WithOutOfMem([&] { return P<CDbTexture>::Adopt(new CDbTexture(name)); });
}
