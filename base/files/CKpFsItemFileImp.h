#pragma once
// The file-system item of a local file or folder. When the file lies in the local folder of a
// defined site it carries the site item for it (its counterpart) and hands every site question
// and command to it.

#include <memory>

#include "base/CKpFile.h"
#include "base/files/CKpFsItem.h"
#include "base/files/CKpFsItemImp.h"

class FsVisitedSet;

class CKpFsItemFileImp final : public CKpFsItemImp {
 public:
  // Takes ownership of the counterpart (null: none).
  CKpFsItemFileImp(const P<CKpFile>& file, CKpFsItem* siteItem) : file(file), siteItem(siteItem) {}
  ~CKpFsItemFileImp() override;

  CKpFsItemImp* Clone() const override;
  bool IsSameItem(const CKpFsItemImp* other) const override;
  bool Matches(const CKpFsItemImp* item) const override;
  // One local item per entry of a folder; links to folders are listed but are not folders.
  std::vector<CKpFsItem> GetChildren() override;
  WideString GetDisplayName() const override { return file->GetDisplayName(); }
  CKpIconRef GetIcon() const override;
  // A real folder only: a link or alias to a folder is a leaf, so no walk follows it.
  bool IsFolder() const override;
  bool IsLocked() const override { return file->IsLocked(); }
  bool IsShown() const override;
  bool IsProtected() const override { return IsLocked() || file->IsVolume(); }
  bool HasChildren() override;
  P<CKpDate> GetModificationDate() const override;
  WideString GetSizeText() const override;
  bool IsCheckedOut() const override { return siteItem ? siteItem->IsCheckedOut() : false; }
  bool TestSiteFlag2() const override { return siteItem ? siteItem->TestSiteFlag2() : false; }
  bool IsInSite() const override { return siteItem != nullptr; }
  bool IsCheckedOutByMe() const override { return siteItem ? siteItem->IsCheckedOutByMe() : false; }
  WideString GetCheckedOutBy() const override { return siteItem ? siteItem->GetCheckedOutBy() : WideString(); }
  WideString GetCheckOutInfo() const override { return siteItem ? siteItem->GetCheckOutInfo() : WideString(); }
  bool TestSiteFlag4() const override { return siteItem ? siteItem->TestSiteFlag4() : false; }
  bool Exists() const override { return file && CKpFile::Exists(file); }
  bool TestSiteFlag2Again() const override { return siteItem ? siteItem->TestSiteFlag2Again() : false; }
  bool TestSiteFlag5() const override { return siteItem ? siteItem->TestSiteFlag5() : true; }
  bool TestSiteFlag6() const override { return siteItem ? siteItem->TestSiteFlag6() : false; }
  bool IsCloaked() const override { return siteItem ? siteItem->IsCloaked() : false; }
  // Clears the locked flag, and for a folder of every item inside it, never through a link.
  void Unlock() override;
  bool Put() override { return siteItem ? siteItem->Put() : false; }
  bool Get() override { return siteItem ? siteItem->Get() : false; }
  bool CheckIn() override { return siteItem ? siteItem->CheckIn() : false; }
  bool CheckOut(bool flag) override { return siteItem ? siteItem->CheckOut(flag) : false; }
  bool UndoCheckOut() override { return siteItem ? siteItem->UndoCheckOut() : false; }
  bool SiteCopyTo(CKpFsItemImp* item) override;
  bool SiteMoveTo(CKpFsItemImp* item) override;
  bool GetInto(CKpFsItemImp* item) override;
  bool PutInto(CKpFsItemImp* item) override;
  bool PutFrom(CKpFsItemImp* item) override;
  WideString GetURLText() const override;
  WideString GetPathText() const override;
  WideString GetSiteURLText() const override { return siteItem ? siteItem->GetSiteURLText() : WideString(); }
  CKpFsItemImp* CreateNew(int32_t kind) override;
  bool Rename(const WideString& newName) override;
  bool Delete() override;
  CKpFsItem Duplicate() override;
  void Refresh() override {
    if (siteItem) siteItem->Refresh();
  }
  P<CKpFile> GetFile() const override { return file; }

  CKpFsItem* GetSiteItem() const { return siteItem; }

 private:
  void UnlockTree(FsVisitedSet& visited);

  P<CKpFile> file;
  CKpFsItem* siteItem;
};

// The size text of a byte count: kilobytes, or megabytes above 1024 kilobytes.
WideString FormatSizeText(double bytes);
// The first candidate name (base, duplicate mark, " n" for n above 0, "." extension) for which
// `exists` answers false.
template <typename Exists>
WideString FirstFreeDuplicateName(const WideString& base, const WideString& mark, const WideString& extension,
                                  Exists exists);
#include "base/files/CKpFsItemFileImp_inl.h"
