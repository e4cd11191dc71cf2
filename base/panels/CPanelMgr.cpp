#include "base/panels/CPanelMgr.h"

#include "base/CKpDict.h"
#include "base/CKpFile.h"
#include "base/CKpPrefs.h"
#include "base/CKpString.h"
#include "base/CVector.h"
#include "base/EVekErr.h"
#include "base/IEnumeration.h"
#include "base/PrefKeys.h"
#include "base/StringOperations.h"
#include "base/files/FsNodes.h"
#include "base/menus/CKpMenu.h"
#include "base/tables/VocabularyTables.h"

namespace {

IPanelMenuServices gDefaults;
IPanelMenuServices* gServices = nullptr;

// The position panel entries take in every menu.
constexpr int32_t kPanelSectionIndex = 0;

// A folder item as the panel scans see it: an alias or link to a file stands for the file; a
// link to a folder is left out (null), so no scan leaves the panels folders or loops.
P<CKpFile> ScanTarget(const P<CKpFile>& item) {
  if (!CKpFile::IsAlias(item)) return item;
  P<CKpFile> target;
  try {
    target = CKpFile::ResolveAlias(item);
  } catch (const EVekErr&) {
    return nullptr;
  }
  return target && !CKpFile::IsFolder(target) ? target : nullptr;
}

std::vector<P<CKpFile>> ScanFolder(CKpFile* folder) {
  std::vector<P<CKpFile>> items;
  for (const P<CKpFile>& item : folder->ListFolder(false)) {
    if (P<CKpFile> target = ScanTarget(item)) items.push_back(target);
  }
  return items;
}

bool HasPanelDirectly(CKpFile* folder) {
  for (const P<CKpFile>& item : ScanFolder(folder)) {
    if (IsPanelFile(item) && !CKpFile::IsFolder(item)) return true;
  }
  return false;
}

bool NameInList(IVector* names, const CKpString* name) {
  for (int32_t i = 0, n = names->Count(); i < n; ++i) {
    P<CKpString> entry = DynamicPointerCast<CKpString, CKpObject>(names->At(i));
    if (entry && entry->Equals(name)) return true;
  }
  return false;
}

void BuildPanelMenuOnce(CKpMenu* menu, CKpFile* folder, bool withSeparator, IVector* skipNames,
                        FsVisitedSet& visited) {
  IPanelMenuServices& services = GetPanelMenuServices();
  if (!visited.Enter(folder)) return;
  P<IVector> items = NewVector();
  for (const P<CKpFile>& item : ScanFolder(folder)) items->Append(item.get());
  P<IVector> sorted = items->SortedCopy(&ComparePanelFiles, nullptr);
  if (withSeparator && sorted->Count() > 0) services.AddSeparator(menu);
  for (int32_t i = sorted->Count() - 1; i >= 0; --i) {
    P<CKpFile> item = DynamicPointerCast<CKpFile, CKpObject>(sorted->At(i));
    if (!item) continue;
    if (IsEnterableFolder(item)) {
      if (!HasPanelDirectly(item)) continue;
      P<CKpString> name = services.GetLocalizedInternalName(item->GetNameWithoutExtension().get());
      P<CKpMenu> submenu = services.AddSubmenu(menu, name.get());
      BuildPanelMenuOnce(submenu.get(), item.get(), false, skipNames, visited);
    } else if (IsPanelFile(item) && !CKpFile::IsFolder(item)) {
      if (skipNames && NameInList(skipNames, item->GetName().get())) continue;
      int32_t id;
      try {
        id = GetPanelMgr().GetPanelCommandId(item->GetFullPath().get(), nullptr);
      } catch (const EVekErr& error) {
        if (error.GetCode() != kEOutOfBounds) throw;
        continue;  // no id left: the panel is not listed
      }
      P<CKpString> name = services.GetLocalizedInternalName(item->GetNameWithoutExtension().get());
      services.AddItem(menu, name.get(), id);
    }
  }
  services.RescanCommands();
}

void CollectPanelNamesOnce(CKpFile* folder, IVector* names, FsVisitedSet& visited) {
  if (!visited.Enter(folder)) return;
  for (const P<CKpFile>& item : ScanFolder(folder)) {
    if (IsEnterableFolder(item)) {
      CollectPanelNamesOnce(item.get(), names, visited);
    } else if (IsPanelFile(item)) {
      names->Append(item->GetName().get());
    }
  }
}

P<CKpMenu>& DefaultWindowMenu() {
  static P<CKpMenu> menu = CKpMenu::Create();
  return menu;
}

}  // namespace

void IPanelMenuServices::AddSeparator(CKpMenu* submenu) {
  CKpMenu* menu = submenu ? submenu : DefaultWindowMenu().get();
  if (IKpMenuImp* imp = menu->GetImp()) imp->InsertSeparator(kPanelSectionIndex);
}

void IPanelMenuServices::AddItem(CKpMenu* submenu, const CKpString* name, int32_t commandId) {
  CKpMenu* menu = submenu ? submenu : DefaultWindowMenu().get();
  menu->InsertItem(kPanelSectionIndex, name->GetText(), CKpIconRef(), commandId);
}

