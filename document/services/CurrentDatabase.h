#pragma once
// The database of the current page of the front document, as the document manager knows it.
// Drawing code passes it to live effects. Null while no document is open.

#include "base/CKpObject.h"

class CDbDatabase;

// Retained; null when no document is open.
P<CDbDatabase> GetCurrentDocumentDatabase();
