#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "base/CKpHandle.h"
#include "base/EVekErr.h"
#include "base/VekStreamAdapters.h"
#include "tests/base/FileTestSupport.h"
#include "tests/base/RecordingStream.h"

using filetest::CountEntries;
using filetest::ExistingSpec;

namespace {

using Stream = VekPtr<IVekStream>;

Stream Adopt(IVekStream* stream) { return Stream::Adopt(stream); }

P<CKpHandle> HandleOf(const std::string& bytes) {
  P<CKpHandle> handle = CKpHandle::Create(static_cast<int32_t>(bytes.size()));
  std::memcpy(CKpHandle::Lock(handle), bytes.data(), bytes.size());
  CKpHandle::Unlock(handle);
  return handle;
}

std::string BytesOf(CKpHandle* handle, size_t count) {
  StKpHandleLocker locked(handle);
  return std::string(reinterpret_cast<const char*>(locked.Get()), count);
}

uint32_t PositionOf(IVekStream* stream) {
  uint32_t position = 0;
  EXPECT_EQ(stream->GetPosition(&position), 0);
  return position;
}

}  // namespace

// What every in-memory adapter and the buffered one do at and past the ends.
TEST(VekStreamAdapters, InMemoryReadsAtTheEnds) {
  std::string text = "abcd";
  P<CKpHandle> handle = HandleOf("abcd");
  RecordingStream inner("abcd");
  std::vector<std::pair<const char*, Stream>> streams;
  streams.emplace_back("memory", Adopt(NewVekMemoryStream("abcd", 4)));
  streams.emplace_back("handle", Adopt(NewVekHandleInputStream(handle)));
  streams.emplace_back("string", Adopt(NewVekStringStream(&text)));
  streams.emplace_back("buffered", Adopt(NewVekBufferedStream(&inner, 0)));
  for (auto& [name, stream] : streams) {
    SCOPED_TRACE(name);
    char bytes[8] = {};
    uint32_t count = 99;
    EXPECT_EQ(stream->Read(bytes, 0, &count), 0);
    EXPECT_EQ(count, 0u);
    // A short read without an out count fails but has still copied and moved on.
    EXPECT_EQ(stream->Read(bytes, 8, nullptr), kVekEndOfStream);
    EXPECT_EQ(std::string(bytes, 4), "abcd");
    EXPECT_EQ(PositionOf(stream.get()), 4u);
    EXPECT_EQ(stream->Read(bytes, 1, &count), 0);
    EXPECT_EQ(count, 0u);
    EXPECT_EQ(stream->Read(bytes, 1, nullptr), kVekEndOfStream);
    // Peek answers for putting the position back, not for the read.
    EXPECT_EQ(stream->Peek(bytes, 1, nullptr), 0);
    // Past the end is accepted; nothing is there.
    EXPECT_EQ(stream->SetPosition(100), 0);
    EXPECT_EQ(stream->Read(bytes, 1, &count), 0);
    EXPECT_EQ(count, 0u);
    // Peek leaves the position.
    EXPECT_EQ(stream->SetPosition(1), 0);
    EXPECT_EQ(stream->Peek(bytes, 2, &count), 0);
    EXPECT_EQ(count, 2u);
    EXPECT_EQ(std::string(bytes, 2), "bc");
    EXPECT_EQ(PositionOf(stream.get()), 1u);
    uint32_t end = 0;
    EXPECT_EQ(stream->GetEnd(&end), 0);
    EXPECT_EQ(end, 4u);
  }
}

TEST(VekStreamAdapters, InputAdaptersRefuseWriting) {
  P<CKpHandle> handle = HandleOf("abcd");
  RecordingStream inner("abcd");
  for (Stream stream : {Adopt(NewVekMemoryStream("abcd", 4)), Adopt(NewVekHandleInputStream(handle)),
                        Adopt(NewVekBufferedStream(&inner, 0))}) {
    uint32_t count = 99;
    EXPECT_EQ(stream->Write("x", 1, &count), kVekNotPermitted);
    EXPECT_EQ(count, 0u);
    EXPECT_EQ(stream->Open(kVekAccessReadWrite, kVekSeekPositioned), kVekNotPermitted);
    EXPECT_EQ(stream->Open(kVekAccessRead, kVekSeekPositioned), 0);
  }
}

