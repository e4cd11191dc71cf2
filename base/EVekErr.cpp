#include "base/EVekErr.h"

#include "base/CKpString.h"

void ThrowOutOfMemory() { throw EOutOfMem(); }

EBadParamType::EBadParamType(P<CKpString> name) noexcept
    : EVekErr(kEBadParamType, P<CKpObject>(std::move(name))) {}

EBadParamType::EBadParamType(const char* name)
    : EVekErr(kEBadParamType, P<CKpObject>(MakeStringFromCString(name))) {}

EBadParamCount::EBadParamCount(P<CKpString> name) noexcept
    : EVekErr(kEBadParamCount, P<CKpObject>(std::move(name))) {}

EBadParamCount::EBadParamCount(const char* name)
    : EVekErr(kEBadParamCount, P<CKpObject>(MakeStringFromCString(name))) {}
