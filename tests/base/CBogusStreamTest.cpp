// Counting output streams: the length is the highest position any write reached.

#include "base/CBogusStream.h"

#include <gtest/gtest.h>

namespace {

uint32_t LengthOf(IVekStream* s) {
  uint32_t length = 0;
  EXPECT_EQ(s->GetEnd(&length), 0);
  return length;
}

TEST(CBogusStream, LengthFollowsTheFurthestWrite) {
  P<CBogusStream> stream = NewBogusStream();
  const char bytes[32] = {};
  EXPECT_EQ(stream->Write(bytes, 10), 10u);
  EXPECT_EQ(stream->Write(bytes, 5), 5u);
  EXPECT_EQ(stream->GetLength(), 15u);
  // Seeking back to patch a header does not change the size.
  stream->SetPosition(4);
  stream->Write(bytes, 3);
  EXPECT_EQ(stream->GetPosition(), 7u);
  EXPECT_EQ(stream->GetLength(), 15u);
  stream->SetPosition(20);
  stream->Write(bytes, 1);
  EXPECT_EQ(stream->GetLength(), 21u);
  // Near the 32-bit end the length stops at the largest value instead of wrapping.
  stream->SetPosition(0xFFFFFFF0u);
  stream->Write(bytes, 32);
  EXPECT_EQ(stream->GetLength(), 0xFFFFFFFFu);
}

TEST(CBogusStream, ReadingIsRefused) {
  IVekStream* s = NewBogusVekStream();
  char byte = 0;
  uint32_t got = 99;
  s->Write(&byte, 1, nullptr);
  s->SetPosition(6);
  EXPECT_EQ(s->Open(kVekAccessRead, kVekSeekPositioned), kVekNotPermitted);
  uint32_t position = 0;
  s->GetPosition(&position);
  EXPECT_EQ(position, 6u);  // unchanged by the refused open
  EXPECT_EQ(s->Read(&byte, 1, &got), kVekNotPermitted);
  EXPECT_EQ(got, 0u);
  EXPECT_EQ(s->Peek(&byte, 1, nullptr), kVekNotPermitted);
  EXPECT_EQ(s->Open(kVekAccessWrite, kVekSeekPositioned), 0);
  s->GetPosition(&position);
  EXPECT_EQ(position, 0u);
  EXPECT_EQ(LengthOf(s), 1u);  // rewinding keeps the length
  int32_t access = 0, seek = 0;
  s->GetOpenModes(&access, &seek);
  EXPECT_EQ(access, 2);
  EXPECT_EQ(seek, 2);
  EXPECT_EQ(s->Release(), 0u);
}

TEST(CBogusStream, InterfacesAndReferences) {
  IVekStream* s = NewBogusVekStream();
  void* out = nullptr;
  EXPECT_EQ(s->QueryInterface(IID_IVekStream, &out), 0);
  EXPECT_EQ(out, s);
  EXPECT_EQ(s->QueryInterface(IID_IVekUnknown, &out), 0);
  EXPECT_EQ(s->Release(), 2u);
  EXPECT_EQ(s->Release(), 1u);
  const VekClassID other{0x12345678, 1, 2, {3, 4, 5, 6, 7, 8, 9, 10}};
  out = s;
  EXPECT_EQ(s->QueryInterface(other, &out), kVekNoInterface);
  EXPECT_EQ(out, nullptr);
  EXPECT_EQ(s->Release(), 0u);

  // The output stream hands out its inner stream with a reference of the caller's own.
  P<CBogusStream> stream = NewBogusStream();
  stream->Write("abc", 3);
  VekPtr<IVekStream> inner = stream->GetVekStream();
  EXPECT_EQ(LengthOf(inner.get()), 3u);
}

}  // namespace
