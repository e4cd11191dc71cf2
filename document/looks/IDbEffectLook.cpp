#include "document/looks/IDbEffectLook.h"

#include "base/CKpDict.h"

P<CKpDict> IDbEffectLook::ExportParameters() const { return GetParameters(); }

bool IDbEffectLook::HasSettings() const { return true; }

bool IDbEffectLook::IsBuiltIn() const { return true; }

IDbEffectLook::~IDbEffectLook() = default;
