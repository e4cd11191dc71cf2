#include "document/services/CurrentDatabase.h"

#include "document/database/CDbDatabase.h"
#include "document/services/CDocMgr.h"

P<CDbDatabase> GetCurrentDocumentDatabase() { return GetDocMgr()->GetCurrentDatabase(); }
