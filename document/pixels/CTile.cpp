#include "document/pixels/CTile.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "base/EVekErr.h"

namespace {

std::list<CTile*>& PurgeList() {
  static std::list<CTile*> list;
  return list;
}

}  // namespace

CTile::CTile(uint32_t fill, bool byteUniform) : fillValue(fill), byteUniformFill(byteUniform) {}

CTile::~CTile() { RemoveFromPurgeList(); }

void CTile::AddToPurgeList() {
  if (listed) return;
  PurgeList().push_back(this);
  purgePosition = std::prev(PurgeList().end());
  listed = true;
}

void CTile::RemoveFromPurgeList() {
  if (!listed) return;
  PurgeList().erase(purgePosition);
  listed = false;
}

void CTile::Pin(bool fill) {
  if (!memory) {
    memory.reset(new (std::nothrow) uint32_t[kSide * kSide]);
    if (!memory) ThrowOutOfMemory();
  }
  if (fill && !initialized) {
    if (byteUniformFill)
      std::memset(memory.get(), static_cast<int>(fillValue & 0xFF), kBytes);
    else
      std::fill_n(memory.get(), kSide * kSide, fillValue);
    initialized = true;
  }
  RemoveFromPurgeList();
  ++useCount;
}

void CTile::Unpin() {
  if (useCount == 0) return;
  if (--useCount == 0) AddToPurgeList();
}

void CTile::Purge() {
  if (useCount != 0) return;
  RemoveFromPurgeList();
  memory.reset();
  initialized = false;
}

int32_t CTile::GetPurgeCount() { return static_cast<int32_t>(PurgeList().size()); }

CTile* CTile::GetOldestPurgeable() { return PurgeList().empty() ? nullptr : PurgeList().front(); }

void PinTiles(CTile** tiles, int32_t count, bool skipUninitialised, bool noFill, uint8_t* pinned) {
  if (count > 128) throw EBadParam();
  for (int32_t i = 0; i < count; ++i) pinned[i] = 0;
  for (int32_t i = 0; i < count; ++i) {
    if (skipUninitialised && !tiles[i]->IsInitialized()) continue;
    try {
      tiles[i]->Pin(!noFill);
    } catch (...) {
      UnpinTiles(tiles, i, pinned);
      for (int32_t j = 0; j < i; ++j) pinned[j] = 0;
      throw;
    }
    pinned[i] = 1;
  }
}

void UnpinTiles(CTile** tiles, int32_t count, const uint8_t* pinned) {
  for (int32_t i = 0; i < count; ++i)
    if (pinned[i] == 1) tiles[i]->Unpin();
}
