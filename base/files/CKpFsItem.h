#pragma once
// CKpFsItem: what browsing and file-management code holds for one entry it shows or acts on, a
// local file or folder or one of a defined site, behind one interface. A value: copies clone the
// implementation.

#include <cstdint>
#include <vector>

#include "base/CKpObject.h"
#include "base/files/CKpFsItemImp.h"

class SiteShareSite;

class CKpFsItem {
 public:
  CKpFsItem() = default;
  // Takes ownership.
  explicit CKpFsItem(CKpFsItemImp* imp) : imp(imp) {}
  // A local item; it finds its site counterpart among the defined sites.
  explicit CKpFsItem(const P<CKpFile>& file);
  // A local item whose counterpart belongs to the given site.
  CKpFsItem(SiteShareSite* site, const P<CKpFile>& file);
  CKpFsItem(const CKpFsItem& other) : imp(other.imp ? other.imp->Clone() : nullptr) {}
  CKpFsItem(CKpFsItem&& other) noexcept : imp(other.imp) { other.imp = nullptr; }
  CKpFsItem& operator=(const CKpFsItem& other);
  CKpFsItem& operator=(CKpFsItem&& other) noexcept;
  virtual ~CKpFsItem() { delete imp; }

  CKpFsItemImp* GetImp() const { return imp; }
  bool IsEmpty() const { return imp == nullptr; }

  bool IsSameItem(const CKpFsItem& other) const { return imp->IsSameItem(other.imp); }
  bool IsNotSameItem(const CKpFsItem& other) const { return !IsSameItem(other); }
  bool Matches(const CKpFsItem& item) const { return imp->Matches(item.imp); }
  std::vector<CKpFsItem> GetChildren() const { return imp->GetChildren(); }
  WideString GetDisplayName() const { return imp->GetDisplayName(); }
  CKpIconRef GetIcon() const { return imp->GetIcon(); }
  bool IsFolder() const { return imp->IsFolder(); }
  bool IsLocked() const { return imp->IsLocked(); }
  bool IsShown() const { return imp->IsShown(); }
  bool IsProtected() const { return imp->IsProtected(); }
  bool HasChildren() const { return imp->HasChildren(); }
  P<CKpDate> GetModificationDate() const;
  WideString GetSizeText() const { return imp->GetSizeText(); }
  bool IsCheckedOut() const { return imp->IsCheckedOut(); }
  bool TestSiteFlag2() const { return imp->TestSiteFlag2(); }
  bool IsInSite() const { return imp->IsInSite(); }
  bool IsCheckedOutByMe() const { return imp->IsCheckedOutByMe(); }
  WideString GetCheckedOutBy() const { return imp->GetCheckedOutBy(); }
  WideString GetCheckOutInfo() const { return imp->GetCheckOutInfo(); }
  bool TestSiteFlag4() const { return imp->TestSiteFlag4(); }
  bool Exists() const { return imp->Exists(); }
  bool TestSiteFlag2Again() const { return imp->TestSiteFlag2Again(); }
  bool TestSiteFlag5() const { return imp->TestSiteFlag5(); }
  bool TestSiteFlag6() const { return imp->TestSiteFlag6(); }
  bool IsCloaked() const { return imp->IsCloaked(); }
  void Unlock() const { imp->Unlock(); }
  bool Put() const { return imp->Put(); }
  bool Get() const { return imp->Get(); }
  bool CheckIn() const { return imp->CheckIn(); }
  bool CheckOut(bool flag) const { return imp->CheckOut(flag); }
  bool UndoCheckOut() const { return imp->UndoCheckOut(); }
  // Each passes a clone of the other item's implementation.
  bool SiteCopyTo(const CKpFsItem& other) const;
  bool SiteMoveTo(const CKpFsItem& other) const;
  bool GetInto(const CKpFsItem& other) const;
  bool PutInto(const CKpFsItem& other) const;
  bool PutFrom(const CKpFsItem& other) const;
  WideString GetURLText() const { return imp->GetURLText(); }
  WideString GetPathText() const { return imp->GetPathText(); }
  WideString GetSiteURLText() const { return imp->GetSiteURLText(); }
  // An empty item when nothing could be made.
  CKpFsItem CreateNew(int32_t kind) const { return CKpFsItem(imp->CreateNew(kind)); }
  bool Rename(const WideString& newName) const { return imp->Rename(newName); }
  bool Delete() const { return imp->Delete(); }
  CKpFsItem Duplicate() const { return imp->Duplicate(); }
  void Refresh() const { imp->Refresh(); }
  P<CKpFile> GetFile() const;
  // Opens the item as the file views do: a document the reader registry recognises is activated
  // or opened, anything else is handed to the system. A site item has no file and does nothing.
  void Open() const;

 private:
  CKpFsItemImp* imp = nullptr;
};
