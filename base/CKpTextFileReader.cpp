#include "base/CKpTextFileReader.h"

#include <climits>
#include <cstring>
#include <vector>

#include "base/CKpFileRef.h"
#include "base/CKpString.h"
#include "base/EVekErr.h"
#include "base/IKpStreams.h"
#include "base/TextToUnicode.h"
#include "base/text/MacTextEncoding.h"

namespace {

// The largest input whose decoded text (count + 1 units of two bytes) a scratch buffer can hold.
constexpr int32_t kMaxBytes = INT32_MAX / 2 - 2;

}  // namespace

CKpTextFileReader::CKpTextFileReader(CKpFileRef* file) : text(0) {
  if (!file) throw EBadParam();
  const uint32_t length = file->GetLength();
  const uint32_t position = file->GetPosition();
  const uint32_t wanted = length > position ? length - position : 0;
  if (wanted > static_cast<uint32_t>(kMaxBytes)) throw EOutOfMem();
  StTempBuffer bytes(static_cast<int32_t>(wanted));
  const int32_t read = wanted > 0 ? file->Read(bytes.Get(), static_cast<int32_t>(wanted)) : 0;
  if (read > static_cast<int32_t>(wanted)) throw EVekErr(kStreamReadFailed);
  Decode(bytes.As<uint8_t>(), read > 0 ? read : 0);  // -1 is the end of the file
}

CKpTextFileReader::CKpTextFileReader(IKpInputStream* stream) : text(0) {
  if (!stream) throw EBadParam();
  const std::vector<char> bytes = ReadRestOfStream(stream, static_cast<uint32_t>(kMaxBytes));
  Decode(reinterpret_cast<const uint8_t*>(bytes.data()), static_cast<int32_t>(bytes.size()));
}

WideChar* CKpTextFileReader::Allocate(int32_t units) {
  text.Allocate(units * static_cast<int32_t>(sizeof(WideChar)));
  std::memset(text.Get(), 0, static_cast<size_t>(units) * sizeof(WideChar));
  return text.As<WideChar>();
}

void CKpTextFileReader::Decode(const uint8_t* bytes, int32_t count) {
  uint8_t head[4] = {0, 0, 0, 0};
  if (count > 0) std::memcpy(head, bytes, static_cast<size_t>(count < 4 ? count : 4));
  int32_t units;
  if ((head[0] == 0x00 && head[1] == 0x00 && head[2] == 0xFE && head[3] == 0xFF) ||
      (head[0] == 0xFF && head[1] == 0xFE && head[2] == 0x00 && head[3] == 0x00)) {
    // UTF-32 is not read: the text is empty.
    units = count + 1;
    Allocate(units);
  } else if ((head[0] == 0xFE && head[1] == 0xFF) || (head[0] == 0xFF && head[1] == 0xFE)) {
    const bool bigEndian = head[0] == 0xFE;
    const int32_t m = (count - 2) / 2;
    units = m + 1;
    WideChar* out = Allocate(units);
    const uint8_t* in = bytes + 2;
    for (int32_t i = 0; i < m; ++i, in += 2)
      out[i] = bigEndian ? static_cast<WideChar>((in[0] << 8) | in[1]) : static_cast<WideChar>(in[0] | (in[1] << 8));
  } else if (head[0] == 0xEF && head[1] == 0xBB && head[2] == 0xBF) {
    units = count - 2;  // the text's units are at most its count - 3 bytes, and a NUL
    WideChar* out = Allocate(units);
    // Malformed UTF-8 is an error, not an empty text.
    if (count > 3 &&
        ConvertUtf8ToUtf16(out, static_cast<ByteCount>(units - 1), bytes + 3, static_cast<ByteCount>(count - 3)) == 0)
      throw ECharConversionFailed();
  } else {
    units = count + 1;
    WideChar* out = Allocate(units);
    if (count > 0) {
      uint32_t written = 0;
      if (!TextToUnicode(bytes, static_cast<uint32_t>(count), nullptr, out, static_cast<uint32_t>(count), &written, -1))
        throw ECharConversionFailed();
    }
  }
  cursor = text.As<WideChar>();
  available = units;
}

int32_t CKpTextFileReader::ReadLine(WideChar* line, int32_t n) {
  // A buffer of one unit holds only the terminator: no piece of a line would ever fit, and every
  // call would answer 2 without consuming anything.
  if (!line || n < 2) throw EBadParam();
  int32_t stored = 0;
  for (;;) {
    if (available <= 0) break;
    const WideChar unit = *cursor;
    if (unit == 0) {
      GetChar();
      break;
    }
    if (unit == u'\n') {
      GetChar();
      line[stored] = 0;
      return 0;
    }
    if (unit == u'\r') {
      GetChar();
      if (available > 0 && *cursor == u'\n') GetChar();
      line[stored] = 0;
      return 0;
    }
    if (stored == n - 1) {
      line[stored] = 0;
      return 2;
    }
    line[stored++] = GetChar();
  }
  line[stored] = 0;
  return stored == 0 ? 1 : 0;
}

WideChar CKpTextFileReader::GetChar() {
  if (available <= 0) return 0;
  --available;
  return *cursor++;
}

WideChar CKpTextFileReader::PeekChar() { return available > 0 ? *cursor : 0; }

WideStringView CKpTextFileReader::Rest() const {
  if (available <= 0) return {};
  WideStringView rest(cursor, static_cast<size_t>(available));
  return rest.substr(0, rest.find(WideChar(0)));
}

P<CKpString> CKpTextFileReader::GetRest() const {
  const WideStringView rest = Rest();
  return MakeStringFromChars(rest.data(), static_cast<int32_t>(rest.size()));
}

WideString CKpTextFileReader::GetRestStd() const { return WideString(Rest()); }
