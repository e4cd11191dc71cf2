#include "app/services/PreferencesFile.h"

#include "document/services/AppAlerts.h"
#include "app/services/AppFolders.h"
#include "base/CKpFile.h"
#include "base/CKpMutex.h"
#include "base/CKpPrefs.h"
#include "base/CKpString.h"
#include "base/EVekErr.h"
#include "base/PrefKeys.h"
#include "libs/qvutility/FileSpec.h"
#include "base/resources/ResourceStrings.h"

namespace {

constexpr int32_t kPreferencesFileName = 1101;
constexpr int32_t kLockedPreferencesAlert = 17142;

CKpMutex& SaveMutex() {
  static CKpMutex mutex;
  return mutex;
}

}  // namespace

bool GetPreferencesFileSpec(qv::FileSpec& spec) {
  try {
    P<CKpString> name = GetProductVersionName()->Concat(GetSpaceString())->Concat(
        GetResourceString(0, kPreferencesFileName));
    P<CKpFile> file = CKpFile::FromFolderAndName(GetLocalePreferencesFolder(), name);
    spec = file->GetSpec();
    return true;
  } catch (...) {
    return false;
  }
}

void PrefsRequestMode::Remember(CKpDict* prefs) {
  if (!prefs) return;
  legLookForPNG = prefs->GetLong(prefkey::LegLookForPNG);
  loptLookForPNG = prefs->GetLong(prefkey::LoptLookForPNG);
}

bool SavePreferencesFile(const qv::FileSpec& prefsFile, PrefsRequestMode* requestMode) {
  StKpMutexLock lock(SaveMutex());
  P<CKpPrefs> prefs = gPrefs;
  if (!prefs) throw EBadParam();
  P<CKpFile> file = CKpFile::FromSpec(prefsFile, true);
  if (CKpFile::Exists(file) && file->IsLocked()) {
    ShowStopAlert(GetEmptyString(), GetResourceString(0, kLockedPreferencesAlert));
    return false;
  }
  if (requestMode && requestMode->active) {
    const int32_t leg = prefs->GetLong(prefkey::LegLookForPNG);
    const int32_t lopt = prefs->GetLong(prefkey::LoptLookForPNG);
    // Compared with the start-up values, not with the last save's: after one save of the two
    // settings, a later save must not write the run's other changes after all.
    if (leg != requestMode->legLookForPNG || lopt != requestMode->loptLookForPNG) {
      P<CKpPrefs> fresh = NewFactoryPrefs();
      fresh->Load(prefsFile, true);
      fresh->SetLong(prefkey::LegLookForPNG, leg);
      fresh->SetLong(prefkey::LoptLookForPNG, lopt);
      prefs = fresh;
    }
  }
  prefs->Save(prefsFile);
  return true;
}

bool SavePreferencesWhileRunning(const qv::FileSpec& prefsFile, PrefsRequestMode* requestMode) {
  P<CKpPrefs> prefs = gPrefs;
  if (!prefs || !prefs->GetBool(prefkey::SavePrefsWhileRunning)) return false;
  return SavePreferencesFile(prefsFile, requestMode);
}
