#pragma once
// The application's list of open documents, in the order of its document list: a document is
// added when it has been opened and given its window, and removed when it closes. Main thread
// only.

#include <cstdint>

#include "base/CKpObject.h"

class IKpDoc;

int32_t CountOpenDocs();
// The n-th open document, counted from 0, retained; null when there are fewer.
P<IKpDoc> GetNthOpenDoc(int32_t n);
bool IsDocumentOpen(const IKpDoc* document);

// Appends the document (once; null is ignored).
void AddOpenDoc(IKpDoc* document);
// Takes the document out of the list; nothing when it is not in it.
void RemoveOpenDoc(IKpDoc* document);
