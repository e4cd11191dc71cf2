// The plug-in stream adapters (memory block, handle for reading, handle for reading and writing,
// read buffer in front of another stream, byte string) and the base library's input stream over
// them, driven by a sequence of operations with arbitrary counts and positions. Every count moved
// is at most the count asked for, and the bytes a read hands out are the source's bytes at the
// position the stream reported.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "base/CKpHandle.h"
#include "base/CKpStreams.h"
#include "base/EVekErr.h"
#include "base/VekStreamAdapters.h"
#include "fuzz/FuzzSupport.h"

namespace {

enum Source : uint8_t { kMemory, kHandleInput, kHandleOutput, kBuffered, kString, kSourceCount };

// Largest count one operation asks for: beyond the source's end, small enough to stay quick.
constexpr uint32_t kMaxCount = 1 << 17;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::ByteReader in(data, size);
  const Source kind = static_cast<Source>(in.Byte() % kSourceCount);
  // The byte source; the handle adapters read a copy of it.
  std::string bytes = in.Bytes(in.U16() % 4096);
  P<CKpHandle> handle;
  VekPtr<IVekStream> stream;
  // Whether what the stream reads is the source as it stands (no writes can change it).
  bool readOnly = true;
  try {
    switch (kind) {
      case kMemory:
        stream = VekPtr<IVekStream>::Adopt(NewVekMemoryStream(bytes.data(), static_cast<uint32_t>(bytes.size())));
        break;
      case kHandleInput:
      case kHandleOutput: {
        if (bytes.empty()) bytes.assign(1, '\0');  // a handle holds at least one byte
        handle = CKpHandle::Create(static_cast<int32_t>(bytes.size()));
        std::memcpy(CKpHandle::Lock(handle.get()), bytes.data(), bytes.size());
        CKpHandle::Unlock(handle.get());
        if (kind == kHandleInput) {
          stream = VekPtr<IVekStream>::Adopt(NewVekHandleInputStream(handle.get()));
        } else {
          const int32_t length = static_cast<int32_t>(in.U32());
          const bool growable = in.Byte() & 1;
          const uint32_t growth = in.U16();
          stream = VekPtr<IVekStream>::Adopt(
              NewVekHandleOutputStream(handle.get(), length, 0, growable, growth));
          readOnly = false;
        }
        break;
      }
      case kBuffered: {
        VekPtr<IVekStream> inner =
            VekPtr<IVekStream>::Adopt(NewVekMemoryStream(bytes.data(), static_cast<uint32_t>(bytes.size())));
        stream = VekPtr<IVekStream>::Adopt(NewVekBufferedStream(inner.get(), in.U16()));
        break;
      }
      default:
        stream = VekPtr<IVekStream>::Adopt(NewVekStringStream(&bytes));
        readOnly = false;
        break;
    }
  } catch (const EVekErr&) {
    return 0;  // refused parameters (a length beyond the handle's block)
  }
  FUZZ_CHECK(stream.get() != nullptr);
  if (stream->Open(readOnly ? kVekAccessRead : kVekAccessReadWrite, kVekSeekPositioned) != 0) return 0;

  std::vector<uint8_t> buffer;
  while (!in.Empty()) {
    const uint8_t op = in.Byte();
    uint32_t count = in.U32() % kMaxCount;
    uint32_t moved = 0, position = 0;
    switch (op % 8) {
      case 0:
      case 1: {
        // Read or Peek: the bytes moved are the source's bytes at the position reported before.
        const bool gotPosition = stream->GetPosition(&position) == 0;
        buffer.assign(count, 0xA5);
        const int32_t status = op % 8 == 0 ? stream->Read(buffer.data(), count, &moved)
                                            : stream->Peek(buffer.data(), count, &moved);
        FUZZ_CHECK(moved <= count);
        if (status == 0 && readOnly && gotPosition) {
          FUZZ_CHECK(moved == 0 || position + uint64_t{moved} <= bytes.size());
          FUZZ_CHECK(moved == 0 || std::memcmp(buffer.data(), bytes.data() + position, moved) == 0);
        }
        break;
      }
      case 2: {
        count %= 600;
        const std::string payload(count, static_cast<char>(op));
        stream->Write(payload.data(), count, &moved);
        FUZZ_CHECK(moved <= count);
        break;
      }
      case 3:
        stream->SetPosition(in.U32());
        break;
      case 4:
        stream->GetPosition(&position);
        stream->GetEnd(&moved);
        break;
      case 5:
        stream->Flush();
        break;
      case 6: {
        // The base library's stream over the adapter: the count it answers is capped by the ask.
        try {
          P<IKpInputStream> wrapper = NewInputStream(stream.get(), 0);
          buffer.assign(count, 0);
          FUZZ_CHECK(wrapper->Read(buffer.data(), count) <= count);
          wrapper->Skip(static_cast<int32_t>(in.U32()));
          wrapper->GetLength();
        } catch (const EVekErr&) {
        }
        break;
      }
      default: {
        int32_t access = 0, seek = 0;
        stream->GetOpenModes(&access, &seek);
        break;
      }
    }
  }
  stream->Close();
  return 0;
}
