#pragma once
// The preference file's place and its save. The file is named by strings 14005, 14011 and 1101
// joined by spaces and lives in the locale's folder of the application's preferences folder; at
// start-up the application reads it over the factory defaults (NewFactoryPrefs, then
// CKpPrefs::Load with the quiet flag) and makes the result gPrefs.

#include <cstdint>

class CKpDict;

namespace qv {
class FileSpec;
}

// Fills the FileSpec record of the preference file (its folders are created when missing); false
// when any step fails.
bool GetPreferencesFileSpec(qv::FileSpec& spec);

// What the save needs to know of a run in one of the application's request (or hidden) modes:
// while the two PNG look-up settings keep their start-up values the preferences are saved as they
// are; once either differs from its start-up value, every save of the run writes the file's own
// contents with only those two settings changed.
struct PrefsRequestMode {
  bool active = false;
  int32_t legLookForPNG = 0;
  int32_t loptLookForPNG = 0;

  // Remembers the two settings as they are now; called once, at start-up.
  void Remember(CKpDict* prefs);
};

// Saves gPrefs to the preference file under a lock of its own, the file replaced in one step of the
// file system (CKpPrefs::Save). A locked file is not written: the alert of string 17142 is shown
// and the answer is false. In an active request mode whose look-up settings changed, a fresh
// object is saved instead: the factory defaults, the file read over them, and the two new values.
// EBadParam when gPrefs is not set; other errors pass on and leave the file as it was.
bool SavePreferencesFile(const qv::FileSpec& prefsFile, PrefsRequestMode* requestMode);

// The save that follows a confirmed preferences dialog or a saved document: SavePreferencesFile
// when gPrefs is set and its "SavePrefsWhileRunning" is true; false, with nothing written,
// otherwise.
bool SavePreferencesWhileRunning(const qv::FileSpec& prefsFile, PrefsRequestMode* requestMode);
