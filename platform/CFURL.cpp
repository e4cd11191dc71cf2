#include "platform/CFURL.h"

#include <limits.h>
#include <stdlib.h>
#include <unistd.h>

#include <cctype>
#include <new>
#include <string>

#include "platform/CFObject_p.h"
#include "platform/Files.h"

struct __CFURL : CFObjectBase {
  std::string text;                // UTF-8
  CFStringRef string = nullptr;    // the text as a string, for CFURLGetString
  ~__CFURL() override { CFRelease(string); }
};

namespace {

CFURLRef MakeURL(std::string text) {
  auto* url = new (std::nothrow) __CFURL;
  if (url == nullptr) return nullptr;
  url->text = std::move(text);
  WideString units;
  if (cfprivate::DecodeBytes(reinterpret_cast<const UInt8*>(url->text.data()), url->text.size(), kCFStringEncodingUTF8,
                             units)) {
    url->string = cfprivate::MakeString(units);
  }
  return url;
}

// Where the path of a URL starts and ends: after "scheme://authority", before "?" or "#".
void PathBounds(const std::string& text, size_t& start, size_t& end) {
  start = 0;
  size_t colon = text.find(':');
  size_t firstSlash = text.find('/');
  if (colon != std::string::npos && (firstSlash == std::string::npos || colon < firstSlash)) start = colon + 1;
  if (text.compare(start, 2, "//") == 0) {
    size_t authorityEnd = text.find_first_of("/?#", start + 2);
    start = authorityEnd == std::string::npos ? text.size() : authorityEnd;
  }
  end = text.find_first_of("?#", start);
  if (end == std::string::npos) end = text.size();
}

std::string Unescape(std::string_view text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '%' && i + 2 < text.size() && std::isxdigit(static_cast<unsigned char>(text[i + 1])) &&
        std::isxdigit(static_cast<unsigned char>(text[i + 2]))) {
      out.push_back(static_cast<char>(std::stoi(std::string(text.substr(i + 1, 2)), nullptr, 16)));
      i += 2;
    } else {
      out.push_back(text[i]);
    }
  }
  return out;
}

bool IsFileURL(const std::string& text, std::string& path) {
  std::string lower = text.substr(0, 7);
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (lower != "file://") return false;
  size_t start, end;
  PathBounds(text, start, end);
  std::string host = text.substr(7, start - 7);
  if (!host.empty() && host != "localhost") return false;
  path = Unescape(std::string_view(text).substr(start, end - start));
  if (path.empty() || path[0] != '/' || path.find('\0') != std::string::npos) return false;
  return true;
}

// Escapes everything but the characters a path may hold as they are; keepSlash says whether "/"
// separates components (a single component escapes it).
std::string Escape(std::string_view bytes, bool keepSlash) {
  static const char kHex[] = "0123456789ABCDEF";
  std::string out;
  for (unsigned char c : bytes) {
    bool plain = std::isalnum(c) || std::string_view("-._~!$&'()*+,;=:@").find(static_cast<char>(c)) != std::string::npos ||
                 (keepSlash && c == '/');
    if (plain) {
      out.push_back(static_cast<char>(c));
    } else {
      out.push_back('%');
      out.push_back(kHex[c >> 4]);
      out.push_back(kHex[c & 15]);
    }
  }
  return out;
}

std::string Utf8Of(CFStringRef string) {
  std::string bytes;
  if (string) cfprivate::EncodeUnits(string->View(), kCFStringEncodingUTF8, bytes);
  return bytes;
}

CFStringRef StringOfUtf8(const std::string& bytes) {
  WideString units;
  if (!cfprivate::DecodeBytes(reinterpret_cast<const UInt8*>(bytes.data()), bytes.size(), kCFStringEncodingUTF8, units)) {
    return nullptr;
  }
  return cfprivate::MakeString(units);
}

}  // namespace

CFURLRef CFURLCreateWithBytes(CFAllocatorRef, const UInt8* URLBytes, CFIndex length, CFStringEncoding encoding,
                              CFURLRef) {
  if (URLBytes == nullptr || length <= 0) return nullptr;
  WideString units;
  if (!cfprivate::DecodeBytes(URLBytes, static_cast<size_t>(length), encoding, units)) return nullptr;
  std::string text;
  if (!cfprivate::EncodeUnits(units, kCFStringEncodingUTF8, text)) return nullptr;
  for (char c : text) {
    if (c == '\0' || c == ' ' || c == '\n' || c == '\r' || c == '\t') return nullptr;  // not URL text
  }
  return MakeURL(std::move(text));
}

CFURLRef CFURLCreateWithString(CFAllocatorRef alloc, CFStringRef URLString, CFURLRef baseURL) {
  std::string text = Utf8Of(URLString);
  return CFURLCreateWithBytes(alloc, reinterpret_cast<const UInt8*>(text.data()), static_cast<CFIndex>(text.size()),
                              kCFStringEncodingUTF8, baseURL);
}

