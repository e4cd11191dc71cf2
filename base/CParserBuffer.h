#pragma once
// The character buffer of the text parsers: a text and the index of the next UTF-16 unit.

#include <cstdint>

#include "base/CKpObject.h"
#include "base/CKpString.h"

class CParserBuffer {
 public:
  CParserBuffer() = default;
  explicit CParserBuffer(CKpString* text) : text(text) {}
  virtual ~CParserBuffer() = default;

  bool AtEnd() const { return !text || position >= text->GetLength(); }
  // The unit at the position, advancing; 0 at the end.
  WideChar GetChar() { return AtEnd() ? 0 : text->GetText()[position++]; }
  WideChar PeekChar() const { return AtEnd() ? 0 : text->GetText()[position]; }
  void StepBack() {
    if (position > 0) --position;
  }
  int32_t GetPosition() const { return position; }
  // Stored as given; the readers above treat a position outside the text as the end.
  void SetPosition(int32_t newPosition) { position = newPosition; }
  CParserBuffer& Rewind() {
    position = 0;
    return *this;
  }

 private:
  P<CKpString> text;
  int32_t position = 0;
};
