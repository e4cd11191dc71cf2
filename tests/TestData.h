#pragma once
// The malformed and sample inputs kept under tests/data: CTest names the folder in
// EMBERLANE_TEST_DATA; a test program run by hand finds it beside this header (a header path
// relative to the build folder, which holds bin/ and the program, is taken from there).

#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

inline std::string TestDataPath(const std::string& relative) {
  if (const char* root = std::getenv("EMBERLANE_TEST_DATA"); root && *root) return std::string(root) + "/" + relative;
  const std::string header = __FILE__;
  std::string folder = header.substr(0, header.rfind('/') + 1) + "data";
  if (folder[0] != '/') {
    char program[PATH_MAX] = {};
    if (::readlink("/proc/self/exe", program, sizeof program - 1) > 0) {
      std::string build = program;
      build = build.substr(0, build.rfind('/'));  // bin
      build = build.substr(0, build.rfind('/'));  // the build folder
      folder = build + "/" + folder;
    }
  }
  return folder + "/" + relative;
}

// The whole file; empty when it cannot be read (the test then fails on its contents).
inline std::string ReadTestData(const std::string& relative) {
  std::ifstream in(TestDataPath(relative), std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}
