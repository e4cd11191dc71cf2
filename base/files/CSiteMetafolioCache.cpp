#include "base/files/CSiteMetafolioCache.h"

CSiteMetafolioCache& CSiteMetafolioCache::Get() {
  static CSiteMetafolioCache cache;
  return cache;
}

bool CSiteMetafolioCache::Lookup(const WideString& remoteURL, SiteFileInfo& out) const {
  auto found = entries.find(remoteURL);
  if (found == entries.end()) return false;
  out = found->second;
  return true;
}
