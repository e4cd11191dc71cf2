#include "libs/qvutility/CFSIterator.h"

#include <string>

#include "libs/qvutility/FileSpec.h"

OSErr CFSIterator::Init(const FSRef& folder, uint32_t iteratorFlags, uint32_t information, int batch) {
  Clear();
  OSErr err = FSOpenIterator(&folder, iteratorFlags, &iterator);
  open = err == noErr;
  if (open && batch > 0) {
    refs = new FSRef[static_cast<size_t>(batch)];
    names = new HFSUniStr255[static_cast<size_t>(batch)];
    if (information != 0) infos = new FSCatalogInfo[static_cast<size_t>(batch)];
  }
  whichInfo = information;
  batchSize = batch > 0 ? static_cast<uint32_t>(batch) : 0;
  index = 0;
  base = -1;
  count = -1;
  return err;
}

OSErr CFSIterator::Init(const qv::FileSpec& folder, uint32_t iteratorFlags, uint32_t information, int batch) {
  FSRef ref;
  OSStatus err = folder.GetFSRef(ref);
  if (err != noErr) {
    Clear();
    return static_cast<OSErr>(err);
  }
  return Init(ref, iteratorFlags, information, batch);
}

bool CFSIterator::FillBuffers() {
  if (refs == nullptr || names == nullptr) return false;
  if (base >= 0 && index <= base + count - 1) return true;
  if (!open) return false;
  ItemCount returned = 0;
  Boolean changed = false;
  OSErr err = FSGetCatalogInfoBulk(iterator, batchSize, &returned, &changed, whichInfo, infos, refs, nullptr, names);
  if (err != noErr && err != errFSNoMoreItems) return false;
  base = base < 0 ? 0 : base + count;
  count = static_cast<int32_t>(returned);
  return returned > 0;
}

bool CFSIterator::HasMore() { return FillBuffers(); }

bool CFSIterator::Next() {
  ++index;
  return FillBuffers();
}

bool CFSIterator::Get(FSRef& ref) {
  bool have = FillBuffers();
  if (have) ref = refs[index - base];
  return have;
}

bool CFSIterator::Get(HFSUniStr255& name) {
  bool have = FillBuffers();
  if (have) name = names[index - base];
  return have;
}

bool CFSIterator::Get(FSCatalogInfo& info) {
  bool have = FillBuffers();
  if (have && infos != nullptr) info = infos[index - base];
  return have;
}

bool CFSIterator::Get(FSRef& ref, HFSUniStr255& name, FSCatalogInfo& info) {
  bool have = FillBuffers();
  if (have) {
    ref = refs[index - base];
    name = names[index - base];
    if (infos != nullptr) info = infos[index - base];
  }
  return have;
}

void CFSIterator::Clear() {
  if (open) FSCloseIterator(iterator);
  iterator = nullptr;
  open = false;
  delete[] refs;
  delete[] names;
  delete[] infos;
  refs = nullptr;
  names = nullptr;
  infos = nullptr;
}

OSErr CFSIterator::UniqueFileName(int32_t* counter, const FSRef* folder, const FSRef* secondFolder,
                                  HFSUniStr255& name, const UniChar* suffix) {
  static constexpr char16_t kDigits[] = u"0123456789ABCDEF";
  if (counter == nullptr || folder == nullptr) return paramErr;
  size_t suffixLength = suffix ? std::char_traits<char16_t>::length(suffix) : 0;
  if (suffixLength > 247) return paramErr;  // eight digits and the suffix make one name
  for (;;) {
    uint32_t value = static_cast<uint32_t>(*counter) + 1;  // wraps like the unsigned name it makes
    *counter = static_cast<int32_t>(value);
    for (int i = 0; i < 8; ++i) name.unicode[i] = kDigits[(value >> (28 - 4 * i)) & 0xF];
    for (size_t i = 0; i < suffixLength; ++i) name.unicode[8 + i] = suffix[i];
    name.length = static_cast<UInt16>(8 + suffixLength);
    FSRef found;
    OSErr err = FSMakeFSRefUnicode(folder, name.length, name.unicode, kTextEncodingUnicodeDefault, &found);
    if (err == noErr) continue;
    if (err != fnfErr) return err;
    if (secondFolder != nullptr) {
      err = FSMakeFSRefUnicode(secondFolder, name.length, name.unicode, kTextEncodingUnicodeDefault, &found);
      if (err == noErr) continue;
      if (err != fnfErr) return err;
    }
    return noErr;
  }
}
