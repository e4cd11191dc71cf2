// Folder iterators. The names of a folder's direct children are read once when the iterator
// opens and handed out in byte order of their on-disk names; items that vanish meanwhile are
// skipped.

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "platform/Files_p.h"

using namespace files;

struct OpaqueFSIterator {
  uint64_t folderId = 0;
  std::vector<std::string> names;
  size_t next = 0;
};

OSErr FSOpenIterator(const FSRef* container, FSIteratorFlags iteratorFlags, FSIterator* iterator) {
  if (iterator == nullptr) return paramErr;
  *iterator = nullptr;
  if (iteratorFlags != kFSIterateFlat) return errFSIteratorNotSupported;
  Item folder;
  OSErr err = Resolve(container, folder);
  if (err != noErr) return err;
  if (!S_ISDIR(folder.st.st_mode)) return errFSNotAFolder;
  std::unique_ptr<DIR, int (*)(DIR*)> dir(::opendir(folder.path.c_str()), ::closedir);
  if (!dir) return ErrorFromErrno(errno);
  auto* opened = new (std::nothrow) OpaqueFSIterator;
  if (opened == nullptr) return memFullErr;
  opened->folderId = folder.id;
  while (dirent* entry = ::readdir(dir.get())) {
    std::string_view name(entry->d_name);
    if (name != "." && name != ".." && name != kForksFolder) opened->names.emplace_back(name);
  }
  std::sort(opened->names.begin(), opened->names.end());
  *iterator = opened;
  return noErr;
}

OSErr FSCloseIterator(FSIterator iterator) {
  if (iterator == nullptr) return errFSBadIteratorFlags;
  delete iterator;
  return noErr;
}

OSErr FSGetCatalogInfoBulk(FSIterator iterator, ItemCount maximumObjects, ItemCount* actualObjects,
                           Boolean* containerChanged, FSCatalogInfoBitmap whichInfo, FSCatalogInfo* catalogInfos,
                           FSRef* refs, FSSpec* specs, HFSUniStr255* names) {
  if (iterator == nullptr || actualObjects == nullptr) return paramErr;
  *actualObjects = 0;
  if (containerChanged) *containerChanged = false;
  if (maximumObjects == 0) return errFSBadItemCount;
  Item folder;
  OSErr err = ResolveId(iterator->folderId, folder);
  if (err != noErr) return err;
  ItemCount count = 0;
  while (count < maximumObjects && iterator->next < iterator->names.size()) {
    const std::string& name = iterator->names[iterator->next++];
    struct stat st;
    if (::lstat(JoinPath(folder.path, name).c_str(), &st) != 0) {
      if (containerChanged) *containerChanged = true;
      continue;
    }
    Item item;
    FSRef ref;
    if ((err = RegisterChild(folder, name, st, &ref, &item)) != noErr) return err;
    if (refs) refs[count] = ref;
    if (catalogInfos) FillCatalogInfo(item, whichInfo, &catalogInfos[count]);
    if (specs && MakeSpec(item, &specs[count]) != noErr) specs[count] = FSSpec{};
    if (names) {
      WideString units = DecodeName(name);
      names[count].length = static_cast<UInt16>(std::min<size_t>(units.size(), 255));
      std::copy_n(units.begin(), names[count].length, names[count].unicode);
    }
    ++count;
  }
  *actualObjects = count;
  return count == 0 ? errFSNoMoreItems : OSErr{noErr};
}
