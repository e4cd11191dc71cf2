#pragma once
// The error exceptions: EVekErr carries a 32-bit result code (the 0x8004xxxx family, a platform
// status passed on unchanged, or 0) and an optional detail object. Subclasses add no fields;
// they exist so that handlers can catch by kind. Errors are thrown by value and caught by
// reference; they never cross a C boundary.

#include <cstdint>

#include "base/CKpObject.h"
#include "base/OutOfMem.h"

// The single place every non-zero error construction passes: a breakpoint here stops at every
// error the system raises. Never inlined, so the breakpoint always hits.
[[gnu::noinline]] inline void ErrorTrap() noexcept { asm volatile(""); }

// The system's error vocabulary, written once: every code with its name (the script layer
// publishes each name with its code), in code order. CLASS entries also get an exception class of
// that name; CODE entries are thrown as a plain EVekErr or have a class of their own below.
#define KP_VEK_ERRORS(CODE, CLASS)              \
  CODE(ENotImplemented, 0x80004001)            \
  CLASS(EBadParam, 0x80040001)                 \
  CLASS(EOutOfMem, 0x80040002)                 \
  CLASS(EFileNotFound, 0x80040006)             \
  CLASS(EInternalError, 0x80040014)            \
  CODE(EWrongType, 0x8004002B)                 \
  CLASS(EDiskFull, 0x80040387)                 \
  CLASS(EArrayIndexOutOfBounds, 0x80041410)    \
  CODE(EBufferTooSmall, 0x80041411)            \
  CLASS(EDatabaseError, 0x80041412)            \
  CODE(EIllegalThreadAccess, 0x80041413)       \
  CLASS(ENoSuchElement, 0x80041414)            \
  CLASS(EResourceNotFound, 0x80041415)         \
  CLASS(EUnknownReaderFormat, 0x80041416)      \
  CLASS(EGenericErrorOccurred, 0x80041417)     \
  CODE(ENoSliceableElems, 0x80041418)          \
  CLASS(ENotMyType, 0x80041419)                \
  CODE(EBadNesting, 0x8004141A)                \
  CODE(EGroupDepth, 0x8004141B)                \
  CLASS(ESharingViolation, 0x8004141C)         \
  CODE(ELowOnMem, 0x8004141D)                  \
  CODE(EAppAlreadyRunning, 0x8004141E)         \
  CODE(EDeletingLastMasterChild, 0x8004141F)   \
  CLASS(ENoNestedMastersOrAliases, 0x80041420) \
  CODE(EBadFileContents, 0x80041421)           \
  CLASS(EFileIsReadOnly, 0x80041422)           \
  CODE(EAppNotSerialized, 0x80041423)          \
  CLASS(ECharConversionFailed, 0x80041424)     \
  CLASS(EUserInterrupted, 0x80041425)          \
  CODE(ENoFilesSelected, 0x80041426)           \
  CLASS(EBadSelection, 0x80041428)             \
  CODE(EBadParamType, 0x80041429)              \
  CLASS(EBadJsVersion, 0x8004142A)             \
  CLASS(ENoActiveDocument, 0x8004142B)         \
  CLASS(ENoNestedPasting, 0x8004142C)          \
  CODE(ECorelFileIsCompressed, 0x8004142D)     \
  CLASS(EDuplicateFileName, 0x8004142E)        \
  CODE(EBadParamCount, 0x8004142F)             \
  CLASS(EOutOfBounds, 0x80041431)              \
  CLASS(EConnectFailure, 0x80041436)           \
  CLASS(EConnectionClosed, 0x80041437)         \
  CLASS(EAttributeDoesntExist, 0x80041438)     \
  CLASS(EInvalidXMLRequest, 0x80041439)        \
  CLASS(EInvalidObjectID, 0x80041440)          \
  CLASS(EInvalidObjectMethod, 0x80041441)      \
  CLASS(EInvalidObjectProperty, 0x80041442)    \
  CLASS(EReadOnlyObjectProperty, 0x80041443)   \
  CODE(ENotOnMainThread, 0x80041444)           \
  CLASS(ERPCSecurityViolation, 0x80041445)     \
  CLASS(ECantReadCss, 0x80041446)              \
  CLASS(ENoSuchCssProperty, 0x80041447)        \
  CLASS(EGenericParseError, 0x80041448)        \
  CODE(EBatchFileOpenError, 0x80041449)        \
  CODE(ENoActiveSelection, 0x80041450)         \
  CLASS(EObjectNotInDatabase, 0x80041451)      \
  CLASS(EUserCanceled, 0x80045208)

#define KP_VEK_ERROR_CONSTANT(name, value) \
  inline constexpr int32_t k##name = static_cast<int32_t>(value);
KP_VEK_ERRORS(KP_VEK_ERROR_CONSTANT, KP_VEK_ERROR_CONSTANT)
#undef KP_VEK_ERROR_CONSTANT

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

#define KP_VEK_ERROR_NO_CLASS(name, value)
#define KP_VEK_ERROR_CLASS(name, value) \
  class name : public EVekErr {         \
   public:                              \
    name() : EVekErr(k##name) {}        \
  };
KP_VEK_ERRORS(KP_VEK_ERROR_NO_CLASS, KP_VEK_ERROR_CLASS)
#undef KP_VEK_ERROR_CLASS
#undef KP_VEK_ERROR_NO_CLASS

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
#define KP_VEK_ERROR_NAME(name, value) {#name, k##name},
inline constexpr VekErrorName kVekErrorNames[] = {
    KP_VEK_ERRORS(KP_VEK_ERROR_NAME, KP_VEK_ERROR_NAME)};
#undef KP_VEK_ERROR_NAME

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
