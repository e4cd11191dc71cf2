#pragma once
// Script Manager queries: the script of the system font and which scripts are installed.
//
// A script counts as installed when a text table for its encoding exists (Roman 0, Greek 6,
// Cyrillic 7, Central European Roman 29, Turkish 35). The system font's script follows the
// language of the process's locale (LC_ALL, LC_CTYPE, LANG): Russian, Ukrainian, Belarusian,
// Bulgarian, Serbian and Macedonian give Cyrillic, Polish, Czech, Slovak, Hungarian and
// Slovenian give Central European Roman, Greek gives Greek, everything else Roman.

#include "platform/MacTypes.h"

enum : SInt16 {
  smRoman = 0,
  smGreek = 6,
  smCyrillic = 7,
  smCentralEuroRoman = 29,
  smTurkish = 35,
};

// Selectors of GetScriptVariable.
enum : SInt16 {
  smScriptVersion = 0,
  smScriptEnabled = 4,
};

EMBERPLATFORM_API SInt16 GetSysFont();
EMBERPLATFORM_API ScriptCode FontToScript(SInt16 fontNumber);
EMBERPLATFORM_API SInt32 GetScriptVariable(ScriptCode script, SInt16 selector);

// The text encoding of the application's localisation: the one source of truth for it. The
// application sets it at start-up when it runs in a localisation whose encoding replaces the
// system font's script as the default for 8-bit text (Polish and Czech: Central European Roman,
// Russian: Cyrillic, Turkish: Turkish). Until then it is Mac Roman and not in use.
EMBERPLATFORM_API TextEncoding GetApplicationTextEncoding();
EMBERPLATFORM_API Boolean IsApplicationTextEncodingSet();
// Sets the encoding and marks it in use; a negative value marks it unused (Mac Roman again).
EMBERPLATFORM_API void SetApplicationTextEncoding(SInt32 encoding);

// Replaces the locale's choice of the system font's script (start-up configuration, tests);
// -1 returns to the locale's choice.
EMBERPLATFORM_API void SetSystemFontScript(ScriptCode script);
