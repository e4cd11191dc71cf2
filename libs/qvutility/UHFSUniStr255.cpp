#include "libs/qvutility/UHFSUniStr255.h"

#include <algorithm>

#include "platform/FilesUnicode.h"

HFSUniStr255 UHFSUniStr255::FromUnits(const WideChar* units, size_t length) {
  HFSUniStr255 name{};
  name.length = static_cast<UInt16>(std::min<size_t>(length, 255));
  std::copy_n(units, name.length, name.unicode);
  return name;
}

HFSUniStr255 UHFSUniStr255::ComposedFromString(CFStringRef text) {
  HFSUniStr255 name{};
  CFIndex length = std::min<CFIndex>(CFStringGetLength(text), 255);
  CFStringGetCharacters(text, CFRangeMake(0, length), name.unicode);
  name.length = static_cast<UInt16>(length);
  ConvertDecomposedFileNameToComposed(name);
  return name;
}

bool UHFSUniStr255::ConvertTo(HFSUniStr255& name, const WideChar* text) {
  size_t length = 0;
  if (text != nullptr) {
    while (text[length] != 0 && length <= 255) ++length;  // no need to count past what fits
  }
  name.length = static_cast<UInt16>(std::min<size_t>(length, 255));
  std::copy_n(text ? text : u"", name.length, name.unicode);
  return length <= 255;
}

void UHFSUniStr255::CopyOut(WideChar* buffer, const HFSUniStr255& name, uint16_t capacity) {
  if (buffer == nullptr || capacity == 0) return;
  size_t count = std::min<size_t>({name.length, 255, static_cast<size_t>(capacity - 1)});
  std::copy_n(name.unicode, count, buffer);
  buffer[count] = 0;
}

int UHFSUniStr255::strrchr(const HFSUniStr255& name, WideChar character) {
  for (int i = std::min<int>(name.length, 255) - 1; i >= 0; --i) {
    if (name.unicode[i] == character) return i;
  }
  return -1;
}

OSStatus ConvertUnicodeToCanonical1(unsigned char composed, const UniChar* source, uint32_t sourceBytes,
                                    UniChar* output, uint32_t outputCapacityBytes, uint32_t* outputBytes) {
  ByteCount written = 0;
  OSStatus status = FilesNormalizeUnicode(composed ? kFilesFormComposed : kFilesFormHFSDecomposed, source, sourceBytes,
                                          output, outputCapacityBytes, &written);
  if (outputBytes) *outputBytes = written;
  return status;
}

namespace {
// Names convert in a buffer of 255 units on the stack; a result that does not fit leaves the name.
void ConvertName(HFSUniStr255& name, unsigned char composed) {
  UniChar converted[255];
  uint32_t bytes = 0;
  uint32_t length = std::min<uint32_t>(name.length, 255);
  OSStatus status = ConvertUnicodeToCanonical1(composed, name.unicode, length * 2, converted, sizeof converted, &bytes);
  if (status != 0 || bytes == 0) return;
  name.length = static_cast<UInt16>(bytes / 2);
  std::copy_n(converted, name.length, name.unicode);
}
}  // namespace

void ConvertDecomposedFileNameToComposed(HFSUniStr255& name) { ConvertName(name, 1); }
void ConvertComposedFileNameToDecomposed(HFSUniStr255& name) { ConvertName(name, 0); }
