#pragma once
// Resource Manager: typed, numbered resources held in a chain of open resource files.
//
// There are no resource forks on this platform. A resource file is opened from a table of
// entries in memory (the application's own resources are compiled into the program); the
// entries' bytes are copied when the file is opened. Files are chained in opening order, and
// the search of GetResource covers the current file and every file opened before it, newest
// first, as on the original platform; Get1Resource looks in the current file alone.
//
// Each GetResource hands out its own copy of the resource's bytes in a new handle, so callers on
// different threads never share one; ReleaseResource frees that copy. The current file and the
// chain are process-wide; ResError is the calling thread's result of its last call here.

#include "platform/MacTypes.h"

enum : OSErr {
  resNotFound = -192,   // no resource of that type and id in the files searched
  resFNotFound = -193,  // the reference number names no open resource file
};

// One resource of a file to open: its type, its id and its bytes.
struct ResourceEntry {
  ResType type;
  SInt16 id;
  const void* data;
  Size size;
};

// Four-character codes as the original platform wrote them: the first character in the most
// significant byte ('STR ' is 0x53545220).
constexpr ResType MakeResType(const char (&code)[5]) {
  return (static_cast<ResType>(static_cast<unsigned char>(code[0])) << 24) |
         (static_cast<ResType>(static_cast<unsigned char>(code[1])) << 16) |
         (static_cast<ResType>(static_cast<unsigned char>(code[2])) << 8) |
         static_cast<ResType>(static_cast<unsigned char>(code[3]));
}

// Ours: opens a resource file made of the entries (later entries of the same type and id are
// ignored) and makes it the current file. Answers its reference number (1 and up), or -1 with
// ResError set when the table is invalid (a null table with a count, data missing, a negative
// size) or memory runs out.
EMBERPLATFORM_API SInt16 OpenResFileFromEntries(const ResourceEntry* entries, ItemCount count);
// Closes the file; when it was current, the file opened just before it becomes current.
EMBERPLATFORM_API void CloseResFile(SInt16 refNum);

EMBERPLATFORM_API SInt16 CurResFile();
// Makes an open file current; an unknown reference leaves the current file and sets
// resFNotFound.
EMBERPLATFORM_API void UseResFile(SInt16 refNum);
EMBERPLATFORM_API OSErr ResError();

// A new handle with a copy of the resource's bytes, or null with ResError resNotFound.
EMBERPLATFORM_API Handle GetResource(ResType type, SInt16 id);
EMBERPLATFORM_API Handle Get1Resource(ResType type, SInt16 id);
// The byte count of a handle from GetResource (-1 for null).
EMBERPLATFORM_API SInt32 GetResourceSizeOnDisk(Handle resource);
// Frees a handle from GetResource; null is ignored.
EMBERPLATFORM_API void ReleaseResource(Handle resource);
