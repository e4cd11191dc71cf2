#pragma once
// The error exceptions: EVekErr carries a 32-bit result code (the 0x8004xxxx family, a platform
// status passed on unchanged, or 0) and an optional detail object. Subclasses add no fields;
// they exist so that handlers can catch by kind. Errors are thrown by value and caught by
// reference; they never cross a C boundary.

#include <cstdint>

#include "base/CKpObject.h"

// The single place every non-zero error construction passes: a breakpoint here stops at every
// error the system raises. Never inlined, so the breakpoint always hits.
[[gnu::noinline]] inline void ErrorTrap() noexcept { asm volatile(""); }

// The system's error vocabulary (the script layer publishes each name with its code).
inline constexpr int32_t kENotImplemented = static_cast<int32_t>(0x80004001);
inline constexpr int32_t kEBadParam = static_cast<int32_t>(0x80040001);
inline constexpr int32_t kEOutOfMem = static_cast<int32_t>(0x80040002);
inline constexpr int32_t kEFileNotFound = static_cast<int32_t>(0x80040006);
inline constexpr int32_t kEInternalError = static_cast<int32_t>(0x80040014);
inline constexpr int32_t kEWrongType = static_cast<int32_t>(0x8004002B);
inline constexpr int32_t kEDiskFull = static_cast<int32_t>(0x80040387);
inline constexpr int32_t kEArrayIndexOutOfBounds = static_cast<int32_t>(0x80041410);
inline constexpr int32_t kEBufferTooSmall = static_cast<int32_t>(0x80041411);
inline constexpr int32_t kEDatabaseError = static_cast<int32_t>(0x80041412);
inline constexpr int32_t kEIllegalThreadAccess = static_cast<int32_t>(0x80041413);
inline constexpr int32_t kENoSuchElement = static_cast<int32_t>(0x80041414);
inline constexpr int32_t kEResourceNotFound = static_cast<int32_t>(0x80041415);
inline constexpr int32_t kEUnknownReaderFormat = static_cast<int32_t>(0x80041416);
inline constexpr int32_t kEGenericErrorOccurred = static_cast<int32_t>(0x80041417);
inline constexpr int32_t kENoSliceableElems = static_cast<int32_t>(0x80041418);
inline constexpr int32_t kENotMyType = static_cast<int32_t>(0x80041419);
inline constexpr int32_t kEBadNesting = static_cast<int32_t>(0x8004141A);
inline constexpr int32_t kEGroupDepth = static_cast<int32_t>(0x8004141B);
inline constexpr int32_t kESharingViolation = static_cast<int32_t>(0x8004141C);
inline constexpr int32_t kELowOnMem = static_cast<int32_t>(0x8004141D);
inline constexpr int32_t kEAppAlreadyRunning = static_cast<int32_t>(0x8004141E);
inline constexpr int32_t kEDeletingLastMasterChild = static_cast<int32_t>(0x8004141F);
inline constexpr int32_t kENoNestedMastersOrAliases = static_cast<int32_t>(0x80041420);
inline constexpr int32_t kEBadFileContents = static_cast<int32_t>(0x80041421);
inline constexpr int32_t kEFileIsReadOnly = static_cast<int32_t>(0x80041422);
inline constexpr int32_t kEAppNotSerialized = static_cast<int32_t>(0x80041423);
inline constexpr int32_t kECharConversionFailed = static_cast<int32_t>(0x80041424);
inline constexpr int32_t kEUserInterrupted = static_cast<int32_t>(0x80041425);
inline constexpr int32_t kENoFilesSelected = static_cast<int32_t>(0x80041426);
inline constexpr int32_t kEBadSelection = static_cast<int32_t>(0x80041428);
inline constexpr int32_t kEBadParamType = static_cast<int32_t>(0x80041429);
inline constexpr int32_t kEBadJsVersion = static_cast<int32_t>(0x8004142A);
inline constexpr int32_t kENoActiveDocument = static_cast<int32_t>(0x8004142B);
inline constexpr int32_t kENoNestedPasting = static_cast<int32_t>(0x8004142C);
inline constexpr int32_t kECorelFileIsCompressed = static_cast<int32_t>(0x8004142D);
inline constexpr int32_t kEDuplicateFileName = static_cast<int32_t>(0x8004142E);
inline constexpr int32_t kEBadParamCount = static_cast<int32_t>(0x8004142F);
inline constexpr int32_t kEOutOfBounds = static_cast<int32_t>(0x80041431);
inline constexpr int32_t kEConnectFailure = static_cast<int32_t>(0x80041436);
inline constexpr int32_t kEConnectionClosed = static_cast<int32_t>(0x80041437);
inline constexpr int32_t kEAttributeDoesntExist = static_cast<int32_t>(0x80041438);
inline constexpr int32_t kEInvalidXMLRequest = static_cast<int32_t>(0x80041439);
inline constexpr int32_t kEInvalidObjectID = static_cast<int32_t>(0x80041440);
inline constexpr int32_t kEInvalidObjectMethod = static_cast<int32_t>(0x80041441);
inline constexpr int32_t kEInvalidObjectProperty = static_cast<int32_t>(0x80041442);
inline constexpr int32_t kEReadOnlyObjectProperty = static_cast<int32_t>(0x80041443);
inline constexpr int32_t kENotOnMainThread = static_cast<int32_t>(0x80041444);
inline constexpr int32_t kERPCSecurityViolation = static_cast<int32_t>(0x80041445);
inline constexpr int32_t kECantReadCss = static_cast<int32_t>(0x80041446);
inline constexpr int32_t kENoSuchCssProperty = static_cast<int32_t>(0x80041447);
inline constexpr int32_t kEGenericParseError = static_cast<int32_t>(0x80041448);
inline constexpr int32_t kEBatchFileOpenError = static_cast<int32_t>(0x80041449);
inline constexpr int32_t kENoActiveSelection = static_cast<int32_t>(0x80041450);
inline constexpr int32_t kEObjectNotInDatabase = static_cast<int32_t>(0x80041451);
inline constexpr int32_t kEUserCanceled = static_cast<int32_t>(0x80045208);

