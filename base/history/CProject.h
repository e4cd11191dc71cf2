#pragma once
// The replace history: the process-wide, ordered list of the files in which a find-and-replace
// run (or a script) replaced text, each with its number of replacements and a text (the run's
// date and time). It lives in an HTML page in the user's configuration folder ("Replace History
// Log") that a browser can show, and follows that file by time stamps so that its several users
// see one state.
//
// Times are 64-bit seconds since 1970 in the base of the file's modification time (local time),
// so the list and the file compare correctly after January 2038 too.

#include <cstdint>

#include "base/CKpFile.h"
#include "base/CKpObject.h"
#include "base/CKpString.h"
#include "base/IVector.h"

class CKpFile;
class CKpString;
class IVector;

class CProjectEntry : public virtual CKpObject {
 public:
  static P<CProjectEntry> New(CKpFile* file, int32_t count, CKpString* text);
  ~CProjectEntry() override;
  P<CKpFile> GetFile() const;
  int32_t GetCount() const { return count; }
  P<CKpString> GetText() const;

 protected:
  CProjectEntry() = default;

 private:
  // Members go in reverse order: the text is released before the file.
  P<CKpFile> file;
  int32_t count = -1;
  P<CKpString> text;
};

// What the log asks of the application: the configuration folder and the clock. The defaults:
// no configuration folder (GetLogFile throws EFileNotFound) and the system clock in local time.
class IReplaceLogServices {
 public:
  virtual ~IReplaceLogServices() = default;
  virtual P<CKpFile> GetUserConfigFolder(bool /*create*/) { return nullptr; }
  // The current time in the base of file modification times: local seconds since 1970.
  virtual int64_t Now();
};
IReplaceLogServices& GetReplaceLogServices();
// Not owned; null puts the defaults back.
void SetReplaceLogServices(IReplaceLogServices* services);

class CProject : public virtual CKpObject {
 public:
  // The current log, made on first use; EInternalError after ShutDown.
  static P<CProject> Get();
  static P<CProject> Create();
  static P<CKpFile> GetLogFile();
  // A log over the file, filled from it.
  static P<CProject> New(CKpFile* file);
  // Drops the current log (its destruction saves a changed list) and refuses every later Get.
  static void ShutDown();
  // Takes the shut-down back (tests only).
  static void ResetForTesting();

  // Saves the list when the file is older, or as old with unsaved changes (and `saveIfOlder`);
  // reloads it when the file is newer
  // (and `reloadIfNewer`); true only when it reloaded. Errors are swallowed (false).
  bool Sync(bool reloadIfNewer, bool saveIfOlder);
  // Moves the entry for the file and count to the end with the text, and saves.
  void Touch(CKpFile* file, int32_t count, CKpString* text);

  // The list operations of the log.
  void Load();
  void Save();
  int64_t GetFileTime() const;
  // The first entry for the same file-system object (when a file is given), with the count (when
  // given) and the same text string (when given; entries without text then never match); -1.
  int32_t IndexOf(CKpFile* file, const int32_t* count, CKpString* text) const;
  void RemoveAt(int32_t index);
  void Add(CKpFile* file, int32_t count, CKpString* text);

  P<IVector> GetEntries() const;
  P<CKpFile> GetFile() const;
  int64_t GetListTime() const { return listTime; }

  ~CProject() override;

 protected:
  CProject() = default;

 private:
  void StampChange();

  P<IVector> entries;
  P<CKpFile> file;
  int64_t listTime = 0;
  // Set by a change of the list, cleared by a load or save: file times have whole seconds, so a
  // change made in the second of the last save has the file's time and must still be saved.
  bool changed = false;
};
