// The plug-in settings file as start-up reads it: any bytes load into a store (or an empty one)
// without reading past a line or a field, and every query answers afterwards.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#include "base/CKpFile.h"
#include "base/CKpString.h"
#include "document/services/PlugInSettings.h"
#include "fuzz/FuzzSupport.h"

namespace {

class FuzzFolder final : public IPlugInSettingsServices {
 public:
  FuzzFolder() {
    folder = CKpFile::NewTempFile(nullptr, MakeString(u".fuzz").get());
    folder->CreateFolder();
  }
  P<CKpFile> GetConfigurationFolder() override { return folder; }
  P<CKpString> GetSettingsFileName() override { return MakeString(u"settings.txt"); }
  P<CKpFile> folder;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static FuzzFolder services;
  SetPlugInSettingsServices(&services);
  P<CKpFile> file = GetPlugInSettingsFile();
  FUZZ_CHECK(file);
  CKpFile::DeleteIfExists(file.get());
  file->CreateFile(0, 0);
  if (FILE* out = std::fopen(file->GetPosixPath().c_str(), "wb")) {
    std::fwrite(data, 1, size, out);
    std::fclose(out);
  }
  LoadPlugInSettings();
  // Names from the input itself, so that entries the fuzzer makes are found.
  const std::u16string name(data, data + std::min<size_t>(size, 40));
  const P<CKpString> text = MakeString(name.c_str());
  for (const char16_t* category : {u"filters", u"*", u"acquire"}) {
    IsPlugInEnabled(MakeString(category).get(), text.get());
    IsPlugInLiveEffect(MakeString(category).get(), text.get());
  }
  IsAcquirePlugInEnabled(text.get());
  ReleasePlugInSettings();
  SetPlugInSettingsServices(nullptr);
  return 0;
}
