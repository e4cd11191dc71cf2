#include "platform/TextUtils.h"

#include <unicode/uchar.h>

#include <array>
#include <mutex>

#include "platform/ScriptManager.h"
#include "platform/TextEncodingConverter.h"

namespace {

// A byte-to-byte lower-casing table for one script, the identity where nothing maps.
struct LowerTable {
  std::array<UInt8, 256> bytes{};
};

void BuildTable(ScriptCode script, LowerTable& table) {
  for (int byte = 0; byte < 256; ++byte) table.bytes[byte] = static_cast<UInt8>(byte);
  UnicodeMapping mapping{CreateTextEncoding(kTextEncodingUnicodeDefault, 0, kUnicode16BitFormat),
                         CreateTextEncoding(static_cast<TextEncodingBase>(script), 0, 0),
                         kUnicodeUseLatestMapping};
  TextToUnicodeInfo toUnicode = nullptr;
  UnicodeToTextInfo toText = nullptr;
  if (CreateTextToUnicodeInfo(&mapping, &toUnicode) != noErr) return;
  if (CreateUnicodeToTextInfo(&mapping, &toText) != noErr) {
    DisposeTextToUnicodeInfo(&toUnicode);
    return;
  }
  for (int byte = 0; byte < 256; ++byte) {
    const UInt8 in = static_cast<UInt8>(byte);
    UniChar unit = 0;
    ByteCount read = 0;
    ByteCount written = 0;
    if (ConvertFromTextToUnicode(toUnicode, 1, &in, 0, sizeof unit, &read, &written, &unit) !=
            noErr ||
        written != sizeof unit)
      continue;
    const UniChar lower = static_cast<UniChar>(u_tolower(unit));
    if (lower == unit) continue;
    UInt8 out = 0;
    if (ConvertFromUnicodeToText(toText, sizeof lower, &lower, 0, 1, &read, &written, &out) ==
            noErr &&
        written == 1)
      table.bytes[byte] = out;
  }
  DisposeUnicodeToTextInfo(&toText);
  DisposeTextToUnicodeInfo(&toUnicode);
}

const LowerTable* TableFor(ScriptCode script) {
  static constexpr ScriptCode kScripts[] = {smRoman, smGreek, smCyrillic, smCentralEuroRoman,
                                            smTurkish};
  static std::array<LowerTable, std::size(kScripts)> tables;
  static std::once_flag once;
  std::call_once(once, [] {
    for (size_t i = 0; i < std::size(kScripts); ++i) BuildTable(kScripts[i], tables[i]);
  });
  for (size_t i = 0; i < std::size(kScripts); ++i)
    if (kScripts[i] == script) return &tables[i];
  return nullptr;
}

}  // namespace

void LowercaseText(Ptr text, SInt16 length, ScriptCode script) {
  if (!text || length <= 0) return;
  if (script == smSystemScript || script == smCurrentScript) script = FontToScript(GetSysFont());
  const LowerTable* table = TableFor(script);
  if (!table) return;
  for (SInt16 i = 0; i < length; ++i)
    text[i] = static_cast<char>(table->bytes[static_cast<UInt8>(text[i])]);
}
