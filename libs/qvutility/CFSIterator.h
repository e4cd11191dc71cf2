#pragma once
// Walks the direct children of a folder in batches: one platform call returns a batch of
// references, names and (when asked) catalog information.
//
// Use: Init; while HasMore(): a Get, work on the item, Next(); then Clear (or destruction).

#include <cstdint>

#include "libs/qvutility/QvExport.h"
#include "platform/Files.h"

namespace qv {
class FileSpec;
}

class QVUTILITY_API CFSIterator {
 public:
  CFSIterator() = default;
  CFSIterator(const CFSIterator&) = delete;
  CFSIterator& operator=(const CFSIterator&) = delete;
  ~CFSIterator() { Clear(); }

  // Opens the folder (flags 0: its direct children) and allocates one batch of each array
  // (catalog information only for a non-zero bitmap). Returns the open call's error.
  OSErr Init(const FSRef& folder, uint32_t iteratorFlags, uint32_t whichInfo, int batchSize);
  OSErr Init(const qv::FileSpec& folder, uint32_t iteratorFlags, uint32_t whichInfo, int batchSize);

  // Makes sure the current item is buffered; true when there is one.
  bool FillBuffers();
  bool HasMore();
  bool Next();

  bool Get(FSRef& ref);
  bool Get(HFSUniStr255& name);
  // Leaves info unchanged when the iterator holds no catalog information.
  bool Get(FSCatalogInfo& info);
  bool Get(FSRef& ref, HFSUniStr255& name, FSCatalogInfo& info);

  void Clear();

  // Finds a name free in folder (and in secondFolder when given): the counter plus one as eight
  // upper-case hexadecimal digits, then the suffix (at most 247 units, else paramErr). The counter
  // keeps the value used. Returns 0 or the first lookup error other than -43.
  static OSErr UniqueFileName(int32_t* counter, const FSRef* folder, const FSRef* secondFolder, HFSUniStr255& name,
                              const UniChar* suffix);

  FSIterator iterator = nullptr;
  FSRef* refs = nullptr;
  HFSUniStr255* names = nullptr;
  FSCatalogInfo* infos = nullptr;
  uint32_t whichInfo = 0;
  uint32_t batchSize = 0;
  int32_t index = 0;
  int32_t base = -1;
  int32_t count = -1;
  bool open = false;
};
