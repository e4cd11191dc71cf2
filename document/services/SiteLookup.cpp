// Site lookup for a document's file.

#include "document/services/SiteLookup.h"

#include "base/CKpString.h"
#include "base/text/CharClasses.h"

namespace {

bool IsPlainAscii(const CKpString* text) {
  if (!text) return false;
  return ConvertToPlainAscii(text->GetText(), static_cast<uint32_t>(text->GetLength()), nullptr, 0,
                             nullptr, nullptr);
}

}  // namespace

P<SiteShareSite> FindSiteForFile(const CKpFile* file) {
  if (!file) return nullptr;
  const P<CKpString> fullPath = file->GetFullPath();
  const P<CKpString> name = file->GetNameWithoutExtension();
  // Site transfers name files in plain ASCII only; anything else is never a site file.
  if (!IsPlainAscii(name.get()) || !IsPlainAscii(fullPath.get())) return nullptr;
  const WideString path = fullPath->ToStdString();
  for (const P<SiteShareSite>& site : GetDefinedSites())
    if (site && site->ContainsLocalPath(path)) return site;
  return nullptr;
}