CFURLRef CFURLCreateWithFileSystemPath(CFAllocatorRef, CFStringRef filePath, CFURLPathStyle pathStyle,
                                       Boolean isDirectory) {
  if (filePath == nullptr || pathStyle != kCFURLPOSIXPathStyle) return nullptr;
  std::string path = Utf8Of(filePath);
  if (path.empty()) return nullptr;
  if (path[0] != '/') {
    char cwd[PATH_MAX];
    if (::getcwd(cwd, sizeof cwd) == nullptr) return nullptr;
    path = std::string(cwd) + "/" + path;
  }
  if (isDirectory && path.back() != '/') path += '/';
  return MakeURL("file://" + Escape(path, true));
}

CFURLRef CFURLCreateFromFSRef(CFAllocatorRef, const FSRef* fsRef) {
  UInt8 path[PATH_MAX + 1];
  if (FSRefMakePath(fsRef, path, sizeof path) != noErr) return nullptr;
  FSCatalogInfo info;
  if (FSGetCatalogInfo(fsRef, kFSCatInfoNodeFlags, &info, nullptr, nullptr, nullptr) != noErr) return nullptr;
  std::string text = reinterpret_cast<const char*>(path);
  if ((info.nodeFlags & kFSNodeIsDirectoryMask) && text.back() != '/') text += '/';
  return MakeURL("file://" + Escape(text, true));
}

CFStringRef CFURLGetString(CFURLRef anURL) {
  return anURL ? anURL->string : nullptr;
}

Boolean CFURLGetFSRef(CFURLRef url, FSRef* fsRef) {
  std::string path;
  if (url == nullptr || fsRef == nullptr || !IsFileURL(url->text, path)) return false;
  return FSPathMakeRef(reinterpret_cast<const UInt8*>(path.c_str()), fsRef, nullptr) == noErr;
}

Boolean CFURLGetFileSystemRepresentation(CFURLRef url, Boolean, UInt8* buffer, CFIndex maxBufLen) {
  std::string path;
  if (url == nullptr || buffer == nullptr || !IsFileURL(url->text, path)) return false;
  if (path.size() > 1 && path.back() == '/') path.pop_back();
  if (maxBufLen <= 0 || path.size() + 1 > static_cast<size_t>(maxBufLen)) return false;
  std::copy(path.begin(), path.end(), buffer);
  buffer[path.size()] = 0;
  return true;
}

CFStringRef CFURLCopyFileSystemPath(CFURLRef anURL, CFURLPathStyle pathStyle) {
  std::string path;
  if (anURL == nullptr || pathStyle != kCFURLPOSIXPathStyle) return nullptr;
  if (!IsFileURL(anURL->text, path)) {
    size_t start, end;
    PathBounds(anURL->text, start, end);
    path = Unescape(std::string_view(anURL->text).substr(start, end - start));
  }
  if (path.size() > 1 && path.back() == '/') path.pop_back();
  return StringOfUtf8(path);
}

Boolean CFURLHasDirectoryPath(CFURLRef anURL) {
  if (anURL == nullptr) return false;
  size_t start, end;
  PathBounds(anURL->text, start, end);
  return end > start && anURL->text[end - 1] == '/';
}

CFStringRef CFURLCopyLastPathComponent(CFURLRef url) {
  if (url == nullptr) return nullptr;
  size_t start, end;
  PathBounds(url->text, start, end);
  std::string_view path = std::string_view(url->text).substr(start, end - start);
  if (path.empty()) return nullptr;
  while (path.size() > 1 && path.back() == '/') path.remove_suffix(1);
  if (path == "/") return StringOfUtf8("/");
  size_t slash = path.find_last_of('/');
  return StringOfUtf8(Unescape(slash == std::string_view::npos ? path : path.substr(slash + 1)));
}

CFURLRef CFURLCreateCopyDeletingLastPathComponent(CFAllocatorRef, CFURLRef url) {
  if (url == nullptr) return nullptr;
  size_t start, end;
  PathBounds(url->text, start, end);
  std::string_view path = std::string_view(url->text).substr(start, end - start);
  while (path.size() > 1 && path.back() == '/') path.remove_suffix(1);
  size_t slash = path.find_last_of('/');
  // The root has no parent: its copy is the root again.
  std::string kept = slash == std::string_view::npos ? std::string() : std::string(path.substr(0, slash + 1));
  if (kept.empty() && !path.empty() && path[0] == '/') kept = "/";
  return MakeURL(url->text.substr(0, start) + kept);
}

CFURLRef CFURLCreateCopyAppendingPathComponent(CFAllocatorRef, CFURLRef url, CFStringRef pathComponent,
                                               Boolean isDirectory) {
  if (url == nullptr || pathComponent == nullptr) return nullptr;
  size_t start, end;
  PathBounds(url->text, start, end);
  std::string text = url->text.substr(0, end);
  if (text.size() == start || text.back() != '/') text += '/';
  text += Escape(Utf8Of(pathComponent), false);
  if (isDirectory) text += '/';
  text += url->text.substr(end);
  return MakeURL(std::move(text));
}
