#include "base/TextToUnicode.h"

#include "base/CKpMutex.h"
#include "base/EVekErr.h"
#include "base/text/CharClasses.h"
#include "platform/ScriptManager.h"
#include "platform/TextEncodingConverter.h"
#include "base/text/MacTextEncoding.h"

namespace {

constexpr OptionBits kConversionFlags = kUnicodeUseFallbacksMask | kUnicodeLooseMappingsMask;
constexpr uint32_t kMeasuringScratchBytes = 16;

bool IsSuccess(OSStatus status) {
  return status == noErr || status == kTECUsedFallbacksStatus || status == kTECPartialCharErr;
}

bool IsMissingTable(OSStatus status) {
  return status == kTextUnsupportedEncodingErr || status == kTECMissingTableErr ||
         status == kTECTableChecksumErr;
}

// Disposes a converter made for one call.
class StTextToUnicodeInfo {
 public:
  StTextToUnicodeInfo() = default;
  StTextToUnicodeInfo(const StTextToUnicodeInfo&) = delete;
  StTextToUnicodeInfo& operator=(const StTextToUnicodeInfo&) = delete;
  ~StTextToUnicodeInfo() { Dispose(); }
  void Dispose() {
    if (info) DisposeTextToUnicodeInfo(&info);
  }
  TextToUnicodeInfo info = nullptr;
};

}  // namespace

bool UsesApplicationTextEncoding() { return IsApplicationTextEncodingSet(); }

bool AsciiToUnicode(const void* bytes, uint32_t count, uint32_t* bytesRead, UniChar* buffer,
                    uint32_t capacity, uint32_t* unitsWritten) {
  const auto* in = static_cast<const uint8_t*>(bytes);
  uint32_t copied = 0;
  bool ok = true;
  while (copied < count) {
    uint8_t byte = in[copied];
    if (byte >= 128 || NeedsUnicodeEscape(byte) || (buffer && copied >= capacity)) {
      ok = false;
      break;
    }
    if (buffer) buffer[copied] = byte;
    ++copied;
  }
  if (bytesRead) *bytesRead = copied;
  if (unitsWritten) *unitsWritten = copied;
  return ok;
}

bool TextToUnicode(const void* bytes, uint32_t count, uint32_t* bytesRead, UniChar* buffer,
                   uint32_t capacity, uint32_t* unitsWritten, ScriptCode script) {
  if (bytesRead) *bytesRead = 0;
  if (unitsWritten) *unitsWritten = 0;

  // 1. Plain ASCII never reaches a converter.
  if (script == -1 && AsciiToUnicode(bytes, count, bytesRead, capacity ? buffer : nullptr,
                                     capacity, unitsWritten))
    return true;

  // 2. The encoding.
  TextEncoding encoding;
  if (script == -1 || GetScriptVariable(script, smScriptVersion) == 0)
    encoding = UsesApplicationTextEncoding()
                   ? GetTextEncodingBase(GetApplicationTextEncoding())
                   : static_cast<TextEncoding>(FontToScript(GetSysFont()));
  else
    encoding = static_cast<TextEncoding>(script);

  // 3. The converter. The mapping record is this call's own, so other threads' calls cannot
  // change the encoding under it; the start-up converter is shared and used under its lock.
  UnicodeMapping mapping = {CreateTextEncoding(kTextEncodingUnicodeDefault,
                                               kTextEncodingDefaultVariant, kUnicode16BitFormat),
                            encoding, kUnicodeUseLatestMapping};
  StKpMutexLock lock(GetStartupConverterMutex());
  ScriptCode startupScript = smRoman;
  TextToUnicodeInfo startup = GetStartupTextToUnicodeInfo(&startupScript);
  StTextToUnicodeInfo made;
  TextToUnicodeInfo converter = nullptr;
  if (startup && encoding == static_cast<TextEncoding>(startupScript)) {
    converter = startup;
  } else {
    OSStatus status = CreateTextToUnicodeInfo(&mapping, &made.info);
    if (IsMissingTable(status)) {
      made.Dispose();
      mapping.otherEncoding = kTextEncodingMacRoman;
      if (capacity && count > capacity) count = capacity;
      status = CreateTextToUnicodeInfo(&mapping, &made.info);
    }
    ThrowIfVekErr(status);
    converter = made.info;
  }

  // 4. Convert, or count through a small scratch output.
  OSStatus status;
  ByteCount read = 0;
  ByteCount outputBytes = 0;
  if (capacity) {
    status = ConvertFromTextToUnicode(converter, count, bytes, kConversionFlags, capacity * 2,
                                      &read, &outputBytes, buffer);
  } else {
    UniChar scratch[kMeasuringScratchBytes / 2];
    const auto* in = static_cast<const uint8_t*>(bytes);
    status = noErr;
    while (read < count) {
      ByteCount chunkRead = 0;
      ByteCount chunkBytes = 0;
      status = ConvertFromTextToUnicode(converter, count - read, in + read, kConversionFlags,
                                        kMeasuringScratchBytes, &chunkRead, &chunkBytes, scratch);
      read += chunkRead;
      outputBytes += chunkBytes;
      if (status != noErr && status != kTECOutputBufferFullStatus) break;
      status = noErr;
      if (chunkRead == 0) break;  // no progress: nothing more can be converted
    }
    if (IsSuccess(status)) read = count;
  }

  // 5. Malformed text with the automatic choice is read as Mac Roman instead.
  if (status == kTextMalformedInputErr && script == -1 && encoding != kTextEncodingMacRoman) {
    made.Dispose();
    return TextToUnicode(bytes, count, bytesRead, buffer, capacity, unitsWritten, smRoman);
  }

  // 6. Counts.
  if (bytesRead) *bytesRead = read;
  if (unitsWritten) *unitsWritten = outputBytes / 2;
  return IsSuccess(status);
}
