#pragma once
// Which plug-ins are enabled and which are offered as live effects, read once at start-up from a
// settings text file in the configuration folder and dropped at shut-down. A plug-in without an
// entry counts as enabled and offered.
//
// The file holds one entry per line, as parenthesised fields: (category)(name)(enabled) and an
// optional (live effect); a field is true when its text is "true" or "1". Lines starting with "%"
// are comments; lines with fewer than three fields are ignored. Categories compare without case.
// A name "*" stands for every plug-in of its category without an entry of its own; a category "*"
// answers for plug-ins whose category has no entries. Acquire modules use the category "acquire".

#include "base/CKpObject.h"

class CKpFile;
class CKpString;

// Where the settings file lives. The default knows no configuration folder, so no file is read
// until the application installs the real answer.
class IPlugInSettingsServices {
 public:
  virtual ~IPlugInSettingsServices() = default;
  // The configuration folder beside the application (created when missing); null when unknown.
  virtual P<CKpFile> GetConfigurationFolder();
  // The settings file's leaf name; null when unknown.
  virtual P<CKpString> GetSettingsFileName();
};

IPlugInSettingsServices& GetPlugInSettingsServices();
// Not owned; null puts the default back.
void SetPlugInSettingsServices(IPlugInSettingsServices* services);

// A new store replaces the old one, filled from the settings file when it exists. Read and parse
// failures end the load silently, keeping the entries read so far.
void LoadPlugInSettings();
// Drops the store: every plug-in counts as enabled again.
void ReleasePlugInSettings();
bool IsPlugInEnabled(const CKpString* category, const CKpString* name);
bool IsPlugInLiveEffect(const CKpString* category, const CKpString* name);
bool IsAcquirePlugInEnabled(const CKpString* name);
// The settings file (retained); null when its folder or name is unknown.
P<CKpFile> GetPlugInSettingsFile();
// The name as the store keys it: at most 1023 units, lower case, a trailing "..." dropped from
// names longer than three units. Null for null.
P<CKpString> NormalizePlugInName(const CKpString* name);
