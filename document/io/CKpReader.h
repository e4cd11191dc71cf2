#pragma once
// CKpReader: the reader of the application's own documents (PNG files whose private chunks hold
// the whole document). Beside what every reader does it keeps a one-byte read option, which the
// document manager sets to its caller's value for the length of one read and clears afterwards;
// the read hands it to the read context of the native format. The reading itself comes with the
// native format.

#include <cstdint>

#include "document/io/IReader.h"

class CKpReader : public IReader {
 public:
  void SetReadOption(bool option) { mReadOption = option ? 1 : 0; }
  bool GetReadOption() const { return mReadOption != 0; }
  ~CKpReader() override = default;

 private:
  uint8_t mReadOption = 0;
};
