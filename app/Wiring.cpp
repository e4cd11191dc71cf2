#include "app/Wiring.h"

#include "app/OverlaySources.h"

#include "base/CKpPrefs.h"
#include "base/CImageResolutionHolder.h"
#include "base/CKpMatrixHolder.h"
#include "base/CKpString.h"
#include "base/ObjectFromXMLData.h"
#include "base/session/HostServices.h"
#include "commands/CompoundShapeGeometry.h"
#include "document/database/CDbDatabase.h"
#include "document/elements/CompoundShapeServices.h"
#include "document/images/CKpMaskHolder.h"
#include "document/io/ReaderWriterRegistry.h"
#include "document/pixels/PixelWorker.h"
#include "document/pixels/BlendModes.h"
#include "document/services/DocumentPreferences.h"
#include "document/services/ExportFormatMatching.h"
#include "document/services/FriendlyWarning.h"
#include "document/services/SymbolEditingServices.h"
#include "document/symbols/SymbolEditing.h"

namespace {

// The application's preferences once start-up has made them; the document floor's own
// dictionaries before that and after shut-down.
class CAppDocumentPreferences final : public IDocumentPreferences {
 public:
  P<CKpDict> GetPreferences() override {
    P<CKpDict> preferences = gPrefs.get();
    return preferences ? preferences : IDocumentPreferences::GetPreferences();
  }
  P<CKpDict> GetRuntimePreferences() override {
    P<CKpDict> runtime = gRuntimePrefs.get();
    return runtime ? runtime : IDocumentPreferences::GetRuntimePreferences();
  }
};

// The notice switches as booleans of the user's preferences ("DisableNotice <id>").
class CPrefsNoticeSwitchStore final : public INoticeSwitchStore {
 public:
  bool GetBool(const CKpString& key) override {
    CKpString* name = const_cast<CKpString*>(&key);
    P<CKpDict> preferences = GetDocumentPreferences();
    return preferences->GetValue(name) && preferences->GetBool(name);
  }
  void SetBool(const CKpString& key, bool value) override {
    GetDocumentPreferences()->SetBool(const_cast<CKpString*>(&key), value);
  }
};

class CAppHostServices final : public IHostServices {
 public:
  int32_t IdentifyFileFormat(const qv::FileSpec& spec, uint32_t macTypeHint) override {
    return IdentifyFileFormatForHost(spec, macTypeHint);
  }
};

// The export templates ask the document's own web objects.
class CDocumentPopupMenus final : public IPopupMenuQuery {
 public:
  bool HasPopupMenus(CDbDatabase* document) override {
    return document && document->HasPopupMenus();
  }
};

CAppDocumentPreferences gDocumentPreferences;
CDocumentPopupMenus gPopupMenus;
CPrefsNoticeSwitchStore gNoticeSwitches;
CAppHostServices gHostServices;
CDocumentOverlaySources gOverlaySources;

}  // namespace

void WireApplication() {
  // The compositing tables are built before anything is drawn, and the procedure of normal
  // blending is chosen from the preferences as they stand now.
  InitCompositingTables();
  SetDocumentPreferenceSource(&gDocumentPreferences);
  SetNoticeSwitchStore(&gNoticeSwitches);
  SetHostServices(&gHostServices);
  SetSymbolEditingServices(&GetSymbolEditing());
  SetCompoundShapeServices(&GetCompoundShapeGeometry());
  SetOverlaySources(&gOverlaySources);
  SetPopupMenuQuery(&gPopupMenus);
  RegisterDictObjectConverter(&MatrixHolderFromDict);
  RegisterDictObjectConverter(&MaskHolderFromDict);
  RegisterDictObjectConverter(&ImageResolutionHolderFromDict);
  // Reads "MultiProcessorOverrideSwitch", so the preferences must be loaded by now.
  StartPixelWorker();
}

void UnwireApplication() {
  StopPixelWorker();
  UnregisterDictObjectConverter(&ImageResolutionHolderFromDict);
  UnregisterDictObjectConverter(&MaskHolderFromDict);
  UnregisterDictObjectConverter(&MatrixHolderFromDict);
  SetOverlaySources(nullptr);
  SetPopupMenuQuery(nullptr);
  SetCompoundShapeServices(nullptr);
  SetSymbolEditingServices(nullptr);
  SetHostServices(nullptr);
  SetNoticeSwitchStore(nullptr);
  SetDocumentPreferenceSource(nullptr);
}