TEST(VekStreamAdapters, QueryInterfaceAndCounts) {
  Stream stream = Adopt(NewVekMemoryStream("x", 1));
  void* out = reinterpret_cast<void*>(1);
  EXPECT_EQ(stream->QueryInterface(VekClassID{1, 2, 3, {}}, &out), kVekNoInterface);
  EXPECT_EQ(out, nullptr);
  ASSERT_EQ(stream->QueryInterface(IID_IVekStream, &out), 0);
  EXPECT_EQ(out, static_cast<void*>(stream.get()));
  ASSERT_EQ(stream->QueryInterface(IID_IVekUnknown, &out), 0);
  EXPECT_EQ(stream->AddRef(), 4u);
  EXPECT_EQ(stream->Release(), 3u);
  stream->Release();
  stream->Release();
  int32_t access = -1, seek = -1;
  EXPECT_EQ(stream->GetOpenModes(&access, &seek), 0);
  EXPECT_EQ(access, kVekAccessRead);
  EXPECT_EQ(seek, kVekSeekPositioned);
}

TEST(VekStreamAdapters, HandleInputLocksForItsLife) {
  P<CKpHandle> handle = HandleOf("abcdefgh");
  {
    Stream stream = Adopt(NewVekHandleInputStream(handle));
    EXPECT_EQ(CKpHandle::GetLockCount(handle), 1);
    // The stream reads through the address it locked: the block may not move meanwhile.
    EXPECT_THROW(CKpHandle::SetSize(handle, 1 << 20), EVekErr);
    char bytes[8];
    uint32_t count = 0;
    EXPECT_EQ(stream->Read(bytes, 8, &count), 0);
    EXPECT_EQ(std::string(bytes, count), "abcdefgh");
  }
  EXPECT_EQ(CKpHandle::GetLockCount(handle), 0);
  EXPECT_THROW(NewVekHandleInputStream(nullptr), EVekErr);
}

TEST(VekStreamAdapters, BufferedReadsInWholeBuffers) {
  std::string text(1000, 'q');
  for (size_t i = 0; i < text.size(); ++i) text[i] = static_cast<char>('a' + i % 26);
  RecordingStream inner(text);
  Stream stream = Adopt(NewVekBufferedStream(&inner, 100));
  EXPECT_EQ(inner.references, 2u);
  char bytes[600];
  uint32_t count = 0;
  ASSERT_EQ(stream->Read(bytes, 256, &count), 0);
  EXPECT_EQ(count, 256u);
  // Buffers of at least 256 bytes, refilled as soon as drained.
  ASSERT_EQ(inner.asked.size(), 2u);
  EXPECT_EQ(inner.asked[0], 256u);
  EXPECT_EQ(PositionOf(stream.get()), 256u);
  EXPECT_EQ(inner.position, 512u);
  ASSERT_EQ(stream->Read(bytes, 600, &count), 0);
  EXPECT_EQ(count, 600u);
  EXPECT_EQ(std::string(bytes, 600), text.substr(256, 600));
  // Positioning drops the buffered bytes.
  ASSERT_EQ(stream->SetPosition(3), 0);
  ASSERT_EQ(stream->Read(bytes, 3, &count), 0);
  EXPECT_EQ(std::string(bytes, 3), "def");
  // A failure of the inner stream comes back at once.
  inner.failWith = kVekNotPermitted;
  stream->SetPosition(0);
  EXPECT_EQ(stream->Read(bytes, 1, &count), kVekNotPermitted);
  stream = Stream();
  EXPECT_EQ(inner.references, 1u);
}

TEST(VekStreamAdapters, BufferedTrustsNoInnerCountBeyondItsBuffer) {
  RecordingStream inner(std::string(300, 'x'));
  inner.overclaim = 1000;
  Stream stream = Adopt(NewVekBufferedStream(&inner, 256));
  std::vector<char> bytes(2000);
  uint32_t count = 0;
  ASSERT_EQ(stream->Read(bytes.data(), 300, &count), 0);
  EXPECT_EQ(count, 300u);
}

