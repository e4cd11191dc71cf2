#pragma once
// The panel manager: the meeting point of the property inspector's panels (an observable the
// inspector window announces its changes on, aspect 48, and the info panel now on screen), and
// the lister of movie panels (".swf" files of the application's and the user's panels folders) in
// the Window menu, each with a menu command id that survives restarts through the preference
// "SwfPanelMap" (id text -> path relative to the panels folder).
//
// Ids run from 44000 to 44049. A panel that finds all fifty taken gets none: it is an error
// (EOutOfBounds), never a shared id that would overwrite another panel's entry; the menu leaves
// such a panel out and lists the others.
//
// Folder scans never follow links: a link to a folder is a leaf, and each folder is entered once.

#include <cstdint>

#include "base/CKpObject.h"
#include "base/CObservableThing.h"
#include "libs/widetext/WideChar.h"

class CKpFile;
class CKpMenu;
class CKpString;
class IVector;

inline constexpr uint32_t kPanelMgrAspect = 48;
inline constexpr int32_t kFirstPanelCommandId = 44000;
inline constexpr int32_t kPanelCommandIdCount = 50;

// The info panel that elements and tools report sizes and positions to.
class IInfoPanel : public virtual CKpObject {};

class CPanelMgrMultiObservable : public CObservableThing {
 public:
  CPanelMgrMultiObservable() { EnsureAspect(kPanelMgrAspect); }
};

// What the panel menus ask of the application: its Window menu, its panels folders, display names
// and the refreshes after a rebuild. The defaults keep a Window menu of their own (a CKpMenu,
// GetDefaultWindowMenu), have no panels folders (nothing is listed), show internal names as they
// are, and refresh nothing.
class IPanelMenuServices {
 public:
  virtual ~IPanelMenuServices() = default;
  // Each takes the submenu to change, or null for the Window menu. Entries go in at one fixed
  // place, so entries handed over in descending order read in ascending order.
  virtual void AddSeparator(CKpMenu* submenu);
  virtual void AddItem(CKpMenu* submenu, const CKpString* name, int32_t commandId);
  virtual P<CKpMenu> AddSubmenu(CKpMenu* submenu, const CKpString* name);
  virtual P<CKpFile> GetUserPanelsFolder() { return nullptr; }
  virtual P<CKpFile> GetAppPanelsFolder() { return nullptr; }
  virtual P<CKpString> GetLocalizedInternalName(CKpString* name);
  virtual void RescanCommands() {}
  virtual void ApplyShortcutSet() {}
};

IPanelMenuServices& GetPanelMenuServices();
// Not owned; null puts the defaults back.
void SetPanelMenuServices(IPanelMenuServices* services);
// The defaults' Window menu.
P<CKpMenu> GetDefaultWindowMenu();

class CPanelMgr {
 public:
  void Initialize();
  void Shutdown();
  P<CPanelMgrMultiObservable> GetObservable() const { return observable; }
  P<IInfoPanel> GetInfoPanel() const { return infoPanel; }
  void SetInfoPanel(IInfoPanel* panel) { infoPanel = panel; }

  // Lists every panel in the Window menu: the application's panels whose file name does not
  // occur in the user's folder, then the user's panels.
  void RebuildPanelMenus();
  // The command id of a panel file; `isNew` tells whether this call assigned it. EOutOfBounds when
  // the panel has none and all fifty ids are taken.
  int32_t GetPanelCommandId(const CKpString* fullPath, bool* isNew);

  ~CPanelMgr();

 private:
  P<CPanelMgrMultiObservable> observable;
  P<IInfoPanel> infoPanel;
};

CPanelMgr& GetPanelMgr();

// Whether the file's extension is ".swf", without regard to case; false for no file.
bool IsPanelFile(const CKpFile* file);
// Orders files by their names without extension, without regard to case.
int32_t ComparePanelFiles(CKpObject* a, CKpObject* b, void* argument);
// Adds the folder's panels (and submenus for its folders holding panels directly) to the menu.
void BuildPanelMenu(CKpMenu* menu, CKpFile* folder, bool withSeparator, IVector* skipNames);
// Appends the names of every panel file in the folder and the folders below it.
void CollectPanelNames(CKpFile* folder, IVector* names);
