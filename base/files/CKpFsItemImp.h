#pragma once
// The implementation behind a file-system item (CKpFsItem): a local file or folder
// (CKpFsItemFileImp) or a file or folder of a defined site (CKpFsItemSiteFileImp).

#include <cstdint>
#include <vector>

#include "base/CKpObject.h"
#include "base/CKpIconRef.h"
#include "libs/widetext/WideChar.h"

class CKpDate;
class CKpFile;
class CKpFsItem;

class CKpFsItemImp {
 public:
  virtual CKpFsItemImp* Clone() const = 0;
  virtual bool IsSameItem(const CKpFsItemImp* other) const = 0;
  virtual bool Matches(const CKpFsItemImp* item) const = 0;
  virtual std::vector<CKpFsItem> GetChildren() = 0;
  virtual WideString GetDisplayName() const = 0;
  virtual CKpIconRef GetIcon() const = 0;
  virtual bool IsFolder() const = 0;
  virtual bool IsLocked() const = 0;
  virtual bool IsShown() const = 0;
  virtual bool IsProtected() const = 0;
  virtual bool HasChildren() = 0;
  virtual P<CKpDate> GetModificationDate() const = 0;
  virtual WideString GetSizeText() const = 0;
  virtual bool IsCheckedOut() const = 0;
  virtual bool TestSiteFlag2() const = 0;
  virtual bool IsInSite() const = 0;
  virtual bool IsCheckedOutByMe() const = 0;
  virtual WideString GetCheckedOutBy() const = 0;
  virtual WideString GetCheckOutInfo() const = 0;
  virtual bool TestSiteFlag4() const = 0;
  virtual bool Exists() const = 0;
  virtual bool TestSiteFlag2Again() const = 0;
  virtual bool TestSiteFlag5() const = 0;
  virtual bool TestSiteFlag6() const = 0;
  virtual bool IsCloaked() const = 0;
  virtual void Unlock() = 0;
  virtual bool Put() = 0;
  virtual bool Get() = 0;
  virtual bool CheckIn() = 0;
  virtual bool CheckOut(bool flag) = 0;
  virtual bool UndoCheckOut() = 0;
  virtual bool SiteCopyTo(CKpFsItemImp* item) = 0;
  virtual bool SiteMoveTo(CKpFsItemImp* item) = 0;
  virtual bool GetInto(CKpFsItemImp* item) = 0;
  virtual bool PutInto(CKpFsItemImp* item) = 0;
  virtual bool PutFrom(CKpFsItemImp* item) = 0;
  virtual WideString GetURLText() const = 0;
  virtual WideString GetPathText() const = 0;
  virtual WideString GetSiteURLText() const = 0;
  virtual CKpFsItemImp* CreateNew(int32_t kind) = 0;
  virtual bool Rename(const WideString& newName) = 0;
  virtual bool Delete() = 0;
  virtual CKpFsItem Duplicate() = 0;
  virtual void Refresh() = 0;
  virtual P<CKpFile> GetFile() const = 0;
  virtual ~CKpFsItemImp() = default;
};
