#pragma once
// CUniqueName: the identity by which document objects refer to one another in and between
// documents and files (symbols, master pages, page roots, slices). A name carries one 32-bit id,
// and the unique-name factory interns them: at any moment there is at most one name object per
// id, so holders compare names by pointer. Fresh ids come from a pseudo-random generator and are
// tested against the table, so a new name never collides with one still in use. Names that only
// the table holds are forgotten at the next purge.

#include <cstdint>

#include "base/CKpMutex.h"
#include "base/CKpObject.h"

class CKpDict;

class CUniqueName final : public virtual CKpObject {
 public:
  // The id; 0 for null.
  static uint32_t GetId(const CUniqueName* name) { return name ? name->mId : 0; }
  // The interned name of the id, made on first use.
  static P<CUniqueName> FromId(uint32_t id);
  // A new name whose id no name in the table carries (never 0 or 0xFFFFFFFF); EInternalError
  // after 100000 tries.
  static P<CUniqueName> CreateRandom();
  // The name of the id in the table; with `mustBeNew`, null when there is one already. Otherwise
  // a new name is made and added (or the one added in between is answered).
  static P<CUniqueName> Lookup(uint32_t id, bool mustBeNew);

  ~CUniqueName() override;

 private:
  explicit CUniqueName(uint32_t id) : mId(id) {}
  uint32_t mId;
};

// The process-wide interning table of unique names: a fixed array of chains, guarded by a
// recursive mutex.
class CUniqueNameFactory final {
 public:
  static constexpr uint32_t kBucketCount = 3079;

  CUniqueNameFactory();
  CUniqueNameFactory(const CUniqueNameFactory&) = delete;
  CUniqueNameFactory& operator=(const CUniqueNameFactory&) = delete;
  ~CUniqueNameFactory();

  P<CUniqueName> Find(uint32_t id);
  // The name already in the table under the same id, or the name given, now in the table.
  P<CUniqueName> Add(CUniqueName* name);
  // Forgets the names that only the table holds; whether any was forgotten.
  bool Purge();
  int32_t GetCount() const { return mCount; }

 private:
  struct Node;
  Node** mBuckets;
  int32_t mCount = 0;
  CKpMutex mMutex;
};

CUniqueNameFactory& GetUniqueNameFactory();

// Maps a name read from a file to a fresh name, the same fresh name for every occurrence within
// one read (the map slot lives as long as the read). Null stays null; ids 0 and 0xFFFFFFFF stay.
P<CUniqueName> RemapUniqueName(P<CKpDict>& map, CUniqueName* name);
