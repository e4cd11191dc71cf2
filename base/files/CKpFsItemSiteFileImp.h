#pragma once
// The file-system item of a file or folder of a defined site: it answers from the site's view of
// the file (status flags, check-out owner, remote URL, remote listing) and runs the site commands
// through the site with a progress dialog. It is also the counterpart a local item in a site's
// local folder carries.
//
// Names that come from the server (listing entries, leaf names) become parts of local paths only
// when they are plain leaf names, and every local path built here must stay inside the folder it
// is built in: an entry named "..", "a:b" or "x/y" is not listed, and a transfer or duplicate
// that would leave its folder is refused.

#include "base/files/CKpFsItem.h"
#include "base/files/CKpFsItemImp.h"
#include "base/files/SiteShare.h"

class CKpFsItemSiteFileImp final : public CKpFsItemImp {
 public:
  CKpFsItemSiteFileImp(SiteShareSite* site, SiteShareSiteFile file) : site(site), file(std::move(file)) {}

  CKpFsItemImp* Clone() const override { return new CKpFsItemSiteFileImp(site.get(), file); }
  bool IsSameItem(const CKpFsItemImp* other) const override;
  bool Matches(const CKpFsItemImp* item) const override { return item && item->GetURLText() == file.GetRemoteURL(); }
  std::vector<CKpFsItem> GetChildren() override;
  WideString GetDisplayName() const override { return file.GetSitePathLeaf(); }
  CKpIconRef GetIcon() const override;
  bool IsFolder() const override { return file.IsFolder(); }
  bool IsLocked() const override { return false; }
  bool IsShown() const override;
  bool IsProtected() const override { return false; }
  bool HasChildren() override;
  P<CKpDate> GetModificationDate() const override;
  WideString GetSizeText() const override;
  bool IsCheckedOut() const override { return Flag(0); }
  bool TestSiteFlag2() const override { return Flag(1); }
  bool IsInSite() const override { return true; }
  bool IsCheckedOutByMe() const override { return Flag(2); }
  WideString GetCheckedOutBy() const override { return CachedInfo().checkedOutBy; }
  WideString GetCheckOutInfo() const override { return CachedInfo().checkOutInfo; }
  bool TestSiteFlag4() const override { return Flag(3); }
  bool Exists() const override;
  bool TestSiteFlag2Again() const override { return Flag(1); }
  bool TestSiteFlag5() const override { return Flag(4); }
  bool TestSiteFlag6() const override { return Flag(5); }
  bool IsCloaked() const override;
  void Unlock() override {}
  bool Put() override;
  bool Get() override;
  bool CheckIn() override;
  bool CheckOut(bool flag) override;
  bool UndoCheckOut() override;
  bool SiteCopyTo(CKpFsItemImp* item) override;
  bool SiteMoveTo(CKpFsItemImp* item) override;
  bool GetInto(CKpFsItemImp* item) override;
  bool PutInto(CKpFsItemImp* item) override;
  bool PutFrom(CKpFsItemImp* item) override;
  WideString GetURLText() const override { return file.GetRemoteURL(); }
  WideString GetPathText() const override { return file.GetLocalPath(); }
  WideString GetSiteURLText() const override { return file.GetRemoteURL(); }
  CKpFsItemImp* CreateNew(int32_t kind) override;
  bool Rename(const WideString& newName) override;
  bool Delete() override;
  CKpFsItem Duplicate() override;
  void Refresh() override;
  P<CKpFile> GetFile() const override { return nullptr; }

  SiteShareSite* GetSite() const { return site.get(); }
  SiteShareSiteFile GetSiteFile() const { return file; }

 private:
  SiteFileInfo CachedInfo() const;
  bool Flag(int index) const { return CachedInfo().flags[index]; }
  bool RefreshAndCache(ISiteProgress* progress);
  void UploadDesignNotes();
  // The local folder of this item, made on disk with every folder above it inside the site.
  P<CKpFile> EnsureLocalFolder();

  P<SiteShareSite> site;
  SiteShareSiteFile file;
};

// The site item for a local path in a site: its remote URL from the site, refreshed (and cached)
// first when the site has a ready connection and it is no folder. Caller owns the result.
CKpFsItem* MakeSiteItem(SiteShareSite* site, const WideString& localPath, bool folder);
// The site item of the first defined site that holds the path (or whose local folder it is,
// with or without the trailing ':'); null when none does. Caller owns the result.
CKpFsItem* FindSiteItemForPath(const WideString& localPath, bool folder);
