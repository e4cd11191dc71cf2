#include "base/files/SiteShare.h"

#include <utility>

namespace {

std::vector<P<SiteShareSite>>& Sites() {
  static std::vector<P<SiteShareSite>> sites;
  return sites;
}

// A colon path with no empty inner component ("::" climbs a level) and no "." or ".." component.
bool HasOnlyPlainComponents(const WideString& path) {
  size_t start = 0;
  while (start <= path.size()) {
    size_t end = path.find(u':', start);
    if (end == WideString::npos) end = path.size();
    WideStringView part(path.data() + start, end - start);
    bool last = end == path.size();
    if (part == u"." || part == u"..") return false;
    if (part.empty() && !last && start != 0) return false;
    if (last) break;
    start = end + 1;
  }
  return true;
}

}  // namespace

SiteShareSiteFile::SiteShareSiteFile(bool folder, WideString localPath, WideString remoteURL, WideString leafName)
    : folder(folder), localPath(std::move(localPath)), remoteURL(std::move(remoteURL)), leafName(std::move(leafName)) {}

WideString SiteShareSiteFile::GetLeafName() const {
  if (!leafName.empty()) return leafName;
  size_t end = localPath.size();
  if (end > 0 && localPath[end - 1] == u':') --end;
  size_t colon = localPath.rfind(u':', end == 0 ? 0 : end - 1);
  size_t start = colon == WideString::npos || colon >= end ? 0 : colon + 1;
  return localPath.substr(start, end - start);
}

WideString SiteShareSiteFile::GetLocalParentPath() const {
  size_t end = localPath.size();
  if (end > 0 && localPath[end - 1] == u':') --end;
  size_t colon = end == 0 ? WideString::npos : localPath.rfind(u':', end - 1);
  return colon == WideString::npos ? WideString() : localPath.substr(0, colon + 1);
}

WideString SiteShareSiteFile::GetRemoteParentURL() const {
  size_t end = remoteURL.size();
  if (end > 0 && remoteURL[end - 1] == u'/') --end;
  size_t slash = end == 0 ? WideString::npos : remoteURL.rfind(u'/', end - 1);
  return slash == WideString::npos ? WideString() : remoteURL.substr(0, slash + 1);
}

WideString SiteShareSiteFile::GetExtension() const {
  WideString leaf = GetLeafName();
  size_t dot = leaf.rfind(u'.');
  return dot == WideString::npos ? WideString() : leaf.substr(dot + 1);
}

WideString SiteShareSiteFile::GetNameWithoutExtension() const {
  WideString leaf = GetLeafName();
  size_t dot = leaf.rfind(u'.');
  return dot == WideString::npos ? leaf : leaf.substr(0, dot);
}

bool SiteShareSite::ContainsLocalPath(const WideString& localPath) const {
  WideString root = GetLocalFolderPath();
  return !root.empty() && localPath.size() > root.size() && localPath.compare(0, root.size(), root) == 0 &&
         HasOnlyPlainComponents(localPath);
}

std::vector<P<SiteShareSite>> GetDefinedSites() { return Sites(); }
void SetDefinedSites(std::vector<P<SiteShareSite>> sites) { Sites() = std::move(sites); }

bool IsSafeLeafName(WideStringView name) {
  if (name.empty() || name == u"." || name == u"..") return false;
  for (WideChar unit : name) {
    if (unit == u':' || unit == u'/' || unit == 0) return false;
  }
  return true;
}

bool JoinLocalPath(const WideString& root, const WideString& parent, WideStringView name, bool folder,
                   WideString& out) {
  if (!IsSafeLeafName(name)) return false;
  WideString path = parent;
  if (!path.empty() && path.back() != u':') path += u':';
  path += name;
  if (folder) path += u':';
  if (root.empty() || path.size() <= root.size() || path.compare(0, root.size(), root) != 0) return false;
  if (!HasOnlyPlainComponents(path)) return false;
  out = std::move(path);
  return true;
}