// Codes thrown as a plain EVekErr by the plug-in stream adapters.
inline constexpr int32_t kStreamReadFailed = static_cast<int32_t>(0x80040054);
inline constexpr int32_t kStreamWriteFailed = static_cast<int32_t>(0x80040055);
// A cancellation that the error report ignores, like EUserCanceled.
inline constexpr int32_t kQuietCancel = static_cast<int32_t>(0x800455F1);

class EVekErr {
 public:
  explicit EVekErr(int32_t code) noexcept : code(code) {
    if (code != 0) ErrorTrap();
  }
  EVekErr(int32_t code, P<CKpObject> payload) noexcept : code(code), payload(std::move(payload)) {
    if (code != 0) ErrorTrap();
  }

  int32_t GetCode() const noexcept { return code; }
  const P<CKpObject>& GetPayload() const noexcept { return payload; }

 private:
  int32_t code;
  P<CKpObject> payload;
};

class EBadParam : public EVekErr {
 public:
  EBadParam() : EVekErr(kEBadParam) {}
};
class EOutOfMem : public EVekErr {
 public:
  EOutOfMem() : EVekErr(kEOutOfMem) {}
};
class EFileNotFound : public EVekErr {
 public:
  EFileNotFound() : EVekErr(kEFileNotFound) {}
};
class EInternalError : public EVekErr {
 public:
  EInternalError() : EVekErr(kEInternalError) {}
};
class EDiskFull : public EVekErr {
 public:
  EDiskFull() : EVekErr(kEDiskFull) {}
};
class EArrayIndexOutOfBounds : public EVekErr {
 public:
  EArrayIndexOutOfBounds() : EVekErr(kEArrayIndexOutOfBounds) {}
};
class EDatabaseError : public EVekErr {
 public:
  EDatabaseError() : EVekErr(kEDatabaseError) {}
};
class ENoSuchElement : public EVekErr {
 public:
  ENoSuchElement() : EVekErr(kENoSuchElement) {}
};
class EResourceNotFound : public EVekErr {
 public:
  EResourceNotFound() : EVekErr(kEResourceNotFound) {}
};
class EUnknownReaderFormat : public EVekErr {
 public:
  EUnknownReaderFormat() : EVekErr(kEUnknownReaderFormat) {}
};
class EGenericErrorOccurred : public EVekErr {
 public:
  EGenericErrorOccurred() : EVekErr(kEGenericErrorOccurred) {}
};
class ENotMyType : public EVekErr {
 public:
  ENotMyType() : EVekErr(kENotMyType) {}
};
class ESharingViolation : public EVekErr {
 public:
  ESharingViolation() : EVekErr(kESharingViolation) {}
};
class ENoNestedMastersOrAliases : public EVekErr {
 public:
  ENoNestedMastersOrAliases() : EVekErr(kENoNestedMastersOrAliases) {}
};
class EFileIsReadOnly : public EVekErr {
 public:
  EFileIsReadOnly() : EVekErr(kEFileIsReadOnly) {}
};
class ECharConversionFailed : public EVekErr {
 public:
  ECharConversionFailed() : EVekErr(kECharConversionFailed) {}
};
class EUserInterrupted : public EVekErr {
 public:
  EUserInterrupted() : EVekErr(kEUserInterrupted) {}
};
class EBadSelection : public EVekErr {
 public:
  EBadSelection() : EVekErr(kEBadSelection) {}
};
class EBadJsVersion : public EVekErr {
 public:
  EBadJsVersion() : EVekErr(kEBadJsVersion) {}
};
class ENoActiveDocument : public EVekErr {
 public:
  ENoActiveDocument() : EVekErr(kENoActiveDocument) {}
};
class ENoNestedPasting : public EVekErr {
 public:
  ENoNestedPasting() : EVekErr(kENoNestedPasting) {}
};
class EDuplicateFileName : public EVekErr {
 public:
  EDuplicateFileName() : EVekErr(kEDuplicateFileName) {}
};
class EOutOfBounds : public EVekErr {
 public:
  EOutOfBounds() : EVekErr(kEOutOfBounds) {}
};
class EConnectFailure : public EVekErr {
 public:
  EConnectFailure() : EVekErr(kEConnectFailure) {}
};
class EConnectionClosed : public EVekErr {
 public:
  EConnectionClosed() : EVekErr(kEConnectionClosed) {}
};
class EAttributeDoesntExist : public EVekErr {
 public:
  EAttributeDoesntExist() : EVekErr(kEAttributeDoesntExist) {}
};
class EInvalidXMLRequest : public EVekErr {
 public:
  EInvalidXMLRequest() : EVekErr(kEInvalidXMLRequest) {}
};
class EInvalidObjectID : public EVekErr {
 public:
  EInvalidObjectID() : EVekErr(kEInvalidObjectID) {}
};
class EInvalidObjectMethod : public EVekErr {
 public:
  EInvalidObjectMethod() : EVekErr(kEInvalidObjectMethod) {}
};
class EInvalidObjectProperty : public EVekErr {
 public:
  EInvalidObjectProperty() : EVekErr(kEInvalidObjectProperty) {}
};
class EReadOnlyObjectProperty : public EVekErr {
 public:
  EReadOnlyObjectProperty() : EVekErr(kEReadOnlyObjectProperty) {}
};
class ERPCSecurityViolation : public EVekErr {
 public:
  ERPCSecurityViolation() : EVekErr(kERPCSecurityViolation) {}
};
class ECantReadCss : public EVekErr {
 public:
  ECantReadCss() : EVekErr(kECantReadCss) {}
};
class ENoSuchCssProperty : public EVekErr {
 public:
  ENoSuchCssProperty() : EVekErr(kENoSuchCssProperty) {}
};
class EGenericParseError : public EVekErr {
 public:
  EGenericParseError() : EVekErr(kEGenericParseError) {}
};
class EObjectNotInDatabase : public EVekErr {
 public:
  EObjectNotInDatabase() : EVekErr(kEObjectNotInDatabase) {}
};
class EUserCanceled : public EVekErr {
 public:
  EUserCanceled() : EVekErr(kEUserCanceled) {}
};

