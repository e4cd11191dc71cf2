// File names from outside: colon and POSIX paths, file URLs with percent escapes, very long
// names, as the file object, the FileSpec record and the URL layer take them. Nothing is created;
// paths that happen to name existing items are only looked at. Every failure is the system's
// error, and whatever is made answers its name, path and URL.
#include <cstdint>
#include <string>
#include <vector>

#include "base/CKpFile.h"
#include "base/CKpString.h"
#include "base/EVekErr.h"
#include "fuzz/FuzzSupport.h"
#include "libs/qvutility/FileSpec.h"
#include "platform/CFURL.h"
#include "platform/MacMemory.h"

namespace {

void AskFile(const CKpFile* file) {
  if (!file) return;
  try {
    file->GetName();
    file->GetExtension();
    file->GetFullPath();
    file->GetURL();
    file->GetDisplayName();
  } catch (const EVekErr&) {
  }
}

void AskSpec(const qv::FileSpec& spec) {
  UInt8 path[64];
  spec.GetPathName(path, sizeof path);
  int32_t length = 0;
  Handle full = nullptr;
  if (spec.GetFullPath(length, full) == noErr) DisposeHandle(full);
  if (CFURLRef url = spec.GetCFURL()) CFRelease(url);
  WideChar name[16];
  spec.GetName(name, 16);
}

void AskURL(const std::string& bytes, CFStringEncoding encoding) {
  CFURLRef url = CFURLCreateWithBytes(nullptr, reinterpret_cast<const UInt8*>(bytes.data()),
                                      static_cast<CFIndex>(bytes.size()), encoding, nullptr);
  if (!url) return;
  CFURLGetString(url);
  CFURLHasDirectoryPath(url);
  UInt8 small[32];
  CFURLGetFileSystemRepresentation(url, true, small, sizeof small);
  std::vector<UInt8> large(bytes.size() * 3 + 16);
  CFURLGetFileSystemRepresentation(url, true, large.data(), static_cast<CFIndex>(large.size()));
  if (CFStringRef path = CFURLCopyFileSystemPath(url, kCFURLPOSIXPathStyle)) CFRelease(path);
  CFStringRef last = CFURLCopyLastPathComponent(url);
  if (CFURLRef parent = CFURLCreateCopyDeletingLastPathComponent(nullptr, url)) {
    if (last) {
      if (CFURLRef again = CFURLCreateCopyAppendingPathComponent(nullptr, parent, last, false)) CFRelease(again);
    }
    CFRelease(parent);
  }
  if (last) CFRelease(last);
  qv::FileSpec spec;
  if (spec.Init(url, true) == noErr) AskSpec(spec);
  CFRelease(url);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::ByteReader in(data, size);
  const uint8_t flags = in.Byte();
  const bool resolveAlias = flags & 1;
  const std::string bytes = in.Rest();
  // The same input as 8-bit units (ASCII paths and URLs) and as UTF-16, each up to a 0 unit.
  WideString narrow, wide;
  for (char c : bytes) {
    if (c == 0) break;
    narrow.push_back(static_cast<uint8_t>(c));
  }
  for (size_t i = 0; i + 1 < bytes.size(); i += 2) {
    const WideChar unit = static_cast<WideChar>(static_cast<uint8_t>(bytes[i]) | (static_cast<uint8_t>(bytes[i + 1]) << 8));
    if (unit == 0) break;
    wide.push_back(unit);
  }

  for (const WideString& text : {narrow, wide}) {
    P<CKpString> string = MakeStringFromStdString(text);
    try {
      AskFile(CKpFile::FromPath(string.get(), resolveAlias).get());
    } catch (const EVekErr&) {
    }
    try {
      AskFile(CKpFile::FromURL(string.get(), resolveAlias).get());
    } catch (const EVekErr&) {
    }
    WideString url;
    if (FileURLFromColonPath(text, url) == 0) {
      FUZZ_CHECK(url.size() <= 1023);
      try {
        AskFile(CKpFile::FromURL(MakeStringFromStdString(url).get(), resolveAlias).get());
      } catch (const EVekErr&) {
      }
    }
    qv::FileSpec spec;
    if (MakeFileSpecFromFileURL(text.c_str(), resolveAlias, spec) == 0) AskSpec(spec);
    if (spec.Init(text.c_str(), flags & 2) == noErr) AskSpec(spec);
    ReplaceExtension(text, WideStringView(text).substr(text.size() / 2), flags & 4);
  }

  const std::string path(bytes.c_str());
  qv::FileSpec spec;
  if (spec.Init(reinterpret_cast<const UInt8*>(path.c_str()), flags & 2) == noErr) AskSpec(spec);
  AskURL(bytes, kCFStringEncodingUTF8);
  AskURL(bytes, kCFStringEncodingMacRoman);
  return 0;
}
