// Tile holders: copy-on-write words, uniform tiles without memory, the writer-preferring lock.

#include "document/pixels/PixelTile.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <optional>
#include <thread>

#include "base/EVekErr.h"

namespace {

TEST(PixelTile, WritesLeaveOtherCopiesAloneAndCopyOnce) {
  TPixelTile a(4, 7);
  EXPECT_TRUE(a.IsUniform());
  EXPECT_EQ(a.holder->pixels.Size(), 0u);
  EXPECT_THROW(StTileReadLock{a}, EBadParam);

  {
    StTileWriteLock lock(a);
    lock.Pixels()[1] = 9;
  }
  EXPECT_FALSE(a.IsUniform());
  const uint32_t* first = a.holder->pixels.Read();
  EXPECT_EQ(first[0], 7u);
  EXPECT_EQ(first[1], 9u);

  // A second write through the same tile finds its words unshared: no copy.
  {
    StTileWriteLock lock(a);
    lock.Pixels()[2] = 10;
  }
  EXPECT_EQ(a.holder->pixels.Read(), first);

  // A copy of the record shares the holder; writing through the copy moves it elsewhere.
  TPixelTile b = a;
  {
    StTileWriteLock lock(b);
    lock.Pixels()[0] = 1;
  }
  EXPECT_NE(b.holder.get(), a.holder.get());
  EXPECT_EQ(a.holder->pixels.Read()[0], 7u);
  EXPECT_EQ(b.holder->pixels.Read()[0], 1u);
  EXPECT_EQ(b.holder->pixels.Read()[2], 10u);
}

TEST(PixelTile, SetUniformDropsTheWordsAndALaterWriteStartsFromTheNewValue) {
  TPixelTile tile(3, 1);
  { StTileWriteLock lock(tile); lock.Pixels()[0] = 5; }
  tile.SetUniform(8);
  EXPECT_TRUE(tile.IsUniform());
  EXPECT_EQ(tile.holder->pixels.Size(), 0u);
  { StTileWriteLock lock(tile); lock.Pixels()[2] = 4; }
  const uint32_t* words = tile.holder->pixels.Read();
  EXPECT_EQ(words[0], 8u);
  EXPECT_EQ(words[1], 8u);
  EXPECT_EQ(words[2], 4u);
}

TEST(PixelTile, AReaderOfTheOldHolderKeepsItsWordsWhileAWriterMovesOn) {
  TPixelTile tile(2, 0);
  { StTileWriteLock lock(tile); lock.Pixels()[0] = 3; }
  TPixelTile copy = tile;
  std::optional<StTileReadLock> reader;
  reader.emplace(tile);  // shared lock on the holder both records name
  std::atomic<bool> written{false};
  std::thread writer([&] {
    StTileWriteLock lock(copy);  // waits for the reader, then writes into a new holder
    lock.Pixels()[0] = 99;
    written = true;
  });
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  EXPECT_FALSE(written.load());
  EXPECT_EQ(reader->Pixels()[0], 3u);
  reader.reset();
  writer.join();
  EXPECT_EQ(tile.holder->pixels.Read()[0], 3u);
  EXPECT_EQ(copy.holder->pixels.Read()[0], 99u);
}

TEST(ReadWriteLock, AWaitingWriterBlocksNewReaders) {
  CReadWriteLock lock;
  lock.LockShared();
  std::atomic<int> order{0};
  std::atomic<int> writerAt{0};
  std::atomic<int> readerAt{0};
  std::thread writer([&] {
    lock.LockExclusive();
    writerAt = ++order;
    lock.UnlockExclusive();
  });
  std::this_thread::sleep_for(std::chrono::milliseconds(30));  // the writer is waiting now
  std::thread reader([&] {
    lock.LockShared();
    readerAt = ++order;
    lock.UnlockShared();
  });
  std::this_thread::sleep_for(std::chrono::milliseconds(30));
  EXPECT_EQ(readerAt.load(), 0);  // queued behind the writer
  lock.UnlockShared();
  writer.join();
  reader.join();
  EXPECT_EQ(writerAt.load(), 1);
  EXPECT_EQ(readerAt.load(), 2);
}

}  // namespace
