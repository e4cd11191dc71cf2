// Resource files: the input begins with up to seven look-ups (a type and a number each) and the
// rest is a file read as a resource file (header, data, map). The map is parsed when the file is
// opened; each look-up then loads its resource, 'STR ' resources go through the application's
// string route and 'FPrf' resources through the preference text reader. Every failure is a
// status or the system's error, and a loaded resource's size is what the file holds.
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "base/CKpPrefs.h"
#include "base/CKpString.h"
#include "base/EVekErr.h"
#include "fuzz/FuzzSupport.h"
#include "platform/MacMemory.h"
#include "platform/Resources.h"
#include "base/resources/ResourceStrings.h"

namespace {

constexpr ResType kStringType = 0x53545220;       // 'STR '
constexpr ResType kPreferencesType = 0x46507266;  // 'FPrf'

struct Lookup {
  ResType type;
  ResID id;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::ByteReader in(data, size);
  std::vector<Lookup> lookups(in.Byte() % 8);
  for (Lookup& lookup : lookups) {
    lookup.type = in.U32();
    lookup.id = static_cast<ResID>(in.U16());
  }
  const std::string file = in.Rest();
  const std::string& path = fuzz::ScratchFile("resources");
  fuzz::WriteFile(path, reinterpret_cast<const uint8_t*>(file.data()), file.size());

  FSRef ref;
  FUZZ_CHECK(FSPathMakeRef(reinterpret_cast<const UInt8*>(path.c_str()), &ref, nullptr) == noErr);
  HFSUniStr255 dataFork;
  FSGetDataForkName(&dataFork);
  ResFileRefNum refNum = -1;
  if (FSOpenResourceFile(&ref, dataFork.length, dataFork.unicode, fsRdPerm, &refNum) != noErr) return 0;
  FUZZ_CHECK(refNum != -1);
  for (const Lookup& lookup : lookups) {
    Count1Resources(lookup.type);
    if (Handle resource = Get1Resource(lookup.type, lookup.id)) {
      const Size length = GetHandleSize(resource);
      FUZZ_CHECK(length >= 0 && static_cast<size_t>(length) <= file.size());
      if (lookup.type == kPreferencesType) {
        P<CKpPrefs> prefs = MakeObject<CKpPrefs>();
        try {
          ReadPrefsFromMemory(prefs.get(), *resource, static_cast<uint32_t>(length));
        } catch (const EVekErr&) {
        }
      }
      ReleaseResource(resource);
    }
    if (lookup.type == kStringType) {
      P<CKpString> text = FindResourceString(refNum, lookup.id);
      try {
        GetResourceString(refNum, lookup.id);
      } catch (const EVekErr&) {
        FUZZ_CHECK(text == nullptr);
      }
    }
  }
  CloseResFile(refNum);
  return 0;
}
