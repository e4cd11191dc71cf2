#pragma once
// What the fuzz targets share: a check that ends the run with a message (a finding for libFuzzer,
// a failure for the replay test), and a reader of the fuzzer's bytes as a sequence of values.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include <stdlib.h>
#include <unistd.h>

#define FUZZ_CHECK(condition)                                                                  \
  do {                                                                                         \
    if (!(condition)) {                                                                        \
      std::fprintf(stderr, "%s:%d: check failed: %s\n", __FILE__, __LINE__, #condition);     \
      std::abort();                                                                            \
    }                                                                                          \
  } while (0)

namespace fuzz {

// Takes values off the front of the input; past its end every value is 0.
class ByteReader {
 public:
  ByteReader(const uint8_t* data, size_t size) : data(data), size(size) {}
  bool Empty() const { return at >= size; }
  size_t Left() const { return at < size ? size - at : 0; }
  uint8_t Byte() { return at < size ? data[at++] : 0; }
  uint16_t U16() { return static_cast<uint16_t>(Byte() | (Byte() << 8)); }
  uint32_t U32() { return U16() | (static_cast<uint32_t>(U16()) << 16); }
  // Up to `count` bytes (fewer at the end).
  std::string Bytes(size_t count) {
    count = count < Left() ? count : Left();
    std::string out(reinterpret_cast<const char*>(data + at), count);
    at += count;
    return out;
  }
  std::string Rest() { return Bytes(Left()); }

 private:
  const uint8_t* data;
  size_t size;
  size_t at = 0;
};

// The path of a file named `name` in a private folder made once per process (in $TMPDIR, else
// /tmp), where a target writes its input to read it as a file. The file and the folder are
// removed when the process ends normally.
inline const std::string& ScratchFile(const char* name) {
  static std::string folder, path;
  if (path.empty()) {
    const char* tmp = std::getenv("TMPDIR");
    folder = std::string(tmp && *tmp ? tmp : "/tmp") + "/emberlane-fuzz-XXXXXX";
    FUZZ_CHECK(::mkdtemp(folder.data()) != nullptr);
    path = folder + "/" + name;
    std::atexit([] {
      ::unlink(path.c_str());
      ::rmdir(folder.c_str());
    });
  }
  return path;
}

// Writes the bytes as the whole content of the file.
inline void WriteFile(const std::string& path, const uint8_t* data, size_t size) {
  FILE* file = std::fopen(path.c_str(), "wb");
  FUZZ_CHECK(file != nullptr);
  FUZZ_CHECK(size == 0 || std::fwrite(data, 1, size, file) == size);
  FUZZ_CHECK(std::fclose(file) == 0);
}

}  // namespace fuzz
