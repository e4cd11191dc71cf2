#include "base/files/CKpFsItemFileImp.h"

#include "base/CKpDate.h"
#include "base/CKpString.h"
#include "base/EVekErr.h"
#include "base/IEnumeration.h"
#include "base/files/CKpFsItemSiteFileImp.h"
#include "base/files/FsItemServices.h"
#include "base/files/FsNodes.h"
#include "base/tables/VocabularyTables.h"

namespace {

P<CKpString> Str(const WideString& text) { return MakeStringFromStdString(text); }

}  // namespace

WideString FormatSizeText(double bytes) {
  IFsItemServices& services = GetFsItemServices();
  double value = bytes / 1024.0;
  if (value > 1024.0) return services.FormatSize(value / 1024.0, services.GetResourceText(12641));
  return services.FormatSize(value, services.GetResourceText(12642));
}

CKpFsItemFileImp::~CKpFsItemFileImp() { delete siteItem; }

WideString CKpFsItemFileImp::GetURLText() const { return file->GetURL()->ToStdString(); }
WideString CKpFsItemFileImp::GetPathText() const { return file->GetFullPath()->ToStdString(); }

CKpFsItemImp* CKpFsItemFileImp::Clone() const {
  return new CKpFsItemFileImp(file, siteItem ? new CKpFsItem(*siteItem) : nullptr);
}

bool CKpFsItemFileImp::IsSameItem(const CKpFsItemImp* other) const {
  auto* local = dynamic_cast<const CKpFsItemFileImp*>(other);
  return local && CKpFile::IsSame(file, local->file);
}

bool CKpFsItemFileImp::Matches(const CKpFsItemImp* item) const {
  return siteItem && item && item->IsSameItem(siteItem->GetImp());
}

std::vector<CKpFsItem> CKpFsItemFileImp::GetChildren() {
  std::vector<CKpFsItem> children;
  if (!IsFolder()) return children;
  for (const P<CKpFile>& child : file->ListFolder(false)) children.emplace_back(child);
  return children;
}

CKpIconRef CKpFsItemFileImp::GetIcon() const {
  return CKpIconRef(file.get(), siteItem && IsFolder() ? 1 : 0);
}

bool CKpFsItemFileImp::IsFolder() const { return IsEnterableFolder(file); }

bool CKpFsItemFileImp::IsShown() const {
  if (siteItem && IsFolder() && vocab::IsSpecialSiteFolderName(file->GetName()->View())) return false;
  return file->IsVisible();
}

bool CKpFsItemFileImp::HasChildren() {
  try {
    return IsFolder() && !file->ListFolder(false).empty();
  } catch (const EVekErr&) {
    return false;
  }
}

P<CKpDate> CKpFsItemFileImp::GetModificationDate() const {
  // File times count seconds of the local wall clock already.
  return CKpDate::FromLocalSeconds(static_cast<int64_t>(file->GetModificationTime()));
}

WideString CKpFsItemFileImp::GetSizeText() const {
  if (CKpFile::IsFolder(file) || file->IsPackage()) return WideString();
  return FormatSizeText(static_cast<double>(file->GetDataSize()));
}

void CKpFsItemFileImp::Unlock() {
  FsVisitedSet visited;
  UnlockTree(visited);
}

void CKpFsItemFileImp::UnlockTree(FsVisitedSet& visited) {
  SetFileLocked(file, false);
  if (!IsFolder() || !visited.Enter(file)) return;
  for (CKpFsItem& child : GetChildren()) {
    if (auto* local = dynamic_cast<CKpFsItemFileImp*>(child.GetImp())) {
      local->UnlockTree(visited);
    } else {
      child.Unlock();
    }
  }
}

bool CKpFsItemFileImp::SiteCopyTo(CKpFsItemImp* item) { return siteItem ? siteItem->GetImp()->SiteCopyTo(item) : false; }
bool CKpFsItemFileImp::SiteMoveTo(CKpFsItemImp* item) { return siteItem ? siteItem->GetImp()->SiteMoveTo(item) : false; }
bool CKpFsItemFileImp::GetInto(CKpFsItemImp* item) { return siteItem ? siteItem->GetImp()->GetInto(item) : false; }
bool CKpFsItemFileImp::PutFrom(CKpFsItemImp* item) { return siteItem ? siteItem->GetImp()->PutFrom(item) : false; }

