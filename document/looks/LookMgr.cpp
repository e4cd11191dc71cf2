// The process-wide look manager.

#include "document/looks/LookMgr.h"

#include "base/CVector.h"

LookMgr::LookMgr() : mPatterns(NewDict()), mTextures(NewDict()), mStyles(NewVector()) {}

void LookMgr::SetPatterns(CKpDict* patterns) { mPatterns = patterns ? P<CKpDict>(patterns) : NewDict(); }
void LookMgr::SetTextures(CKpDict* textures) { mTextures = textures ? P<CKpDict>(textures) : NewDict(); }
void LookMgr::SetStyles(IVector* styles) { mStyles = styles ? P<IVector>(styles) : NewVector(); }

LookMgr& GetLookMgr() {
  static LookMgr manager;
  return manager;
}
