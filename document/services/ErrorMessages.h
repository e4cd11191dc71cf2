#pragma once
// From an error code to the text the user reads: the error-message table chooses a string
// resource id for each code, and the texts are the application's string resources.
//
// Codes are the system's 32-bit error codes (the 0x8004xxxx family) and negative platform
// result codes, which some file operations pass on unchanged.

#include <cstdint>

#include "base/CKpObject.h"
#include "base/CKpString.h"

class EVekErr;

// Fixed string ids of the error reports.
enum : int32_t {
  kGenericContextStringId = 22019,  // "could not complete your request"; the script Errors
                                    // object publishes it as CouldNotCompleteYourRequest
  kGenericErrorStringId = 23003,
};

// The code of an error raised by a script; its payload is a CKpString with the script's own
// message.
inline constexpr int32_t kEScriptError = static_cast<int32_t>(0x80041427);

// The message string id of the code: the first match in the table, 23003 for a code that is
// not in it.
int32_t GetErrorMessageId(int32_t code);
// Null for code 0; otherwise the string resource of GetErrorMessageId (EResourceNotFound when
// it is missing).
P<CKpString> GetErrorMessage(int32_t code);
// The script's own message for an error 0x80041427 that carries it, else GetErrorMessage.
P<CKpString> GetErrorText(const EVekErr& error);
// The string resource of the id, or string 22019 when the id has none.
P<CKpString> GetErrorContextString(int32_t id);
