#pragma once
// CKpTextFileReader: reads the rest of an open file or input stream at once, recognises a
// byte-order mark and hands out the text as UTF-16 lines.
//
// Decoding looks at the first four bytes (zero-padded): a UTF-32 mark (00 00 FE FF or FF FE 00 00)
// gives no text; FE FF is UTF-16 big-endian and FF FE UTF-16 little-endian (the mark dropped, an
// odd last byte ignored); EF BB BF is UTF-8 (the mark dropped); anything else is text in the
// application's text encoding. The text is followed by NUL units, and reading stops at the first
// NUL.
//
// ReadLine follows the 8-bit readers' rules on units (see base/CKpBufferedReader.h): LF, CR and
// CR LF end a line, a NUL unit or the end of the text ends the input, and a line longer than n - 1
// units comes in pieces answered 2.

#include <cstdint>

#include "base/CKpObject.h"
#include "base/StTempBuffer.h"
#include "libs/widetext/WideChar.h"

class CKpFileRef;
class CKpString;
class IKpInputStream;

class CKpTextFileReader {
 public:
  // The bytes from the file's position to its end. Errors of the file, of the conversion
  // (EVekErr) and EOutOfMem pass on.
  explicit CKpTextFileReader(CKpFileRef* file);
  // The bytes from the stream's position to its length.
  explicit CKpTextFileReader(IKpInputStream* stream);
  CKpTextFileReader(const CKpTextFileReader&) = delete;
  CKpTextFileReader& operator=(const CKpTextFileReader&) = delete;

  // One line; EBadParam for no buffer or n below 2.
  int32_t ReadLine(WideChar* buffer, int32_t n);
  // The next unit, consumed; 0 when nothing is left.
  WideChar GetChar();
  // The next unit, not consumed; 0 when nothing is left.
  WideChar PeekChar();
  // The text not yet read, up to the first NUL unit, without consuming it.
  P<CKpString> GetRest() const;
  WideString GetRestStd() const;

  // Units left, the NUL units after the text included.
  int32_t GetAvailable() const { return available; }

 private:
  void Decode(const uint8_t* bytes, int32_t count);
  // Zero-filled room for `units` units.
  WideChar* Allocate(int32_t units);
  WideStringView Rest() const;

  StTempBuffer text;
  WideChar* cursor = nullptr;
  int32_t available = 0;
};
