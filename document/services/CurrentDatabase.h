#pragma once
// The database of the current page of the front document, as the document manager knows it.
// Drawing code passes it to live effects. The document manager installs its answer; until then no
// document is open and the answer is null.

#include "base/CKpObject.h"

class CDbDatabase;

using CurrentDatabaseQuery = P<CDbDatabase> (*)();
void SetCurrentDatabaseQuery(CurrentDatabaseQuery query);

// Retained; null when no document is open.
P<CDbDatabase> GetCurrentDocumentDatabase();
