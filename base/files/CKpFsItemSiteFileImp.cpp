#include "base/files/CKpFsItemSiteFileImp.h"

#include <algorithm>
#include <memory>

#include "base/CKpDate.h"
#include "base/CKpFile.h"
#include "base/CKpString.h"
#include "base/EVekErr.h"
#include "base/files/CKpFsItemFileImp.h"
#include "base/files/CSiteMetafolioCache.h"
#include "base/files/FsItemServices.h"
#include "base/tables/VocabularyTables.h"

namespace {

std::unique_ptr<ISiteProgress> NewProgress() { return GetFsItemServices().NewProgress(); }

WideString Upper(WideString text) {
  for (WideChar& unit : text) {
    if (unit >= u'a' && unit <= u'z') unit = static_cast<WideChar>(unit - u'a' + u'A');
  }
  return text;
}

P<CKpFile> FileOfPath(const WideString& path) {
  return CKpFile::FromPath(MakeStringFromStdString(path).get(), true);
}

bool LocalItemExists(const WideString& path) {
  try {
    return CKpFile::Exists(FileOfPath(path));
  } catch (const EVekErr&) {
    return false;
  }
}

WideString AsFolderPath(WideString path) {
  if (!path.empty() && path.back() != u':') path += u':';
  return path;
}

}  // namespace

bool CKpFsItemSiteFileImp::IsSameItem(const CKpFsItemImp* other) const {
  auto* siteFile = dynamic_cast<const CKpFsItemSiteFileImp*>(other);
  return siteFile && siteFile->file.GetRemoteURL() == file.GetRemoteURL();
}

SiteFileInfo CKpFsItemSiteFileImp::CachedInfo() const {
  SiteFileInfo info;
  if (CSiteMetafolioCache::Get().Lookup(file.GetRemoteURL(), info)) return info;
  return file.info;
}

bool CKpFsItemSiteFileImp::RefreshAndCache(ISiteProgress* progress) {
  bool ok = site->Refresh(file, progress);
  if (ok) CSiteMetafolioCache::Get().Store(file.GetRemoteURL(), file.info);
  return ok;
}

std::vector<CKpFsItem> CKpFsItemSiteFileImp::GetChildren() {
  std::vector<CKpFsItem> children;
  std::unique_ptr<ISiteProgress> progress = NewProgress();
  site->ReloadEntries(file, progress.get());
  WideString folderPath = AsFolderPath(file.GetLocalPath());
  WideString root = site->GetLocalFolderPath();
  for (SiteShareSiteFile& entry : file.children) {
    WideString leaf = entry.GetLeafName();
    // The entry's local path must be this folder's path and a plain leaf name.
    WideString expected;
    if (!JoinLocalPath(root, folderPath, leaf, entry.IsFolder(), expected)) continue;
    if (AsFolderPath(entry.GetLocalPath()) != AsFolderPath(expected)) continue;
    if (vocab::IsLockFileName(leaf)) continue;
    if (!entry.IsFolder()) {
      std::unique_ptr<ISiteProgress> own = NewProgress();
      if (site->Refresh(entry, own.get())) CSiteMetafolioCache::Get().Store(entry.GetRemoteURL(), entry.info);
    }
    children.emplace_back(new CKpFsItemSiteFileImp(site.get(), entry));
  }
  return children;
}

CKpIconRef CKpFsItemSiteFileImp::GetIcon() const {
  return CKpIconRef(file.IsFolder() ? CKpIconRef::kFolderNameIcon : CKpIconRef::kFileNameIcon, file.GetLeafName(), 0);
}

bool CKpFsItemSiteFileImp::IsShown() const {
  return !file.IsFolder() || !vocab::IsSpecialSiteFolderName(file.GetLeafName());
}

bool CKpFsItemSiteFileImp::HasChildren() {
  site->ReloadEntries(file, nullptr);
  return !file.children.empty();
}

P<CKpDate> CKpFsItemSiteFileImp::GetModificationDate() const {
  if (file.IsFolder()) return nullptr;
  return CKpDate::FromLocalSeconds(CachedInfo().time);
}

WideString CKpFsItemSiteFileImp::GetSizeText() const {
  if (file.IsFolder()) return WideString();
  return FormatSizeText(static_cast<double>(CachedInfo().size));
}

bool CKpFsItemSiteFileImp::Exists() const { return LocalItemExists(file.GetLocalPath()); }

