#include "libs/qvutility/CCFString.h"

#include <string>

#include "platform/CFBundle.h"
#include "platform/ScriptManager.h"

// The holders' Get is exported from here as well as inlined into clients.
template class CFStringTemp<CFStringRef>;

namespace {
CFIndex UnitCount(const WideChar* text) {
  return text ? static_cast<CFIndex>(std::char_traits<char16_t>::length(text)) : 0;
}
}  // namespace

CCFString::CCFString(const HFSUniStr255& name) {
  ref = CFStringCreateWithCharacters(kCFAllocatorDefault, name.unicode, name.length < 255 ? name.length : 255);
}

CCFString::CCFString(const WideChar* text) {
  if (text) ref = CFStringCreateWithCharacters(kCFAllocatorDefault, text, UnitCount(text));
}

CCFString::CCFString(const WideChar* text, int32_t length) {
  ref = CFStringCreateWithCharacters(kCFAllocatorDefault, text, length);
}

CCFString::CCFString(const unsigned char* text) {
  ref = CFStringCreateWithCString(kCFAllocatorDefault, reinterpret_cast<const char*>(text), kCFStringEncodingUTF8);
}

CCFString::CCFString(const char* text) {
  ref = CFStringCreateWithCString(kCFAllocatorDefault, text, GetApplicationTextEncoding());
}

CCFString::CCFString(CFStringRef key, const char*) {
  if (key) ref = CFBundleCopyLocalizedString(CFBundleGetMainBundle(), key, key, nullptr);
}

void CCFMutableString::InitMutable(CFStringRef text, int32_t capacity) {
  if (text == nullptr) return;
  ref = CFStringCreateMutableCopy(kCFAllocatorDefault, capacity ? capacity : CFStringGetLength(text), text);
}

CCFMutableString::CCFMutableString(CFStringRef text, int32_t capacity) { InitMutable(text, capacity); }

CCFMutableString::CCFMutableString(const char* text, int32_t capacity) {
  CCFString temporary(text);
  InitMutable(temporary, capacity);
}

CCFMutableString::CCFMutableString(const unsigned char* text, int32_t capacity) {
  CCFString temporary(text);
  InitMutable(temporary, capacity);
}

CCFMutableString::CCFMutableString(HFSUniStr255& name, int32_t capacity) {
  CFIndex length = name.length < 255 ? name.length : 255;
  // The name holds 255 units: a larger capacity would let edits run past it.
  CFIndex room = capacity > 0 ? (capacity < 255 ? capacity : 255) : length;
  if (room < length) room = length;
  ref = CFStringCreateMutableWithExternalCharactersNoCopy(kCFAllocatorDefault, name.unicode, length, room,
                                                          kCFAllocatorNull);
}

CCFMutableString::CCFMutableString(WideChar* text, int32_t capacity) {
  CFIndex length = UnitCount(text);
  ref = CFStringCreateMutableWithExternalCharactersNoCopy(kCFAllocatorDefault, text, length,
                                                          capacity > length ? capacity : length, kCFAllocatorNull);
}
