#include <gtest/gtest.h>

#include <dlfcn.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <string>
#include <string_view>

#include "libs/qvutility/UHFSUniStr255.h"
#include "libs/qvutility/WideFormat_p.h"

TEST(QvWideFormat, FormatsTemporaryNames) {
  WideChar buffer[4096];
  EXPECT_EQ(widetext::swprintf(buffer, 4096, u"_tmp_%ld", int32_t{7}), 6);
  EXPECT_EQ(WideString(buffer), u"_tmp_7");
  EXPECT_EQ(widetext::swprintf(buffer, 4096, u"%ls_tmp_%ld", u"abc", int32_t{12}), 10);
  EXPECT_EQ(WideString(buffer), u"abc_tmp_12");
  EXPECT_EQ(widetext::swprintf(buffer, 4096, u"%LS-%lS", u"up", u"mixed"), 8);  // any case of %ls
  EXPECT_EQ(WideString(buffer), u"up-mixed");
}

TEST(QvWideFormat, NeverWritesPastTheCapacity) {
  // The wide-string path used to copy the whole result whatever the capacity, unterminated.
  WideChar buffer[8];
  std::fill(std::begin(buffer), std::end(buffer), u'#');
  EXPECT_EQ(widetext::swprintf(buffer, 5, u"%ls", u"abcdefgh"), -1);
  EXPECT_EQ(WideString(buffer), u"abcd");
  EXPECT_EQ(buffer[5], u'#');
  EXPECT_EQ(widetext::swprintf(buffer, 5, u"%ld", int32_t{123456}), -1);
  EXPECT_EQ(WideString(buffer), u"1234");
  EXPECT_EQ(widetext::swprintf(buffer, 0, u"x"), -1);
  EXPECT_EQ(widetext::swprintf(buffer, 8, u"%n", nullptr), -1);
  EXPECT_EQ(buffer[0], 0);
}

// Units placed at the very end of a readable page, followed by an unreadable one: reading one
// unit past them faults.
class GuardedText {
 public:
  GuardedText() {
    page_ = static_cast<size_t>(::sysconf(_SC_PAGESIZE));
    void* pages = ::mmap(nullptr, 2 * page_, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    base_ = pages == MAP_FAILED ? nullptr : static_cast<char*>(pages);
    if (base_) ::mprotect(base_ + page_, page_, PROT_NONE);
  }
  ~GuardedText() {
    if (base_) ::munmap(base_, 2 * page_);
  }
  template <typename Unit>
  const Unit* Place(std::basic_string_view<Unit> text) {
    Unit* at = reinterpret_cast<Unit*>(base_ + page_) - text.size();
    std::copy(text.begin(), text.end(), at);
    return at;
  }
  bool ok() const { return base_ != nullptr; }

 private:
  size_t page_ = 0;
  char* base_ = nullptr;
};

TEST(QvWideFormat, StringsAreNotReadPastTheirPrecision) {
  GuardedText guarded;
  ASSERT_TRUE(guarded.ok());
  WideChar buffer[16];
  const WideChar* wide = guarded.Place(std::u16string_view(u"xy"));  // no terminator
  EXPECT_EQ(widetext::swprintf(buffer, 16, u"[%.2ls]", wide), 4);
  EXPECT_EQ(WideString(buffer), u"[xy]");
  const char* narrow = guarded.Place(std::string_view("pq"));
  EXPECT_EQ(widetext::swprintf(buffer, 16, u"[%.2s]", narrow), 4);
  EXPECT_EQ(WideString(buffer), u"[pq]");
}

TEST(QvWideFormat, WideCharactersKeepTheirSixteenBits) {
  WideChar buffer[4];
  EXPECT_EQ(widetext::swprintf(buffer, 4, u"%lc", 0x263A), 1);
  EXPECT_EQ(buffer[0], 0x263A);
}

TEST(QvWideFormat, TheLibraryExportsNeitherFormattingFunction) {
  // Any program that links both libraries must bind the wide-character library's definitions.
  Dl_info info{};
  ASSERT_NE(dladdr(reinterpret_cast<void*>(&ConvertDecomposedFileNameToComposed), &info), 0);
  void* library = dlopen(info.dli_fname, RTLD_NOW | RTLD_NOLOAD);
  ASSERT_NE(library, nullptr);
  for (const char* symbol : {"_ZN8widetext8swprintfEPDsjPKDsz", "_ZN8widetext9vswprintfEPDsjPKDsP13__va_list_tag"}) {
    void* found = dlsym(library, symbol);
    Dl_info where{};
    if (found != nullptr && dladdr(found, &where) != 0) {
      EXPECT_STRNE(where.dli_fname, info.dli_fname) << symbol;
    }
  }
  dlclose(library);
}
