#pragma once
// A 128 x 128 tile of 4-byte values whose memory (64 KB) is made on first pin and can be given back
// while nobody pins it. Unpinned tiles wait on a process-wide purge list, oldest first, so that
// memory pressure can drop their contents. Main thread only.

#include <cstdint>
#include <list>
#include <memory>

#include "base/CKpObject.h"

class CTile : public virtual CKpObject {
 public:
  static constexpr int32_t kSide = 128;
  static constexpr int32_t kBytes = kSide * kSide * 4;

  // A tile whose contents start as `fill` (each byte of it when byteUniform is set, else each
  // word) once it is first pinned with filling.
  CTile(uint32_t fill, bool byteUniform);
  ~CTile() override;

  CTile* AsTile() override { return this; }

  // Makes the memory resident (allocating it when absent); with `fill`, a tile whose contents were
  // never initialised is filled from its fill value and counts as initialised. Takes the tile off
  // the purge list and adds one use. EOutOfMem when the memory cannot be had.
  void Pin(bool fill);
  // Gives back one use; at 0 the tile goes to the end of the purge list.
  void Unpin();

  bool IsInitialized() const { return initialized; }
  bool IsResident() const { return memory != nullptr; }
  int32_t GetUseCount() const { return useCount; }
  uint32_t* GetWords() { return memory.get(); }
  // Drops the memory of an unpinned tile (its contents count as uninitialised again).
  void Purge();

  // The number of tiles on the purge list, and the oldest of them (null when none).
  static int32_t GetPurgeCount();
  static CTile* GetOldestPurgeable();

 private:
  void AddToPurgeList();
  void RemoveFromPurgeList();

  std::unique_ptr<uint32_t[]> memory;
  uint32_t fillValue;
  bool byteUniformFill;
  bool initialized = false;
  int32_t useCount = 0;
  bool listed = false;
  std::list<CTile*>::iterator purgePosition;
};

// Pins the tiles in order (count at most 128, else EBadParam), skipping with `skipUninitialised`
// tiles never initialised (their pinned byte stays 0), filling unless `noFill`; a failing pin
// unpins those pinned so far and passes the failure on.
void PinTiles(CTile** tiles, int32_t count, bool skipUninitialised, bool noFill, uint8_t* pinned);
// Gives back one use of each tile whose pinned byte is 1.
void UnpinTiles(CTile** tiles, int32_t count, const uint8_t* pinned);
