#pragma once
// The malformed and sample inputs kept under tests/data: CTest names the folder in
// EMBERLANE_TEST_DATA; a test program run by hand finds it beside this header.

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

inline std::string TestDataPath(const std::string& relative) {
  const char* root = std::getenv("EMBERLANE_TEST_DATA");
  std::string folder = root && *root ? root : std::string(__FILE__).substr(0, std::string(__FILE__).rfind('/')) + "/data";
  return folder + "/" + relative;
}

// The whole file; empty when it cannot be read (the test then fails on its contents).
inline std::string ReadTestData(const std::string& relative) {
  std::ifstream in(TestDataPath(relative), std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}