bool CKpFsItemSiteFileImp::IsCloaked() const {
  if (!site->IsCloakingEnabled()) return false;
  WideString extension = Upper(file.GetExtension());
  for (const WideString& pattern : site->GetCloakedExtensions()) {
    if (Upper(pattern) == extension) return true;
  }
  WideString path = Upper(file.GetLocalPath());
  for (const SiteShareSiteFile& folder : site->GetCloakedFolders()) {
    WideString prefix = Upper(folder.GetLocalPath());
    if (path.compare(0, prefix.size(), prefix) == 0) return true;
  }
  return false;
}

void CKpFsItemSiteFileImp::UploadDesignNotes() {
  try {
    if (!site->UploadsMetafiles()) return;
    WideString notes = file.GetLocalParentPath() + vocab::kNotesFolder + u':' + file.GetLeafName() + vocab::kNotesExtension;
    if (!LocalItemExists(notes)) return;
    WideString remote = site->LocalPathToRemoteURL(notes);
    std::unique_ptr<ISiteProgress> progress = NewProgress();
    site->TransferToRemote(notes, remote, false, 0, progress.get());
  } catch (...) {
    // The notes never fail the command that carries them.
  }
}

bool CKpFsItemSiteFileImp::Put() {
  std::unique_ptr<ISiteProgress> progress = NewProgress();
  bool refreshed = RefreshAndCache(progress.get());
  int32_t option = IsCheckedOutByMe() || (site->IsCheckInOutEnabled() && !refreshed) ? 4 : 0;
  bool ok = site->Put(file, option, progress.get());
  if (ok) UploadDesignNotes();
  return ok;
}

bool CKpFsItemSiteFileImp::Get() {
  std::unique_ptr<ISiteProgress> progress = NewProgress();
  return site->Get(file, site->IsCheckInOutEnabled() ? 2 : 0, progress.get());
}

bool CKpFsItemSiteFileImp::CheckIn() {
  std::unique_ptr<ISiteProgress> progress = NewProgress();
  if (!site->CheckIn(file, 1, progress.get())) return false;
  bool ok = RefreshAndCache(progress.get());
  UploadDesignNotes();
  return ok;
}

bool CKpFsItemSiteFileImp::CheckOut(bool flag) {
  std::unique_ptr<ISiteProgress> progress = NewProgress();
  bool ok = site->CheckOut(file, flag, progress.get());
  if (ok) RefreshAndCache(progress.get());
  return ok;
}

bool CKpFsItemSiteFileImp::UndoCheckOut() {
  std::unique_ptr<ISiteProgress> progress = NewProgress();
  if (!site->UndoCheckOut(file, 0, progress.get())) return false;
  return RefreshAndCache(progress.get());
}

bool CKpFsItemSiteFileImp::SiteCopyTo(CKpFsItemImp* item) {
  if (!item) return false;
  std::unique_ptr<ISiteProgress> progress = NewProgress();
  SiteShareSiteFile to(item->IsFolder(), item->GetPathText(), item->GetSiteURLText());
  return site->CopyOnSite(file, to, progress.get());
}

bool CKpFsItemSiteFileImp::SiteMoveTo(CKpFsItemImp* item) {
  if (!item) return false;
  std::unique_ptr<ISiteProgress> progress = NewProgress();
  SiteShareSiteFile to(item->IsFolder(), item->GetPathText(), item->GetSiteURLText());
  return site->MoveOnSite(file, to, progress.get());
}

bool CKpFsItemSiteFileImp::GetInto(CKpFsItemImp* item) {
  if (!item) return false;
  WideString folder = AsFolderPath(item->GetPathText());
  WideString target;
  if (!JoinLocalPath(folder, folder, file.GetLeafName(), file.IsFolder(), target)) return false;
  std::unique_ptr<ISiteProgress> progress = NewProgress();
  return site->TransferToLocal(file.GetRemoteURL(), target, file.IsFolder(), 0, progress.get());
}

bool CKpFsItemSiteFileImp::PutInto(CKpFsItemImp* item) {
  if (!item || !IsSafeLeafName(file.GetLeafName())) return false;
  WideString target = item->GetSiteURLText() + file.GetLeafName() + (file.IsFolder() ? u":" : u"");
  std::unique_ptr<ISiteProgress> progress = NewProgress();
  return site->TransferToRemote(file.GetLocalPath(), target, file.IsFolder(), 0, progress.get());
}