bool CKpFsItemFileImp::PutInto(CKpFsItemImp* item) {
  if (!item) return false;
  std::unique_ptr<CKpFsItemImp> self(Clone());
  return item->PutFrom(self.get());
}

CKpFsItemImp* CKpFsItemFileImp::CreateNew(int32_t kind) {
  P<CKpFile> child = CreateNewItemInFolder(file, kind);
  if (!child) return nullptr;
  CKpFsItem made(child);
  CKpFsItemImp* imp = made.GetImp()->Clone();
  return imp;
}

bool CKpFsItemFileImp::Rename(const WideString& newName) {
  if (IsLocked()) return false;
  file = file->Rename(Str(newName));
  return true;
}

bool CKpFsItemFileImp::Delete() {
  if (Exists()) file->MoveToTrash();
  return true;
}

CKpFsItem CKpFsItemFileImp::Duplicate() {
  WideString base = file->GetNameWithoutExtension()->ToStdString();
  WideString extension = file->GetExtension()->ToStdString();
  if (!extension.empty() && extension[0] == u'.') extension.erase(0, 1);
  P<CKpFile> parent = file->GetParentFromURL();
  WideString name = FirstFreeDuplicateName(base, GetFsItemServices().GetResourceText(16067), extension,
                                           [&](const WideString& candidate) {
                                             return CKpFile::Exists(CKpFile::FromFolderAndName(parent, Str(candidate)));
                                           });
  P<CKpFile> copy = CKpFile::FromFolderAndName(parent, Str(name));
  if (IsFolder()) {
    copy->CreateFolder();
    CKpFile::CopyContentsInto(file, copy, false, true, false);
  } else {
    CKpFile::Copy(file, copy);
  }
  return CKpFsItem(copy);
}

// CKpFsItem

CKpFsItem::CKpFsItem(const P<CKpFile>& file) {
  CKpFsItem* site = nullptr;
  if (file) {
    bool folder = IsEnterableFolder(file);
    site = FindSiteItemForPath(file->GetFullPath()->ToStdString(), folder);
  }
  imp = new CKpFsItemFileImp(file, site);
}

CKpFsItem::CKpFsItem(SiteShareSite* site, const P<CKpFile>& file) {
  CKpFsItem* siteItem = site && file ? MakeSiteItem(site, file->GetFullPath()->ToStdString(), IsEnterableFolder(file))
                                     : nullptr;
  imp = new CKpFsItemFileImp(file, siteItem);
}

CKpFsItem& CKpFsItem::operator=(const CKpFsItem& other) {
  if (this != &other) {
    CKpFsItemImp* copy = other.imp ? other.imp->Clone() : nullptr;
    delete imp;
    imp = copy;
  }
  return *this;
}

CKpFsItem& CKpFsItem::operator=(CKpFsItem&& other) noexcept {
  if (this != &other) {
    delete imp;
    imp = other.imp;
    other.imp = nullptr;
  }
  return *this;
}

P<CKpDate> CKpFsItem::GetModificationDate() const { return imp->GetModificationDate(); }
P<CKpFile> CKpFsItem::GetFile() const { return imp->GetFile(); }

namespace {

template <typename Op>
bool WithClone(const CKpFsItem& other, Op op) {
  std::unique_ptr<CKpFsItemImp> clone(other.GetImp() ? other.GetImp()->Clone() : nullptr);
  return op(clone.get());
}

}  // namespace

bool CKpFsItem::SiteCopyTo(const CKpFsItem& o) const { return WithClone(o, [&](CKpFsItemImp* c) { return imp->SiteCopyTo(c); }); }
bool CKpFsItem::SiteMoveTo(const CKpFsItem& o) const { return WithClone(o, [&](CKpFsItemImp* c) { return imp->SiteMoveTo(c); }); }
bool CKpFsItem::GetInto(const CKpFsItem& o) const { return WithClone(o, [&](CKpFsItemImp* c) { return imp->GetInto(c); }); }
bool CKpFsItem::PutInto(const CKpFsItem& o) const { return WithClone(o, [&](CKpFsItemImp* c) { return imp->PutInto(c); }); }
bool CKpFsItem::PutFrom(const CKpFsItem& o) const { return WithClone(o, [&](CKpFsItemImp* c) { return imp->PutFrom(c); }); }

void CKpFsItem::Open() const {
  P<CKpFile> file = GetFile();
  if (!file) return;
  IFsItemServices& services = GetFsItemServices();
  if (!services.OpenDocument(file)) services.OpenWithSystem(file);
}