// Handle output: the example of a growable write and its refusal.
TEST(VekHandleOutputStream, GrowsOnlyWhenAllowed) {
  for (bool growable : {true, false}) {
    P<CKpHandle> handle = HandleOf("0123456789");
    Stream stream = Adopt(NewVekHandleOutputStream(handle, -1, 0, growable, 131072));
    ASSERT_EQ(stream->Open(kVekAccessReadWrite, kVekSeekPositioned), 0);
    ASSERT_EQ(stream->SetPosition(8), 0);
    uint32_t count = 99, end = 0;
    int32_t status = stream->Write("abcde", 5, &count);
    ASSERT_EQ(stream->GetEnd(&end), 0);
    if (growable) {
      EXPECT_EQ(status, 0);
      EXPECT_EQ(count, 5u);
      EXPECT_EQ(CKpHandle::GetSize(handle), 131080);
      EXPECT_EQ(end, 13u);
      EXPECT_EQ(BytesOf(handle, 13), "01234567abcde");
    } else {
      EXPECT_EQ(status, kVekEndOfStream);
      EXPECT_EQ(count, 0u);
      EXPECT_EQ(end, 10u);
      EXPECT_EQ(BytesOf(handle, 10), "0123456789");
    }
  }
}

// Positions come from outside files: a position near 2^32 plus a count must not wrap around to a
// small sum that passes the size check.
TEST(VekHandleOutputStream, RefusesPositionsNear4GiBWithoutTouchingMemory) {
  for (bool growable : {false, true}) {
    P<CKpHandle> handle = HandleOf("0123456789");
    Stream stream = Adopt(NewVekHandleOutputStream(handle, -1, 0, growable, 16));
    ASSERT_EQ(stream->Open(kVekAccessReadWrite, kVekSeekPositioned), 0);
    ASSERT_EQ(stream->SetPosition(0xFFFFFFF8u), 0);  // + 16 wraps to 8 in 32 bits
    uint32_t count = 99;
    EXPECT_EQ(stream->Write("ABCDEFGHIJKLMNOP", 16, &count), kVekEndOfStream);
    EXPECT_EQ(count, 0u);
    EXPECT_EQ(CKpHandle::GetSize(handle), 10);
    EXPECT_EQ(BytesOf(handle, 10), "0123456789");
    char bytes[4];
    EXPECT_EQ(stream->Read(bytes, 4, &count), kVekEndOfStream);
  }
}

TEST(VekHandleOutputStream, ModesAndReadsAtTheEnd) {
  P<CKpHandle> handle = HandleOf("0123456789");
  Stream stream = Adopt(NewVekHandleOutputStream(handle, 4, 7, false, 0));
  EXPECT_EQ(stream->Open(3, 0), kVekNotPermitted);
  EXPECT_EQ(stream->Open(1, 3), kVekNotSeekable);
  ASSERT_EQ(stream->Open(kVekAccessReadWrite, kVekSeekSequential), 0);
  uint32_t end = 0, count = 0;
  EXPECT_EQ(stream->SetPosition(2), kVekNotSeekable);
  EXPECT_EQ(stream->GetEnd(&end), kVekNotSeekable);
  char bytes[8];
  // Sequential reading and writing still work; the logical end is the length given.
  EXPECT_EQ(stream->Read(bytes, 8, &count), 0);
  EXPECT_EQ(std::string(bytes, count), "0123");
  EXPECT_EQ(stream->Read(bytes, 1, &count), kVekEndOfStream);
  EXPECT_EQ(stream->Read(bytes, 1, nullptr), kVekEndOfStream);
  EXPECT_EQ(stream->Write("xy", 2, &count), 0);
  EXPECT_EQ(BytesOf(handle, 6), "0123xy");
  EXPECT_EQ(stream->Peek(bytes, 1, &count), kVekEndOfStream);
  int32_t access = -1, seek = -1;
  stream->GetOpenModes(&access, &seek);
  EXPECT_EQ(access, kVekAccessReadWrite);
  EXPECT_EQ(seek, kVekSeekSequential);
  ASSERT_EQ(stream->Open(kVekAccessWrite, kVekSeekPositioned), 0);
  EXPECT_EQ(stream->Read(bytes, 1, &count), kVekNotPermitted);
  ASSERT_EQ(stream->Open(kVekAccessRead, kVekSeekPositioned), 0);
  EXPECT_EQ(stream->Write("z", 1, &count), kVekNotPermitted);
  // A logical end beyond the block is refused at the making.
  EXPECT_THROW(NewVekHandleOutputStream(handle, 11, 0, false, 0), EVekErr);
}