// Wrong argument type; the payload, when given, names the argument.
class EBadParamType : public EVekErr {
 public:
  EBadParamType() noexcept : EVekErr(kEBadParamType) {}
  explicit EBadParamType(P<CKpString> name) noexcept;
  // The name as NUL-terminated text in the system encoding.
  explicit EBadParamType(const char* name);
};

// A required script argument is missing; the payload, when given, names the method.
class EBadParamCount : public EVekErr {
 public:
  EBadParamCount() noexcept : EVekErr(kEBadParamCount) {}
  explicit EBadParamCount(P<CKpString> name) noexcept;
  explicit EBadParamCount(const char* name);
};

struct VekErrorName {
  const char* name;
  int32_t code;
};

// Every name of the vocabulary with its code, in code order.
inline constexpr VekErrorName kVekErrorNames[] = {
    {"ENotImplemented", kENotImplemented},
    {"EBadParam", kEBadParam},
    {"EOutOfMem", kEOutOfMem},
    {"EFileNotFound", kEFileNotFound},
    {"EInternalError", kEInternalError},
    {"EWrongType", kEWrongType},
    {"EDiskFull", kEDiskFull},
    {"EArrayIndexOutOfBounds", kEArrayIndexOutOfBounds},
    {"EBufferTooSmall", kEBufferTooSmall},
    {"EDatabaseError", kEDatabaseError},
    {"EIllegalThreadAccess", kEIllegalThreadAccess},
    {"ENoSuchElement", kENoSuchElement},
    {"EResourceNotFound", kEResourceNotFound},
    {"EUnknownReaderFormat", kEUnknownReaderFormat},
    {"EGenericErrorOccurred", kEGenericErrorOccurred},
    {"ENoSliceableElems", kENoSliceableElems},
    {"ENotMyType", kENotMyType},
    {"EBadNesting", kEBadNesting},
    {"EGroupDepth", kEGroupDepth},
    {"ESharingViolation", kESharingViolation},
    {"ELowOnMem", kELowOnMem},
    {"EAppAlreadyRunning", kEAppAlreadyRunning},
    {"EDeletingLastMasterChild", kEDeletingLastMasterChild},
    {"ENoNestedMastersOrAliases", kENoNestedMastersOrAliases},
    {"EBadFileContents", kEBadFileContents},
    {"EFileIsReadOnly", kEFileIsReadOnly},
    {"EAppNotSerialized", kEAppNotSerialized},
    {"ECharConversionFailed", kECharConversionFailed},
    {"EUserInterrupted", kEUserInterrupted},
    {"ENoFilesSelected", kENoFilesSelected},
    {"EBadSelection", kEBadSelection},
    {"EBadParamType", kEBadParamType},
    {"EBadJsVersion", kEBadJsVersion},
    {"ENoActiveDocument", kENoActiveDocument},
    {"ENoNestedPasting", kENoNestedPasting},
    {"ECorelFileIsCompressed", kECorelFileIsCompressed},
    {"EDuplicateFileName", kEDuplicateFileName},
    {"EBadParamCount", kEBadParamCount},
    {"EOutOfBounds", kEOutOfBounds},
    {"EConnectFailure", kEConnectFailure},
    {"EConnectionClosed", kEConnectionClosed},
    {"EAttributeDoesntExist", kEAttributeDoesntExist},
    {"EInvalidXMLRequest", kEInvalidXMLRequest},
    {"EInvalidObjectID", kEInvalidObjectID},
    {"EInvalidObjectMethod", kEInvalidObjectMethod},
    {"EInvalidObjectProperty", kEInvalidObjectProperty},
    {"EReadOnlyObjectProperty", kEReadOnlyObjectProperty},
    {"ENotOnMainThread", kENotOnMainThread},
    {"ERPCSecurityViolation", kERPCSecurityViolation},
    {"ECantReadCss", kECantReadCss},
    {"ENoSuchCssProperty", kENoSuchCssProperty},
    {"EGenericParseError", kEGenericParseError},
    {"EBatchFileOpenError", kEBatchFileOpenError},
    {"ENoActiveSelection", kENoActiveSelection},
    {"EObjectNotInDatabase", kEObjectNotInDatabase},
    {"EUserCanceled", kEUserCanceled},
};

// Throws EOutOfMem with a null payload.
[[noreturn]] void ThrowOutOfMemory();

// Returns the pointer; throws EOutOfMem when it is null (after allocations that can fail).
template <typename T>
T* ThrowIfNull(T* pointer) {
  if (!pointer) ThrowOutOfMemory();
  return pointer;
}

// Throws a plain EVekErr with the code when it is not 0: platform statuses pass unchanged.
inline void ThrowIfVekErr(int32_t code) {
  if (code != 0) throw EVekErr(code);
}

inline void ThrowIfFalse(bool condition) {
  if (!condition) throw EBadParam();
}
