#include "document/services/CommandPanels.h"

#include "base/CKpFile.h"
#include "base/CKpString.h"
#include "base/CVector.h"
#include "base/EVekErr.h"
#include "base/files/FsNodes.h"
#include "base/panels/CPanelMgr.h"

namespace {

ICommandPanelFactory gDefaultFactory;
ICommandPanelFactory* gFactory = nullptr;

constexpr const WideChar* kPanelExtension = u".swf";

// A listed item as the walk sees it: an alias or link to a file stands for the file; a link to a
// folder, or one that leads nowhere, is left out (null).
P<CKpFile> WalkTarget(const P<CKpFile>& item) {
  if (!CKpFile::IsAlias(item.get())) return item;
  P<CKpFile> target;
  try {
    target = CKpFile::ResolveAlias(item.get());
  } catch (const EVekErr&) {
    return nullptr;
  }
  return target && !CKpFile::IsFolder(target.get()) ? target : nullptr;
}

void CollectOnce(CKpFile* folder, IVector* panels, FsVisitedSet& visited) {
  if (!visited.Enter(folder)) return;
  for (const P<CKpFile>& listed : folder->ListFolder(false)) {
    P<CKpFile> item = WalkTarget(listed);
    if (!item) continue;
    if (CKpFile::IsFolder(item.get())) {
      CollectOnce(item.get(), panels, visited);
      continue;
    }
    P<CKpString> extension = item->GetExtension();
    if (!extension || !extension->Equals(kPanelExtension)) continue;
    const int32_t id = GetPanelMgr().GetPanelCommandId(item->GetFullPath().get(), nullptr);
    P<CSwfPanel> panel = (gFactory ? *gFactory : gDefaultFactory).NewPanel(id, item.get());
    if (!panel) throw EOutOfMem();
    panel->Reinitialize(0);
    panels->Append(panel.get());
  }
}

}  // namespace

CSwfPanel::CSwfPanel(int32_t commandId, CKpFile* file) : commandId(commandId), file(file) {}
CSwfPanel::~CSwfPanel() = default;
P<CKpFile> CSwfPanel::GetFile() const { return file; }

P<CSwfPanel> ICommandPanelFactory::NewPanel(int32_t commandId, CKpFile* file) {
  return MakeObject<CSwfPanel>(commandId, file);
}

void SetCommandPanelFactory(ICommandPanelFactory* factory) { gFactory = factory; }

void CollectCommandPanels(CKpFile* folder, IVector* panels) {
  if (!folder || !panels) throw EBadParam();
  FsVisitedSet visited;
  CollectOnce(folder, panels, visited);
}

P<IVector> GetCommandPanels() {
  P<IVector> panels = NewVector();
  IPanelMenuServices& services = GetPanelMenuServices();
  for (P<CKpFile> folder : {services.GetAppPanelsFolder(), services.GetUserPanelsFolder()}) {
    if (folder && CKpFile::IsFolder(folder.get())) CollectCommandPanels(folder.get(), panels.get());
  }
  return panels;
}
