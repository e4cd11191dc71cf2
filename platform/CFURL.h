#pragma once
// CoreFoundation URLs, held as their UTF-8 text. File URLs ("file:///path", "file://localhost/path")
// map to POSIX paths with percent escapes; a trailing "/" marks a folder.

#include "platform/CFString.h"

struct __CFURL;
using CFURLRef = const __CFURL*;
struct FSRef;

using CFURLPathStyle = CFIndex;
enum : CFURLPathStyle { kCFURLPOSIXPathStyle = 0 };

// Null when the bytes are not valid in the encoding or hold no URL text.
EMBERPLATFORM_API CFURLRef CFURLCreateWithBytes(CFAllocatorRef alloc, const UInt8* URLBytes, CFIndex length,
                                                CFStringEncoding encoding, CFURLRef baseURL);
EMBERPLATFORM_API CFURLRef CFURLCreateWithString(CFAllocatorRef alloc, CFStringRef URLString, CFURLRef baseURL);
// An absolute POSIX path; a relative one is taken from the current folder.
EMBERPLATFORM_API CFURLRef CFURLCreateWithFileSystemPath(CFAllocatorRef alloc, CFStringRef filePath,
                                                         CFURLPathStyle pathStyle, Boolean isDirectory);
EMBERPLATFORM_API CFURLRef CFURLCreateFromFSRef(CFAllocatorRef alloc, const FSRef* fsRef);

// The URL's text; not retained, valid as long as the URL.
EMBERPLATFORM_API CFStringRef CFURLGetString(CFURLRef anURL);
// True when the URL is a file URL of an existing item; fills its reference.
EMBERPLATFORM_API Boolean CFURLGetFSRef(CFURLRef url, FSRef* fsRef);
EMBERPLATFORM_API Boolean CFURLGetFileSystemRepresentation(CFURLRef url, Boolean resolveAgainstBase, UInt8* buffer,
                                                           CFIndex maxBufLen);
EMBERPLATFORM_API CFStringRef CFURLCopyFileSystemPath(CFURLRef anURL, CFURLPathStyle pathStyle);
EMBERPLATFORM_API Boolean CFURLHasDirectoryPath(CFURLRef anURL);

// The last path component without escapes ("/" for the root), or null when the URL has no path.
EMBERPLATFORM_API CFStringRef CFURLCopyLastPathComponent(CFURLRef url);
EMBERPLATFORM_API CFURLRef CFURLCreateCopyDeletingLastPathComponent(CFAllocatorRef alloc, CFURLRef url);
EMBERPLATFORM_API CFURLRef CFURLCreateCopyAppendingPathComponent(CFAllocatorRef alloc, CFURLRef url,
                                                                 CFStringRef pathComponent, Boolean isDirectory);
