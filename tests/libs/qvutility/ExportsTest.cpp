// The library's binary interface: the names other deliverables bind by name must be exported.

#include <gtest/gtest.h>

#include <dlfcn.h>

#include "libs/qvutility/UHFSUniStr255.h"

TEST(QvExports, NamesThatClientsBindAreExported) {
  Dl_info info{};
  ASSERT_NE(dladdr(reinterpret_cast<void*>(&ConvertDecomposedFileNameToComposed), &info), 0);
  void* library = dlopen(info.dli_fname, RTLD_NOW | RTLD_NOLOAD);
  ASSERT_NE(library, nullptr);
  const char* const symbols[] = {
      "_ZNK2qv8FileSpec8GetFSRefER5FSRef",                    // qv::FileSpec::GetFSRef
      "_ZNK2qv8FileSpec11GetPathNameEPht",                    // qv::FileSpec::GetPathName
      "_ZNK2qv8FileSpec11GetFullPathERiRPPc",                 // qv::FileSpec::GetFullPath
      "_ZNK2qv8FileSpec8GetCFURLEv",                          // qv::FileSpec::GetCFURL
      "_ZN2qv8FileSpec4InitERK5FSRefRK12HFSUniStr255b",       // Init(FSRef const&, HFSUniStr255 const&, bool)
      "_ZN9CCFStringC1ERK12HFSUniStr255",                     // CCFString(HFSUniStr255 const&)
      "_ZN9CCFStringC1EPKDs",                                 // CCFString(char16_t const*)
      "_Z26ConvertUnicodeToCanonical1hPKDsjPDsjPj",
      "_Z35ConvertDecomposedFileNameToComposedR12HFSUniStr255",
      "_Z35ConvertComposedFileNameToDecomposedR12HFSUniStr255",
      "_ZN19AutoQTAtomContainer6RemoveEv",
      "_ZN19AutoQTAtomContainer8gm_pHeadE",
      "_ZNK12CFStringTempIPK10__CFStringE3GetER12HFSUniStr255",  // a header-inline, exported as well
      "_ZN11CFSIterator14UniqueFileNameEPiPK5FSRefS3_R12HFSUniStr255PKDs",
  };
  for (const char* symbol : symbols) {
    void* found = dlsym(library, symbol);
    Dl_info where{};
    ASSERT_NE(found, nullptr) << symbol;
    ASSERT_NE(dladdr(found, &where), 0) << symbol;
    EXPECT_STREQ(where.dli_fname, info.dli_fname) << symbol;
  }
  dlclose(library);
}