TEST(VekStringStream, InsertsAndRefusesWritesPastTheEnd) {
  std::string text = "abc";
  Stream stream = Adopt(NewVekStringStream(&text));
  ASSERT_EQ(stream->SetPosition(1), 0);
  uint32_t count = 0;
  ASSERT_EQ(stream->Write("XY", 2, &count), 0);
  EXPECT_EQ(text, "aXYbc");
  EXPECT_EQ(PositionOf(stream.get()), 3u);
  EXPECT_EQ(count, 2u);
  // Past the end there is no place to insert at: a status, no exception across the boundary.
  ASSERT_EQ(stream->SetPosition(50), 0);
  EXPECT_EQ(stream->Write("Z", 1, &count), kVekEndOfStream);
  EXPECT_EQ(count, 0u);
  EXPECT_EQ(text, "aXYbc");
  ASSERT_EQ(stream->SetPosition(5), 0);
  EXPECT_EQ(stream->Write("!", 1, &count), 0);
  EXPECT_EQ(text, "aXYbc!");
  int32_t access = -1, seek = -1;
  stream->GetOpenModes(&access, &seek);
  EXPECT_EQ(access, kVekAccessReadWrite);
}

TEST(VekFileStreams, ReadAndWriteFiles) {
  TempFolder dir;
  dir.Write("in.txt", "file data");
  Stream input = Adopt(NewVekFileInputStream(ExistingSpec(dir.Path("in.txt"))));
  char bytes[16];
  uint32_t count = 0;
  EXPECT_EQ(input->Peek(bytes, 4, &count), 0);
  EXPECT_EQ(std::string(bytes, count), "file");
  EXPECT_EQ(input->Read(bytes, 16, &count), 0);
  EXPECT_EQ(std::string(bytes, count), "file data");
  EXPECT_EQ(input->Read(bytes, 16, &count), kVekEndOfStream);
  EXPECT_EQ(count, 0u);
  EXPECT_EQ(input->Write("x", 1, &count), kVekNotPermitted);
  EXPECT_EQ(input->Open(kVekAccessWrite, 0), kVekNotPermitted);
  EXPECT_THROW(NewVekFileInputStream(filetest::ChildSpec(dir, u"missing")), EVekErr);

  dir.Write("out.txt", "old");
  Stream output = Adopt(NewVekFileOutputStream(ExistingSpec(dir.Path("out.txt"))));
  ASSERT_EQ(output->Open(kVekAccessWrite, kVekSeekPositioned), 0);
  EXPECT_EQ(output->Write("new", 3, &count), 0);
  EXPECT_EQ(output->Peek(bytes, 1, &count), kVekNotPermitted);
  EXPECT_EQ(output->Read(bytes, 1, &count), kVekEndOfStream);
  EXPECT_EQ(dir.Read("out.txt"), "old");
  output = Stream();
  EXPECT_EQ(dir.Read("out.txt"), "new");
  EXPECT_EQ(CountEntries(dir.Path()), 2);
}

TEST(VekFileStreams, AnAbandonedWriteLeavesTheFile) {
  TempFolder dir;
  dir.Write("out.txt", "old");
  EXPECT_THROW(
      {
        Stream output = Adopt(NewVekFileOutputStream(ExistingSpec(dir.Path("out.txt"))));
        uint32_t count = 0;
        output->Write("half", 4, &count);
        throw std::runtime_error("the codec gave up");
      },
      std::runtime_error);
  EXPECT_EQ(dir.Read("out.txt"), "old");
  Stream output = Adopt(NewVekFileOutputStream(ExistingSpec(dir.Path("out.txt"))));
  uint32_t count = 0;
  output->Write("done", 4, &count);
  CommitVekFileOutputStream(output.get());
  EXPECT_EQ(dir.Read("out.txt"), "done");
  EXPECT_EQ(output->Write("late", 4, &count), kEBadParam);
  EXPECT_THROW(CommitVekFileOutputStream(Adopt(NewVekMemoryStream("x", 1)).get()), EVekErr);
}
