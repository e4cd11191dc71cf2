#include "document/database/CExportSettings.h"

#include "base/CKpDict.h"
#include "base/CKpString.h"
#include "document/services/DocumentPreferences.h"

namespace {

constexpr const WideChar* kSliceNamingKeys[6] = {
    u"HTMLSliceNamingPart1", u"HTMLSliceNamingPart2", u"HTMLSliceNamingPart3",
    u"HTMLSliceNamingPart4", u"HTMLSliceNamingPart5", u"HTMLSliceNamingPart6",
};
constexpr const WideChar* kFrameNamingKeys[2] = {u"HTMLFrameNamingPart1",
                                                 u"HTMLFrameNamingPart2"};

// The preference's value when it is a string; null otherwise.
P<CKpString> ReadStringPreference(CKpDict* preferences, const WideChar* key) {
  P<CKpString> name = InternString(key);
  return DynamicPointerCast<CKpString>(preferences->GetValue(name.get()));
}

}  // namespace

CExportSettings::CExportSettings() {
  P<CKpString> empty = InternString(u"");
  backgroundURL = empty;
  spriteExportPresetName = empty;
  spriteExportCSSPrefix = empty;
  spriteExportCSSSuffix = empty;
  externalCSSFilename = empty;
  cssDir = empty;

  P<CKpDict> preferences = GetDocumentPreferences();
  for (int i = 0; i < 6; ++i)
    sliceAutoNaming[i] = ReadIntegerPreference(preferences.get(), kSliceNamingKeys[i], 0);
  for (int i = 0; i < 2; ++i)
    sliceFrameNaming[i] = ReadIntegerPreference(preferences.get(), kFrameNamingKeys[i], 0);
  customUpStateName = ReadStringPreference(preferences.get(), u"HTMLCustomUpStateFrameName");
  customOverStateName = ReadStringPreference(preferences.get(), u"HTMLCustomOverStateFrameName");
  customDownStateName = ReadStringPreference(preferences.get(), u"HTMLCustomDownStateFrameName");
  customOverDownStateName =
      ReadStringPreference(preferences.get(), u"HTMLCustomOverDownStateFrameName");
}

CExportSettings::~CExportSettings() = default;
