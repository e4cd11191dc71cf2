#include "document/services/PlugInSettings.h"

#include <string>

#include "base/CKpDict.h"
#include "base/CKpFile.h"
#include "base/CKpFileRef.h"
#include "base/CKpString.h"
#include "base/EVekErr.h"
#include "document/services/TokenScanning.h"

namespace {

constexpr int32_t kMaxFieldUnits = 1023;

IPlugInSettingsServices gDefaultServices;
IPlugInSettingsServices* gServices = &gDefaultServices;

// The store: category (lower case) -> dictionary of "<name>_isEnabled" / "<name>_isLiveEffect".
P<CKpDict> gStore;

constexpr char16_t kWildcard[] = u"*";
constexpr char16_t kAcquire[] = u"acquire";
constexpr char16_t kEnabledSuffix[] = u"_isEnabled";
constexpr char16_t kLiveEffectSuffix[] = u"_isLiveEffect";

bool FieldIsTrue(const std::u16string& field) { return field == u"true" || field == u"1"; }

std::u16string TextOf(const CKpString* s) {
  return s ? std::u16string(s->GetText(), static_cast<size_t>(s->GetLength())) : std::u16string();
}

P<CKpDict> CategoryDictionary(const std::u16string& lowerCategory) {
  if (!gStore) return nullptr;
  return DynamicPointerCast<CKpDict>(gStore->GetValue(lowerCategory.c_str()));
}

// The value stored under the name with the suffix in the category's dictionary, following the
// wildcard rules; true when nothing answers.
bool LookUp(const CKpString* category, const CKpString* name, const char16_t* suffix) {
  if (!gStore || !category || !name) return true;
  P<CKpString> lower = category->ToLowerCase();
  const P<CKpDict> entries = CategoryDictionary(TextOf(lower.get()));
  const P<CKpString> key = NormalizePlugInName(name);
  if (entries && key) {
    const std::u16string own = TextOf(key.get()) + suffix;
    if (entries->Contains(own.c_str())) return entries->GetBool(own.c_str());
    const std::u16string any = std::u16string(kWildcard) + suffix;
    if (entries->Contains(any.c_str())) return entries->GetBool(any.c_str());
    return true;
  }
  const P<CKpDict> everything = CategoryDictionary(kWildcard);
  if (everything && key) {
    const std::u16string own = TextOf(key.get()) + suffix;
    if (everything->Contains(own.c_str())) return everything->GetBool(own.c_str());
  }
  return true;
}

void ReadSettingsLine(const CKpString& line) {
  std::u16string text = TextOf(&line);
  if (text.empty() || text[0] == u'%') return;
  std::u16string fields[4];
  int32_t found = 0;
  const WideChar* cursor = text.c_str();
  WideChar buffer[kMaxFieldUnits + 1];
  while (found < 4 && cursor && *cursor) {
    cursor = CopyParenthesizedTextW(cursor, buffer, kMaxFieldUnits + 1);
    if (!cursor) break;
    fields[found++] = buffer;
  }
  if (found < 3) return;
  P<CKpString> category = MakeString(fields[0].c_str())->ToLowerCase();
  const std::u16string categoryKey = TextOf(category.get());
  P<CKpDict> entries = CategoryDictionary(categoryKey);
  if (!entries) {
    entries = NewDict();
    gStore->SetValue(categoryKey.c_str(), entries.get());
  }
  const P<CKpString> key = NormalizePlugInName(MakeString(fields[1].c_str()).get());
  const std::u16string name = TextOf(key.get());
  entries->SetBool((name + kEnabledSuffix).c_str(), FieldIsTrue(fields[2]));
  if (found > 3) entries->SetBool((name + kLiveEffectSuffix).c_str(), FieldIsTrue(fields[3]));
}

}  // namespace

P<CKpFile> IPlugInSettingsServices::GetConfigurationFolder() { return nullptr; }
P<CKpString> IPlugInSettingsServices::GetSettingsFileName() { return nullptr; }

IPlugInSettingsServices& GetPlugInSettingsServices() { return *gServices; }
void SetPlugInSettingsServices(IPlugInSettingsServices* services) {
  gServices = services ? services : &gDefaultServices;
}

P<CKpString> NormalizePlugInName(const CKpString* name) {
  if (!name) return nullptr;
  std::u16string text = TextOf(name);
  if (text.size() > static_cast<size_t>(kMaxFieldUnits)) text.resize(kMaxFieldUnits);
  P<CKpString> lower = MakeString(text.c_str())->ToLowerCase();
  text = TextOf(lower.get());
  if (text.size() > 3 && text.compare(text.size() - 3, 3, u"...") == 0) text.resize(text.size() - 3);
  return MakeString(text.c_str());
}

P<CKpFile> GetPlugInSettingsFile() {
  IPlugInSettingsServices& services = GetPlugInSettingsServices();
  P<CKpFile> folder = services.GetConfigurationFolder();
  P<CKpString> name = services.GetSettingsFileName();
  if (!folder || !name) return nullptr;
  return CKpFile::FromFolderAndName(folder.get(), name.get());
}

void LoadPlugInSettings() {
  gStore = NewDict();
  try {
    P<CKpFile> file = GetPlugInSettingsFile();
    if (!file || !CKpFile::Exists(file.get())) return;
    P<CKpFileRef> reader = file->Open(false, 0);
    while (P<CKpString> line = reader->ReadLine()) ReadSettingsLine(*line);
  } catch (...) {
    // A settings file that cannot be read leaves what was read so far; plug-ins stay usable.
  }
}

void ReleasePlugInSettings() { gStore = nullptr; }

bool IsPlugInEnabled(const CKpString* category, const CKpString* name) {
  return LookUp(category, name, kEnabledSuffix);
}

bool IsPlugInLiveEffect(const CKpString* category, const CKpString* name) {
  if (!gStore || !category || !name) return true;
  if (!IsPlugInEnabled(category, name)) return true;
  return LookUp(category, name, kLiveEffectSuffix);
}

bool IsAcquirePlugInEnabled(const CKpString* name) {
  return IsPlugInEnabled(MakeString(kAcquire).get(), name);
}
