#pragma once
// The preferences that the document services read and write: the user's preferences ("MaxUndos",
// "SingleLayerEditing", "TurnOnAutoSave", "MakeDocsDirtyOnOpen", the export settings' keys) and
// the run's runtime preferences ("NewObjectOpacity", "NewObjectBlendMode").
//
// The application installs its two preference dictionaries (app/Wiring.h). Until it does (and in
// a run without an application, such as a test or a batch tool), each is a dictionary of this
// process that starts empty: reads answer the built-in defaults the callers give, and writes last
// for the run. Main thread only.

#include <cstdint>

#include "base/CKpObject.h"
#include "libs/widetext/WideChar.h"

class CKpDict;

class IDocumentPreferences {
 public:
  virtual ~IDocumentPreferences() = default;

  // The user's preferences and the runtime preferences, retained. The defaults answer the
  // process's own dictionaries, made empty on first use.
  virtual P<CKpDict> GetPreferences();
  virtual P<CKpDict> GetRuntimePreferences();
};

// The installed source, or the defaults.
IDocumentPreferences& GetDocumentPreferenceSource();
// Not owned: the source outlives its installation. Null puts the defaults back.
void SetDocumentPreferenceSource(IDocumentPreferences* source);

// Installs two given dictionaries for the life of the scope (a null one: the process's own), and
// puts the source that was installed before back at its end.
class StDocumentPreferences final : public IDocumentPreferences {
 public:
  StDocumentPreferences(CKpDict* preferences, CKpDict* runtimePreferences);
  StDocumentPreferences(const StDocumentPreferences&) = delete;
  StDocumentPreferences& operator=(const StDocumentPreferences&) = delete;
  ~StDocumentPreferences() override;

  P<CKpDict> GetPreferences() override;
  P<CKpDict> GetRuntimePreferences() override;

 private:
  P<CKpDict> preferences;
  P<CKpDict> runtimePreferences;
  IDocumentPreferences* previous;
};

// Through the installed source.
P<CKpDict> GetDocumentPreferences();
P<CKpDict> GetDocumentRuntimePreferences();

// The key's value, or the fallback when the dictionary has no value for it.
int32_t ReadIntegerPreference(CKpDict* preferences, const WideChar* key, int32_t fallback);
bool ReadBooleanPreference(CKpDict* preferences, const WideChar* key, bool fallback);
