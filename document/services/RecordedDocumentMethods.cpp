#include "document/services/RecordedDocumentMethods.h"

namespace {
IRecordedDocumentMethods gDefaults;
IRecordedDocumentMethods* gInstalled = nullptr;
}  // namespace

IRecordedDocumentMethods& GetRecordedDocumentMethods() { return gInstalled ? *gInstalled : gDefaults; }
void SetRecordedDocumentMethods(IRecordedDocumentMethods* methods) { gInstalled = methods; }
