#pragma once
// The application's folders that the preferences live in. Folder names are string resources of the
// application, so they follow its localisation. Every getter hands out a new CKpFile and caches
// nothing.
//
// On this platform the user's Preferences folder is the desktop's configuration folder
// ($XDG_CONFIG_HOME, else ~/.config); the application's folder inside it is named by string 1200.

#include "base/CKpObject.h"

class CKpFile;
class CKpString;

// The folder of that name inside the parent, an alias to a folder replaced by its target; created
// when missing and asked for. EBadParam for a null parent or name; EFileNotFound when the folder is
// missing and not to be created, or the name is taken by something that is no folder. Errors of
// the creation pass on.
P<CKpFile> GetSubFolder(const CKpFile* parent, const CKpString* name, bool create);
// The user's Preferences folder / string 1200, created when missing.
P<CKpFile> GetPreferencesFolder();
// The folder named after the application locale (GetAppLocaleCode; "en_US" before one is chosen)
// inside GetPreferencesFolder, created when missing.
P<CKpFile> GetLocalePreferencesFolder();
// String 14005, a space and string 14011: the product and its version.
P<CKpString> GetProductVersionName();
