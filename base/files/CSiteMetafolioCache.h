#pragma once
// The process-wide cache of site file information, keyed by remote URL (ordered unit by unit).
// Items store into it after each refresh and read from it before the record they carry. Entries
// are replaced or all cleared, never removed one by one. Main thread only.

#include <map>

#include "base/files/SiteShare.h"

class CSiteMetafolioCache {
 public:
  static CSiteMetafolioCache& Get();
  // Copies the record out; false when the URL is not cached.
  bool Lookup(const WideString& remoteURL, SiteFileInfo& out) const;
  void Store(const WideString& remoteURL, const SiteFileInfo& info) { entries[remoteURL] = info; }
  void Clear() { entries.clear(); }

 private:
  std::map<WideString, SiteFileInfo> entries;
};
