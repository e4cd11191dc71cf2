#pragma once
// What the file-system items ask of the site-sharing services: defined sites with a local folder
// and a remote location, their files, and the transfers and source-control commands a site runs
// through its transport. The site-sharing subsystem supplies real sites by deriving from
// SiteShareSite and registering them with the site manager (SetDefinedSites). A site's commands
// answer false here, so a site without a transport does nothing and reports failure.
//
// Local paths are colon-separated (the local folder path ends in ':'); remote URLs use '/'.

#include <cstdint>
#include <vector>

#include "base/CKpObject.h"
#include "libs/widetext/WideChar.h"

// The information record of a site file. Times are seconds since 1970, local time, 64-bit.
struct SiteFileInfo {
  int64_t time = 0;
  uint32_t size = 0;
  WideString checkedOutBy;
  WideString checkOutInfo;
  // Flag 1 checked out, 2, 3 checked out by this user, 4, 5, 6.
  bool flags[6] = {false, false, false, false, false, false};
};

class SiteShareSiteFile {
 public:
  SiteShareSiteFile() = default;
  // The leaf name is the one the server reports; without one it is the local path's last part.
  SiteShareSiteFile(bool folder, WideString localPath, WideString remoteURL, WideString leafName = WideString());

  bool IsFolder() const { return folder; }
  const WideString& GetLocalPath() const { return localPath; }
  const WideString& GetRemoteURL() const { return remoteURL; }
  // The leaf name as reported, else the last component of the local path (a folder's trailing
  // ':' ignored).
  WideString GetLeafName() const;
  // The local path of the folder that holds this item, ending in ':'.
  WideString GetLocalParentPath() const;
  // The remote URL up to and including its last '/' before the leaf.
  WideString GetRemoteParentURL() const;
  // The last component of the site-relative path: the leaf name.
  WideString GetSitePathLeaf() const { return GetLeafName(); }
  // The text after the leaf name's last dot, and the leaf name without it.
  WideString GetExtension() const;
  WideString GetNameWithoutExtension() const;

  SiteFileInfo info;
  std::vector<SiteShareSiteFile> children;

 private:
  bool folder = false;
  WideString localPath;
  WideString remoteURL;
  WideString leafName;
};

// The status sink of a site operation (a progress dialog of the site panel).
class ISiteProgress {
 public:
  virtual ~ISiteProgress() = default;
  // Whether its window could be set up.
  virtual bool IsReady() const { return true; }
};

class SiteShareSite : public virtual CKpObject {
 public:
  // Settings.
  virtual bool IsCloakingEnabled() const { return false; }
  virtual bool UploadsMetafiles() const { return false; }
  virtual bool IsCheckInOutEnabled() const { return false; }
  // The local folder's path, ending in ':'.
  virtual WideString GetLocalFolderPath() const = 0;
  virtual bool HasReadyConnection() const { return false; }
  // The remote URL of a local path inside the site; "" when it has none.
  virtual WideString LocalPathToRemoteURL(const WideString& localPath) const = 0;
  // Whether a local path lies inside the local folder (the folder itself excluded).
  virtual bool ContainsLocalPath(const WideString& localPath) const;
  virtual bool RemotePathExists(const WideString& /*remoteURL*/) const { return false; }
  virtual std::vector<SiteShareSiteFile> GetCloakedFolders() const { return {}; }
  virtual std::vector<WideString> GetCloakedExtensions() const { return {}; }

  // Commands; each answers whether it succeeded.
  virtual bool Refresh(SiteShareSiteFile& /*file*/, ISiteProgress* /*status*/) { return false; }
  virtual bool ReloadEntries(SiteShareSiteFile& /*folder*/, ISiteProgress* /*status*/) { return false; }
  virtual bool CheckOut(SiteShareSiteFile& /*file*/, bool /*flag*/, ISiteProgress* /*status*/) { return false; }
  virtual bool CopyOnSite(SiteShareSiteFile& /*file*/, SiteShareSiteFile& /*to*/, ISiteProgress*) { return false; }
  virtual bool MoveOnSite(SiteShareSiteFile& /*file*/, SiteShareSiteFile& /*to*/, ISiteProgress*) { return false; }
  virtual bool Rename(SiteShareSiteFile& /*file*/, const WideString& /*newName*/, ISiteProgress*) { return false; }
  virtual bool UndoCheckOut(SiteShareSiteFile& /*file*/, int32_t /*option*/, ISiteProgress*) { return false; }
  virtual bool CheckIn(SiteShareSiteFile& /*file*/, int32_t /*option*/, ISiteProgress*) { return false; }
  virtual bool Get(SiteShareSiteFile& /*file*/, int32_t /*option*/, ISiteProgress*) { return false; }
  virtual bool Put(SiteShareSiteFile& /*file*/, int32_t /*option*/, ISiteProgress*) { return false; }
  virtual bool Delete(SiteShareSiteFile& /*file*/, ISiteProgress*) { return false; }
  virtual bool CopyInto(SiteShareSiteFile& /*file*/, SiteShareSiteFile& /*folder*/, const WideString& /*name*/,
                        ISiteProgress*) {
    return false;
  }
  virtual bool TransferToLocal(const WideString& /*remoteURL*/, const WideString& /*localPath*/, bool /*folder*/,
                               int32_t /*option*/, ISiteProgress*) {
    return false;
  }
  virtual bool TransferToRemote(const WideString& /*localPath*/, const WideString& /*remoteURL*/, bool /*folder*/,
                                int32_t /*option*/, ISiteProgress*) {
    return false;
  }
};

// The site manager's defined sites, in its order (empty until the site subsystem sets them).
std::vector<P<SiteShareSite>> GetDefinedSites();
void SetDefinedSites(std::vector<P<SiteShareSite>> sites);

// Names that arrive from a server become parts of local paths. A leaf name is accepted only when
// it is not empty, not "." or "..", and holds no ':' (the local path separator), '/' or NUL.
bool IsSafeLeafName(WideStringView name);
// The child path parent + name (+ ':' for a folder) when the name is safe and the result lies
// inside root (a colon path ending in ':'); false otherwise, and `out` is left alone.
bool JoinLocalPath(const WideString& root, const WideString& parent, WideStringView name, bool folder,
                   WideString& out);
