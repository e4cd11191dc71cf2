#pragma once
// The process-wide preferences: gPrefs, the user's persistent preferences, and gRuntimePrefs, the
// preferences of one run. Both are dictionaries read and written with CKpDict's typed accessors
// under the key constants of base/PrefKeys.h; scalars are kept as their text forms.
//
// gPrefs starts from the factory defaults (the application's property-list resources 'FPrf' 1001
// and then 1002), is merged with the user's preference file at start-up and written back to it as
// property-list text. gRuntimePrefs holds 60 built-in defaults and never touches a file. Both are
// null until the application's start-up sets them and are reset to null at shut-down, after the
// final save.
//
// Passwords kept in preferences never leave the process: the save leaves out every key whose name
// holds "Password" (the PDF export passwords are runtime preferences besides), and the reports of
// damaged preference files name keys, never values.

#include <cstdint>

#include "base/CKpDict.h"

class CKpFile;

namespace qv {
class FileSpec;
}

class CKpPrefs : public CKpDict {
 public:
  // Empty and sorted.
  CKpPrefs();
  ~CKpPrefs() override;

  // Merges the property-list file into the dictionary: every entry of the file's top-level
  // dictionary is set into this one, so keys the file has take its values and all others keep
  // theirs. The file is read whole before anything is merged.
  //
  // quiet clear: a missing file, an unreadable file and a file that is not well-formed throw the
  // error of the file, stream or reader layer, and the dictionary stays as it was.
  // quiet set: nothing is thrown. A missing file is skipped. A damaged file gives what can be read
  // of it (see CPropertyListReader::ReadSalvaging), which is merged, and the problem reporter is
  // told what could not be read; so is a file that cannot be read at all. Being the start-up load,
  // it first removes the scratch files that saves killed before they ended left beside the file.
  //
  // Either way, a file larger than 16 MB is not read (EBadFileContents, or a report that says so),
  // and neither is an item that is not a regular file (a named pipe is never waited on).
  virtual void Load(const qv::FileSpec& spec, bool quiet);
  // Writes the dictionary as a property-list file (type 'TEXT', creator 'ttxt') in place of the
  // file named by the FileSpec record (aliases resolved): through a temporary file beside it that is
  // flushed and then exchanged with the file in one step, so a failure or a crash never loses the
  // file's former contents. Secret keys are left out. A locked file is not replaced:
  // EFileIsReadOnly, with nothing written or left beside it. Errors pass on.
  virtual void Save(const qv::FileSpec& spec);
};

// The runtime preferences: loading and saving do nothing, so code that handles any preferences
// object can be given them without ever touching a file.
class CKpRuntimePrefs : public CKpPrefs {
 public:
  void Load(const qv::FileSpec& spec, bool quiet) override;
  void Save(const qv::FileSpec& spec) override;
};

extern P<CKpPrefs> gPrefs;
extern P<CKpRuntimePrefs> gRuntimePrefs;

// Parses `length` bytes of property-list text and merges its top-level dictionary into the
// preferences. Errors (EInternalError for text that is not well-formed) pass on.
void ReadPrefsFromMemory(CKpPrefs* prefs, const void* bytes, uint32_t length);
// A new preferences object holding the factory defaults. A missing 'FPrf' resource
// (EResourceNotFound) or a parse error in one passes on; EOutOfMem when it cannot be allocated.
P<CKpPrefs> NewFactoryPrefs();
// A new runtime preferences object holding the 60 built-in runtime defaults.
P<CKpRuntimePrefs> NewRuntimePrefs();

// The maximum document width and height in pixels: gPrefs's "MaxDocSizeInPixels", read once on the
// first call (6000 when it cannot be read) and kept for the rest of the run.
int32_t GetMaxDocSizeInPixels();

// Whether the key names a secret (its text holds "password" in any case): such entries are never
// written to the preference file and their values are never written to logs.
bool IsSecretPrefKey(const CKpObject* key);

// Where a quiet load says what it could not read: one line naming the file and the damage (never a
// value). The default writes the line to the standard error stream.
class IPrefsProblemReporter {
 public:
  virtual ~IPrefsProblemReporter() = default;
  virtual void ReportPrefsProblem(const CKpString* message);
};

// Not owned: the reporter outlives its installation. Null puts the default back.
void SetPrefsProblemReporter(IPrefsProblemReporter* reporter);