P<CKpMenu> IPanelMenuServices::AddSubmenu(CKpMenu* submenu, const CKpString* name) {
  CKpMenu* menu = submenu ? submenu : DefaultWindowMenu().get();
  P<CKpMenu> made = CKpMenu::Create();
  int32_t index = menu->InsertItem(kPanelSectionIndex, name->GetText(), CKpIconRef(), 0);
  menu->SetSubmenu(index, made.get());
  return made;
}

P<CKpString> IPanelMenuServices::GetLocalizedInternalName(CKpString* name) { return P<CKpString>(name); }

IPanelMenuServices& GetPanelMenuServices() { return gServices ? *gServices : gDefaults; }
void SetPanelMenuServices(IPanelMenuServices* services) { gServices = services; }
P<CKpMenu> GetDefaultWindowMenu() { return DefaultWindowMenu(); }

CPanelMgr& GetPanelMgr() {
  static CPanelMgr manager;
  return manager;
}

CPanelMgr::~CPanelMgr() {
  infoPanel = nullptr;
  observable = nullptr;
}

void CPanelMgr::Initialize() {
  observable = MakeObject<CPanelMgrMultiObservable>();
}

void CPanelMgr::Shutdown() {
  if (observable) observable->DetachAllObservers();
  observable = nullptr;
  infoPanel = nullptr;
}

int32_t CPanelMgr::GetPanelCommandId(const CKpString* fullPath, bool* isNew) {
  IPanelMenuServices& services = GetPanelMenuServices();
  P<CKpFile> userFolder = services.GetUserPanelsFolder();
  P<CKpString> prefix = userFolder ? userFolder->GetFullPath() : nullptr;
  if (!prefix || !StartsWith(fullPath, prefix.get(), false)) {
    P<CKpFile> appFolder = services.GetAppPanelsFolder();
    prefix = appFolder ? appFolder->GetFullPath() : GetEmptyString();
  }
  int32_t start = std::min(prefix->GetLength(), fullPath->GetLength());
  P<CKpString> key = fullPath->Substring(start, fullPath->GetLength() - start);
  if (isNew) *isNew = false;

  if (!gPrefs) throw EInternalError();
  P<CKpDict> map = DynamicPointerCast<CKpDict, CKpObject>(gPrefs->GetValue(prefkey::SwfPanelMap.get()));
  if (!map) map = NewDict();
  for (int32_t i = 0, n = map->Count(); i < n; ++i) {
    P<CKpString> value = DynamicPointerCast<CKpString, CKpObject>(map->ValueAt(i));
    if (value && value->Compare(key.get(), false) == 0) return AsLong(map->KeyAt(i).get());
  }
  for (int32_t id = kFirstPanelCommandId; id < kFirstPanelCommandId + kPanelCommandIdCount; ++id) {
    P<CKpString> idText = MakeStringFromLong(id);
    if (map->Contains(idText.get())) continue;
    map->SetValue(idText.get(), key.get());
    gPrefs->SetValue(prefkey::SwfPanelMap.get(), map.get());
    if (isNew) *isNew = true;
    return id;
  }
  throw EVekErr(kEOutOfBounds);
}

void CPanelMgr::RebuildPanelMenus() {
  IPanelMenuServices& services = GetPanelMenuServices();
  P<CKpFile> userFolder = services.GetUserPanelsFolder();
  P<CKpFile> appFolder = services.GetAppPanelsFolder();
  P<IVector> names = NewVector();
  if (userFolder && CKpFile::IsFolder(userFolder)) CollectPanelNames(userFolder.get(), names.get());
  if (appFolder && CKpFile::IsFolder(appFolder)) BuildPanelMenu(nullptr, appFolder.get(), true, names.get());
  if (userFolder && CKpFile::IsFolder(userFolder)) BuildPanelMenu(nullptr, userFolder.get(), true, nullptr);
  services.ApplyShortcutSet();
}

bool IsPanelFile(const CKpFile* file) {
  if (!file) return false;
  P<CKpString> extension = file->GetExtension();
  return extension && extension->Compare(vocab::kPanelExtension.get(), false) == 0;
}

int32_t ComparePanelFiles(CKpObject* a, CKpObject* b, void* /*argument*/) {
  auto* fa = dynamic_cast<CKpFile*>(a);
  auto* fb = dynamic_cast<CKpFile*>(b);
  if (!fa || !fb) return fa ? 1 : (fb ? -1 : 0);
  return fa->GetNameWithoutExtension()->Compare(fb->GetNameWithoutExtension().get(), false);
}

void BuildPanelMenu(CKpMenu* menu, CKpFile* folder, bool withSeparator, IVector* skipNames) {
  FsVisitedSet visited;
  BuildPanelMenuOnce(menu, folder, withSeparator, skipNames, visited);
}

void CollectPanelNames(CKpFile* folder, IVector* names) {
  FsVisitedSet visited;
  CollectPanelNamesOnce(folder, names, visited);
}
