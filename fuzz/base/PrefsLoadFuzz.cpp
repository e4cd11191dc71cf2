// The preference file load: the input is the file. A quiet load never throws whatever the file
// holds; a loud one throws only the system's errors.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "base/CKpPrefs.h"
#include "base/CKpString.h"
#include "base/EVekErr.h"
#include "fuzz/FuzzSupport.h"
#include "libs/qvutility/FileSpec.h"

namespace {

// Problems are the point of the exercise; they need not reach standard error.
class CIgnoreProblems final : public IPrefsProblemReporter {
 public:
  void ReportPrefsProblem(const CKpString*) override {}
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static CIgnoreProblems ignore;
  SetPrefsProblemReporter(&ignore);
  const std::string& path = fuzz::ScratchFile("Emberlane Preferences");
  fuzz::WriteFile(path, data, size);

  qv::FileSpec spec;
  FUZZ_CHECK(spec.Init(reinterpret_cast<const UInt8*>(path.c_str()), true) == 0);
  P<CKpPrefs> quiet = MakeObject<CKpPrefs>();
  quiet->Load(spec, true);
  P<CKpPrefs> loud = MakeObject<CKpPrefs>();
  try {
    loud->Load(spec, false);
  } catch (const EVekErr&) {
    // Refused as a whole: the dictionary stays as it was.
    FUZZ_CHECK(loud->Count() == 0);
  }
  return 0;
}
