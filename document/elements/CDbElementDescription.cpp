#include "base/EVekErr.h"
#include "document/elements/CDbElement.h"

P<CKpString> CDbElement::GetDescription() { throw EVekErr(kENotImplemented); }