bool CKpFsItemSiteFileImp::PutFrom(CKpFsItemImp* item) {
  if (!item) return false;
  WideString name = item->GetDisplayName();
  if (!IsSafeLeafName(name)) return false;
  WideString target = file.GetRemoteURL() + name + (item->IsFolder() ? u":" : u"");
  std::unique_ptr<ISiteProgress> progress = NewProgress();
  return site->TransferToRemote(item->GetPathText(), target, item->IsFolder(), 0, progress.get());
}

P<CKpFile> CKpFsItemSiteFileImp::EnsureLocalFolder() {
  WideString path = file.IsFolder() ? AsFolderPath(file.GetLocalPath()) : file.GetLocalParentPath();
  WideString root = site->GetLocalFolderPath();
  if (path != root && !site->ContainsLocalPath(path)) throw EBadParam();
  P<CKpFile> folder;
  for (size_t colon = path.find(u':'); colon != WideString::npos; colon = path.find(u':', colon + 1)) {
    folder = FileOfPath(path.substr(0, colon + 1));
    if (!CKpFile::Exists(folder)) folder->CreateFolder();
  }
  return folder;
}

CKpFsItemImp* CKpFsItemSiteFileImp::CreateNew(int32_t kind) {
  if (kind != 0 && kind != 1) return nullptr;
  P<CKpFile> child = CreateNewItemInFolder(EnsureLocalFolder(), kind);
  if (!child) return nullptr;
  WideString leaf = child->GetName()->ToStdString();
  WideString remote = file.GetRemoteURL() + leaf + (kind == 1 ? u"/" : u"");
  SiteShareSiteFile made(kind == 1, child->GetFullPath()->ToStdString(), remote);
  std::unique_ptr<ISiteProgress> progress = NewProgress();
  site->CheckIn(made, 0, progress.get());
  return new CKpFsItemSiteFileImp(site.get(), made);
}

bool CKpFsItemSiteFileImp::Rename(const WideString& newName) {
  if (!IsSafeLeafName(newName)) return false;
  std::unique_ptr<ISiteProgress> progress = NewProgress();
  return site->Rename(file, newName, progress.get());
}

bool CKpFsItemSiteFileImp::Delete() {
  std::unique_ptr<ISiteProgress> progress = NewProgress();
  return site->Delete(file, progress->IsReady() ? progress.get() : nullptr);
}

CKpFsItem CKpFsItemSiteFileImp::Duplicate() {
  WideString parentURL = file.GetRemoteParentURL();
  WideString name = FirstFreeDuplicateName(file.GetNameWithoutExtension(), GetFsItemServices().GetResourceText(16067),
                                           file.GetExtension(), [&](const WideString& candidate) {
                                             return site->RemotePathExists(parentURL + candidate);
                                           });
  WideString localPath;
  if (!JoinLocalPath(site->GetLocalFolderPath(), file.GetLocalParentPath(), name, file.IsFolder(), localPath)) {
    return CKpFsItem();
  }
  SiteShareSiteFile parent(true, file.GetLocalParentPath(), parentURL);
  std::unique_ptr<ISiteProgress> progress = NewProgress();
  site->CopyInto(file, parent, name, progress.get());
  return CKpFsItem(new CKpFsItemSiteFileImp(site.get(), SiteShareSiteFile(file.IsFolder(), localPath, parentURL + name)));
}

void CKpFsItemSiteFileImp::Refresh() {
  if (file.IsFolder()) return;
  std::unique_ptr<ISiteProgress> progress = NewProgress();
  RefreshAndCache(progress.get());
}

CKpFsItem* MakeSiteItem(SiteShareSite* site, const WideString& localPath, bool folder) {
  SiteShareSiteFile made(folder, localPath, site->LocalPathToRemoteURL(localPath));
  if (site->HasReadyConnection() && !folder && site->Refresh(made, nullptr)) {
    CSiteMetafolioCache::Get().Store(made.GetRemoteURL(), made.info);
  }
  return new CKpFsItem(new CKpFsItemSiteFileImp(site, std::move(made)));
}

CKpFsItem* FindSiteItemForPath(const WideString& localPath, bool folder) {
  for (const P<SiteShareSite>& site : GetDefinedSites()) {
    WideString root = site->GetLocalFolderPath();
    bool matches = site->ContainsLocalPath(localPath) || localPath == root ||
                   (folder && !localPath.empty() && localPath.back() != u':' && localPath + u':' == root);
    if (matches) return MakeSiteItem(site.get(), localPath, folder);
  }
  return nullptr;
}
