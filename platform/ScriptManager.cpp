#include "platform/ScriptManager.h"

#include <atomic>
#include <cstdlib>
#include <cstring>

namespace {

constexpr SInt16 kSystemFont = 0;
constexpr SInt32 kInstalledScriptVersion = 0x0100;

std::atomic<int> gScriptOverride{-1};
// Negative while the application has no encoding of its own; encoding and flag change together.
std::atomic<SInt32> gApplicationTextEncoding{-1};

bool IsInstalled(ScriptCode script) {
  return script == smRoman || script == smGreek || script == smCyrillic ||
         script == smCentralEuroRoman || script == smTurkish;
}

// The language part of the locale name, e.g. "ru" of "ru_RU.UTF-8".
ScriptCode ScriptOfLocale() {
  const char* name = nullptr;
  for (const char* variable : {"LC_ALL", "LC_CTYPE", "LANG"}) {
    name = std::getenv(variable);
    if (name && *name) break;
  }
  if (!name) return smRoman;
  char language[4] = {};
  for (size_t i = 0; i < 3 && name[i] >= 'a' && name[i] <= 'z'; ++i) language[i] = name[i];
  struct LanguageScript {
    const char* language;
    ScriptCode script;
  };
  static constexpr LanguageScript kTable[] = {
      {"ru", smCyrillic}, {"uk", smCyrillic}, {"be", smCyrillic},
      {"bg", smCyrillic}, {"sr", smCyrillic}, {"mk", smCyrillic},
      {"pl", smCentralEuroRoman}, {"cs", smCentralEuroRoman}, {"sk", smCentralEuroRoman},
      {"hu", smCentralEuroRoman}, {"sl", smCentralEuroRoman}, {"el", smGreek},
  };
  for (const LanguageScript& entry : kTable)
    if (std::strcmp(entry.language, language) == 0) return entry.script;
  return smRoman;
}

}  // namespace

SInt16 GetSysFont() { return kSystemFont; }

ScriptCode FontToScript(SInt16 /*fontNumber*/) {
  int script = gScriptOverride.load();
  if (script >= 0) return static_cast<ScriptCode>(script);
  static const ScriptCode localeScript = ScriptOfLocale();
  return localeScript;
}

SInt32 GetScriptVariable(ScriptCode script, SInt16 selector) {
  switch (selector) {
    case smScriptVersion:
      return IsInstalled(script) ? kInstalledScriptVersion : 0;
    case smScriptEnabled:
      return IsInstalled(script) ? 1 : 0;
    default:
      return 0;
  }
}

void SetSystemFontScript(ScriptCode script) { gScriptOverride = script < 0 ? -1 : script; }

TextEncoding GetApplicationTextEncoding() {
  SInt32 encoding = gApplicationTextEncoding.load();
  return encoding >= 0 ? static_cast<TextEncoding>(encoding) : TextEncoding{smRoman};
}

Boolean IsApplicationTextEncodingSet() { return gApplicationTextEncoding.load() >= 0; }

void SetApplicationTextEncoding(SInt32 encoding) {
  gApplicationTextEncoding.store(encoding < 0 ? -1 : encoding);
}
