#include "document/services/ErrorMessages.h"

#include "base/CKpString.h"
#include "base/EVekErr.h"
#include "base/resources/ResourceStrings.h"

namespace {

// One row of the error-message table: the codes first..last (inclusive) give the string id.
struct ErrorMessageRow {
  int32_t first;
  int32_t last;
  int32_t stringId;
};

constexpr int32_t Code(uint32_t code) { return static_cast<int32_t>(code); }
constexpr ErrorMessageRow One(int32_t code, int32_t stringId) { return {code, code, stringId}; }

// Ordered; lookup takes the first row that matches. The negative codes are platform result
// codes passed on as they are (-108 memory full, -35 no such volume, -43 file not found, ...).
constexpr ErrorMessageRow kErrorMessages[] = {
    One(kEOutOfMem, 23000),
    One(-108, 23000),
    One(kEBadParam, 23001),
    One(kEBadParamCount, 23001),
    One(kEFileNotFound, 23002),
    One(Code(0x80040389), 23002),  // a URL of another scheme than "file"
    One(-35, 23002),
    One(-56, 23002),
    One(-43, 23002),
    One(-120, 23002),
    {Code(0x80040003), Code(0x80040005), 23003},
    {Code(0x80040007), Code(0x80040017), 23003},  // EInternalError among them
    One(kENotImplemented, 23003),
    One(kEDiskFull, 23004),
    One(-33, 23004),
    One(-34, 23004),
    One(Code(0x80040388), 23005),  // the item is locked or in use
    One(kESharingViolation, 23005),
    One(-47, 23005),
    One(-49, 23005),
    One(Code(0x80040384), 23006),  // input/output error
    One(-36, 23006),
    One(kEGenericErrorOccurred, 23007),
    One(kEScriptError, 23007),
    One(kENoSliceableElems, 23009),
    One(kEUnknownReaderFormat, 23010),
    One(kELowOnMem, 23011),
    One(kEDeletingLastMasterChild, 23013),
    One(kENoNestedMastersOrAliases, 23014),
    One(kEBadFileContents, 23015),
    One(Code(0x800412C3), 23015),
    One(kEFileIsReadOnly, 23016),
    One(kStreamWriteFailed, 23016),
    One(-44, 23016),
    One(-45, 23016),
    One(-46, 23016),
    One(-54, 23016),
    One(-61, 23016),
    One(kEDuplicateFileName, 23017),
    One(-48, 23017),
    One(kEAppAlreadyRunning, 23018),
    One(kECorelFileIsCompressed, 23019),
    One(kENoFilesSelected, 23020),
    One(kEBadParamType, 23022),
    One(kEBadSelection, 23023),
    One(kEBadJsVersion, 23024),
    One(kENoActiveDocument, 23025),
    One(kENoNestedPasting, 23026),
    One(Code(0x80041430), 23027),
    One(Code(0x80041432), 23032),
    One(Code(0x80041433), 23033),
    One(Code(0x80041434), 23034),
    One(Code(0x80041435), 23035),
    One(kEBatchFileOpenError, 23045),
    One(kENoActiveSelection, 23049),
    One(kEObjectNotInDatabase, 23050),
};

}  // namespace

int32_t GetErrorMessageId(int32_t code) {
  for (const ErrorMessageRow& row : kErrorMessages)
    if (code >= row.first && code <= row.last) return row.stringId;
  return kGenericErrorStringId;
}

P<CKpString> GetErrorMessage(int32_t code) {
  if (code == 0) return nullptr;
  return GetResourceString(0, GetErrorMessageId(code));
}

P<CKpString> GetErrorText(const EVekErr& error) {
  if (error.GetCode() == kEScriptError && error.GetPayload()) {
    // The payload of a script error is its message text; anything else falls back to the
    // table's message rather than being shown as text.
    if (P<CKpString> text = DynamicPointerCast<CKpString>(error.GetPayload())) return text;
  }
  return GetErrorMessage(error.GetCode());
}

P<CKpString> GetErrorContextString(int32_t id) {
  if (P<CKpString> text = FindResourceString(0, id)) return text;
  return FindResourceString(0, kGenericContextStringId);
}
