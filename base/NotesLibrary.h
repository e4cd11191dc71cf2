#pragma once
// The binding of the design-notes bundle: loaded on first use, with its thirteen entry points
// looked up by name in this order; a missing entry point stays null and its callers answer null.

#include <cstdint>

#include "base/CKpObject.h"

struct NotesLibrary {
  static constexpr int32_t kEntryPointCount = 13;
  static constexpr const char* kEntryPointNames[kEntryPointCount] = {
      "OpenNotesFileW",      "CloseNotesFileW",  "SetNoteW",        "GetNoteW",        "RemoveNoteW",
      "GetNoteLengthW",      "GetNotesKeyCountW", "GetNotesKeysW",  "GetSiteRootForFileW",
      "GetVersionNumW",      "GetVersionNameW",  "FilePathToLocalURLW", "LocalURLToFilePathW"};

  uint8_t notLoaded = 1;
  P<CKpObject> bundle;
  void* entryPoints[kEntryPointCount] = {};
};
