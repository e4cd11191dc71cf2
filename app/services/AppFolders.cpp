#include "app/services/AppFolders.h"

#include "app/services/AppLocale.h"
#include "base/CKpFile.h"
#include "base/CKpString.h"
#include "base/EVekErr.h"
#include "base/tables/LocaleTable.h"
#include "libs/qvutility/FileSpec.h"
#include "platform/Files.h"
#include "base/files/MacFileRecords.h"
#include "base/resources/ResourceStrings.h"

namespace {

constexpr int32_t kPreferencesFolderName = 1200;
constexpr int32_t kProductName = 14005;
constexpr int32_t kProductVersion = 14011;

}  // namespace

P<CKpFile> GetSubFolder(const CKpFile* parent, const CKpString* name, bool create) {
  if (!parent || !name) throw EBadParam();
  P<CKpFile> child = CKpFile::FromFolderAndName(parent, name);
  if (CKpFile::IsAlias(child)) child = CKpFile::ResolveAlias(child);
  if (!CKpFile::Exists(child) && create) child->CreateFolder();
  if (!CKpFile::IsFolder(child) && !CKpFile::IsAlias(child)) throw EFileNotFound();
  return child;
}

P<CKpFile> GetPreferencesFolder() {
  FSRef folder;
  ThrowIfVekErr(MapFileError(FSFindFolder(kOnAppropriateDisk, kPreferencesFolderType, kCreateFolder, &folder)));
  qv::FileSpec spec;
  ThrowIfVekErr(MapFileError(MakeFileSpecFromFSRef(folder, spec)));
  P<CKpFile> preferences = CKpFile::FromSpec(spec, false);
  return GetSubFolder(preferences, GetResourceString(0, kPreferencesFolderName), true);
}

P<CKpFile> GetLocalePreferencesFolder() {
  P<CKpString> locale = GetAppLocaleCode();
  if (!locale || locale->GetLength() == 0) locale = MakeString(u"en_US");
  // A language chosen without a region ("de", "zh-Hans") is named by its default locale ("de_DE").
  std::string expanded = FindDefaultLocale(locale->ToNarrowStdString());
  for (char& c : expanded) c = c == '-' ? '_' : c;
  if (!expanded.empty()) locale = MakeStringFromCString(expanded.c_str());
  return GetSubFolder(GetPreferencesFolder(), locale, true);
}

P<CKpString> GetProductVersionName() {
  P<CKpString> product = GetResourceString(0, kProductName);
  return product->Concat(GetSpaceString())->Concat(GetResourceString(0, kProductVersion));
}
