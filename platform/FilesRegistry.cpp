// The registry behind FSRefs. An FSRef holds a registry id (bytes 0-7, little-endian) and the
// item's device (bytes 8-15); the rest is zero. The registry knows each item as (device, inode,
// parent id, on-disk name), so renaming a folder carries its children along, and one item always
// gets the same id while it exists. A path is rebuilt from the parents on every use and checked
// against the inode; an item renamed behind our back is found again in its folder by its inode.

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <map>
#include <memory>
#include <mutex>
#include <unordered_map>
#include <vector>

#include "platform/Files_p.h"

namespace files {

namespace {

struct Node {
  uint64_t device = 0;
  uint64_t inode = 0;
  uint64_t parent = 0;  // 0 for the root
  std::string name;
};

struct Registry {
  std::mutex mutex;
  std::unordered_map<uint64_t, Node> nodes;
  std::map<std::pair<uint64_t, uint64_t>, uint64_t> byInode;
  std::vector<uint64_t> volumes;  // devices in order of first sight; volume n is -1 - n
  uint64_t nextId = 1;
};

Registry& TheRegistry() {
  static Registry* registry = new Registry;  // lives to the end: references may be used at exit
  return *registry;
}

// Callers hold the mutex from here on.
uint64_t Intern(Registry& r, const struct stat& st, uint64_t parent, const std::string& name) {
  auto key = std::make_pair(static_cast<uint64_t>(st.st_dev), static_cast<uint64_t>(st.st_ino));
  auto found = r.byInode.find(key);
  if (found != r.byInode.end()) {
    Node& node = r.nodes[found->second];
    node.parent = parent;  // the latest place an item was seen at wins (hard links)
    node.name = name;
    return found->second;
  }
  uint64_t id = r.nextId++;
  r.nodes[id] = Node{key.first, key.second, parent, name};
  r.byInode[key] = id;
  bool known = false;
  for (uint64_t device : r.volumes) known = known || device == key.first;
  if (!known) r.volumes.push_back(key.first);
  return id;
}

bool BuildPath(Registry& r, uint64_t id, std::string& path) {
  std::vector<const std::string*> names;
  for (uint64_t at = id; at != 0;) {
    auto node = r.nodes.find(at);
    if (node == r.nodes.end() || names.size() > 4096) return false;
    if (node->second.parent != 0) names.push_back(&node->second.name);
    at = node->second.parent;
  }
  path.clear();
  for (auto name = names.rbegin(); name != names.rend(); ++name) path += "/" + **name;
  if (path.empty()) path = "/";
  return true;
}

OSErr ResolveLocked(Registry& r, uint64_t id, Item& item, int depth) {
  auto found = r.nodes.find(id);
  if (found == r.nodes.end()) return fnfErr;
  if (depth > 4096) return ioErr;
  Node& node = found->second;
  item.id = id;
  item.parentId = node.parent;
  if (!BuildPath(r, id, item.path)) return fnfErr;
  if (::lstat(item.path.c_str(), &item.st) == 0 && static_cast<uint64_t>(item.st.st_dev) == node.device &&
      static_cast<uint64_t>(item.st.st_ino) == node.inode) {
    return noErr;
  }
  if (node.parent == 0) return fnfErr;
  // Renamed by someone else: look for the inode in the folder.
  Item parent;
  if (ResolveLocked(r, node.parent, parent, depth + 1) != noErr) return fnfErr;
  std::unique_ptr<DIR, int (*)(DIR*)> dir(::opendir(parent.path.c_str()), ::closedir);
  if (!dir) return fnfErr;
  while (dirent* entry = ::readdir(dir.get())) {
    if (entry->d_ino != node.inode) continue;
    std::string path = JoinPath(parent.path, entry->d_name);
    struct stat st;
    if (::lstat(path.c_str(), &st) == 0 && static_cast<uint64_t>(st.st_dev) == node.device &&
        static_cast<uint64_t>(st.st_ino) == node.inode) {
      node.name = entry->d_name;
      item.path = path;
      item.st = st;
      return noErr;
    }
  }
  return fnfErr;
}

}  // namespace

OSErr ErrorFromErrno(int error) {
  static const std::pair<int, OSErr> kTable[] = {
      {0, noErr},
      {ENOENT, fnfErr},
      {ENOTDIR, dirNFErr},
      {EEXIST, dupFNErr},
      {ENOTEMPTY, fBsyErr},
      {EBUSY, fBsyErr},
      {ETXTBSY, fBsyErr},
      {EACCES, permErr},
      {EPERM, permErr},
      {EROFS, vLckdErr},
      {EXDEV, diffVolErr},
      {EISDIR, notAFileErr},
      {ENAMETOOLONG, bdNamErr},
      {ELOOP, fnfErr},
      {ENOSPC, dskFulErr},
      {EDQUOT, dskFulErr},
      {EFBIG, dskFulErr},
      {EMFILE, tmfoErr},
      {ENFILE, tmfoErr},
      {EINVAL, paramErr},
      {ENOMEM, memFullErr},
      {EBADF, rfNumErr},
      {ENOTSUP, errFSOperationNotSupported},
      {ENOSYS, errFSOperationNotSupported},
      {ENODATA, errFSForkNotFound},
      {EIO, ioErr},
  };
  for (const auto& [code, status] : kTable) {
    if (code == error) return status;
  }
  return ioErr;
}

std::string JoinPath(const std::string& folder, std::string_view name) {
  std::string path = folder;
  if (path.empty() || path.back() != '/') path += '/';
  path += name;
  return path;
}

std::string ParentPath(const std::string& path) {
  size_t slash = path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

std::string LeafName(const std::string& path) {
  size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

uint64_t RefId(const FSRef* ref) {
  uint64_t id = 0;
  for (int i = 7; i >= 0; --i) id = (id << 8) | ref->hidden[i];
  return id;
}

void MakeRef(uint64_t id, uint64_t device, FSRef* ref) {
  *ref = FSRef{};
  for (int i = 0; i < 8; ++i) {
    ref->hidden[i] = static_cast<UInt8>(id >> (8 * i));
    ref->hidden[8 + i] = static_cast<UInt8>(device >> (8 * i));
  }
}

OSErr ResolveId(uint64_t id, Item& item) {
  if (id == 0) return errFSBadFSRef;
  Registry& r = TheRegistry();
  std::lock_guard lock(r.mutex);
  return ResolveLocked(r, id, item, 0);
}

OSErr Resolve(const FSRef* ref, Item& item) {
  if (ref == nullptr) return paramErr;
  return ResolveId(RefId(ref), item);
}

OSErr RefFromCanonicalPath(const std::string& path, FSRef* ref, Item* item) {
  Registry& r = TheRegistry();
  std::lock_guard lock(r.mutex);
  struct stat st;
  if (::lstat("/", &st) != 0) return ErrorFromErrno(errno);
  uint64_t id = Intern(r, st, 0, std::string());
  std::string prefix;
  for (size_t start = 1; start < path.size();) {
    size_t end = path.find('/', start);
    if (end == std::string::npos) end = path.size();
    std::string name = path.substr(start, end - start);
    start = end + 1;
    if (name.empty()) continue;
    prefix += "/" + name;
    if (::lstat(prefix.c_str(), &st) != 0) return ErrorFromErrno(errno);
    id = Intern(r, st, id, name);
  }
  if (ref) MakeRef(id, st.st_dev, ref);
  if (item) {
    item->id = id;
    item->parentId = r.nodes[id].parent;
    item->path = prefix.empty() ? "/" : prefix;
    item->st = st;
  }
  return noErr;
}

OSErr RegisterChild(const Item& parent, const std::string& name, const struct stat& st, FSRef* ref, Item* item) {
  Registry& r = TheRegistry();
  std::lock_guard lock(r.mutex);
  if (r.nodes.find(parent.id) == r.nodes.end()) return fnfErr;
  uint64_t id = Intern(r, st, parent.id, name);
  if (ref) MakeRef(id, st.st_dev, ref);
  if (item) {
    item->id = id;
    item->parentId = parent.id;
    item->path = JoinPath(parent.path, name);
    item->st = st;
  }
  return noErr;
}

void NoteRenamed(uint64_t id, uint64_t newParentId, const std::string& newName) {
  Registry& r = TheRegistry();
  std::lock_guard lock(r.mutex);
  auto found = r.nodes.find(id);
  if (found == r.nodes.end()) return;
  found->second.parent = newParentId;
  found->second.name = newName;
}

void NoteRemoved(uint64_t id) {
  Registry& r = TheRegistry();
  std::lock_guard lock(r.mutex);
  auto found = r.nodes.find(id);
  if (found == r.nodes.end()) return;
  r.byInode.erase(std::make_pair(found->second.device, found->second.inode));
  r.nodes.erase(found);
}

void NoteExchanged(uint64_t id1, uint64_t id2) {
  Registry& r = TheRegistry();
  std::lock_guard lock(r.mutex);
  auto a = r.nodes.find(id1), b = r.nodes.find(id2);
  if (a == r.nodes.end() || b == r.nodes.end()) return;
  // Each reference keeps its place; the inodes (the contents) changed places.
  std::swap(a->second.inode, b->second.inode);
  std::swap(a->second.device, b->second.device);
  r.byInode[std::make_pair(a->second.device, a->second.inode)] = id1;
  r.byInode[std::make_pair(b->second.device, b->second.inode)] = id2;
}

FSVolumeRefNum VolumeOf(uint64_t device) {
  Registry& r = TheRegistry();
  std::lock_guard lock(r.mutex);
  for (size_t i = 0; i < r.volumes.size(); ++i) {
    if (r.volumes[i] == device) return static_cast<FSVolumeRefNum>(-1 - static_cast<int>(i));
  }
  r.volumes.push_back(device);
  return static_cast<FSVolumeRefNum>(-static_cast<int>(r.volumes.size()));
}

bool PathOnVolume(FSVolumeRefNum volume, std::string& path) {
  Registry& r = TheRegistry();
  std::lock_guard lock(r.mutex);
  int index = -1 - volume;
  if (index < 0 || static_cast<size_t>(index) >= r.volumes.size()) return false;
  for (auto& [id, node] : r.nodes) {
    Item item;
    if (node.device == r.volumes[index] && ResolveLocked(r, id, item, 0) == noErr) {
      path = item.path;
      return true;
    }
  }
  return false;
}

OSErr CheckNewName(WideStringView name, std::string& onDiskName) {
  if (name.empty()) return errFSMissingName;
  for (UniChar unit : name) {
    if (unit == u'/' || unit == 0) return bdNamErr;
  }
  onDiskName = EncodeName(ComposedName(name));
  if (onDiskName == "." || onDiskName == ".." || onDiskName == kForksFolder || onDiskName.size() > kNameMax) {
    return bdNamErr;
  }
  return noErr;
}

OSErr FindChild(const Item& parent, WideStringView name, std::string& onDiskName, struct stat& st) {
  if (!S_ISDIR(parent.st.st_mode)) return errFSNotAFolder;
  OSErr err = CheckNewName(name, onDiskName);
  if (err != noErr) return err;
  if (::lstat(JoinPath(parent.path, onDiskName).c_str(), &st) == 0) return noErr;
  if (errno != ENOENT) return ErrorFromErrno(errno);
  std::string given = EncodeName(name);
  if (given != onDiskName && given.size() <= kNameMax && ::lstat(JoinPath(parent.path, given).c_str(), &st) == 0) {
    onDiskName = given;
    return noErr;
  }
  bool ascii = true;
  for (UniChar unit : name) ascii = ascii && unit < 0x80;
  if (ascii) return fnfErr;  // only names with other characters have other normal forms
  WideString wanted = ComposedName(name);
  std::unique_ptr<DIR, int (*)(DIR*)> dir(::opendir(parent.path.c_str()), ::closedir);
  if (!dir) return ErrorFromErrno(errno);
  while (dirent* entry = ::readdir(dir.get())) {
    std::string_view entryName(entry->d_name);
    if (entryName == "." || entryName == ".." || entryName == kForksFolder) continue;
    if (ComposedName(DecodeName(entryName)) == wanted &&
        ::lstat(JoinPath(parent.path, entryName).c_str(), &st) == 0) {
      onDiskName = entryName;
      return noErr;
    }
  }
  return fnfErr;
}

}  // namespace files

using namespace files;

OSStatus FSPathMakeRef(const UInt8* path, FSRef* ref, Boolean* isDirectory) {
  if (path == nullptr) return paramErr;
  std::string text(reinterpret_cast<const char*>(path));
  if (text.empty()) return fnfErr;
  // A trailing "/" names a folder: through a link, the folder it leads to (and a file is no folder).
  bool namesFolder = text.size() > 1 && text.back() == '/';
  while (text.size() > 1 && text.back() == '/') text.pop_back();
  std::string leaf = LeafName(text);
  std::string canonical;
  char resolved[PATH_MAX];
  if (namesFolder || leaf == "." || leaf == ".." || text == "/") {
    if (namesFolder) text += '/';
    if (::realpath(text.c_str(), resolved) == nullptr) return ErrorFromErrno(errno);
    canonical = resolved;
  } else {
    // The folders are resolved; the leaf stays itself, also when it is a symbolic link.
    std::string folder = text.find('/') == std::string::npos ? "." : ParentPath(text);
    if (::realpath(folder.c_str(), resolved) == nullptr) return ErrorFromErrno(errno);
    canonical = JoinPath(resolved, leaf);
  }
  Item item;
  OSErr err = RefFromCanonicalPath(canonical, ref, &item);
  if (err == noErr && isDirectory) *isDirectory = S_ISDIR(item.st.st_mode);
  return err;
}

OSStatus FSRefMakePath(const FSRef* ref, UInt8* path, UInt32 maxPathSize) {
  if (path == nullptr || maxPathSize == 0) return paramErr;
  Item item;
  OSErr err = Resolve(ref, item);
  if (err != noErr) return err;
  if (item.path.size() + 1 > maxPathSize) return pathTooLongErr;
  std::copy(item.path.begin(), item.path.end(), path);
  path[item.path.size()] = 0;
  return noErr;
}

OSErr FSMakeFSRefUnicode(const FSRef* parentRef, UniCharCount nameLength, const UniChar* name, TextEncoding,
                         FSRef* newRef) {
  if (name == nullptr && nameLength > 0) return paramErr;
  Item parent;
  OSErr err = Resolve(parentRef, parent);
  if (err != noErr) return err;
  std::string onDisk;
  struct stat st;
  err = FindChild(parent, WideStringView(name ? name : u"", nameLength), onDisk, st);
  if (err != noErr) return err;
  return RegisterChild(parent, onDisk, st, newRef, nullptr);
}

OSErr FSCompareFSRefs(const FSRef* ref1, const FSRef* ref2) {
  if (ref1 == nullptr || ref2 == nullptr) return paramErr;
  uint64_t id1 = RefId(ref1), id2 = RefId(ref2);
  if (id1 == 0 || id2 == 0) return errFSBadFSRef;
  return id1 == id2 ? OSErr{noErr} : errFSRefsDifferent;
}
