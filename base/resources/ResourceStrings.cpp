#include "base/resources/ResourceStrings.h"

#include <algorithm>
#include <atomic>
#include <cstring>

#include "base/EVekErr.h"
#include "platform/MacMemory.h"
#include "platform/Resources.h"
#include "platform/ApplicationResources.h"

namespace {

constexpr ResType kStringResType = 0x53545220;  // 'STR '

std::atomic<SInt16> gMainResFile{-1};

// Owns a handle from GetResource.
class StResourceHandle {
 public:
  explicit StResourceHandle(Handle h) : handle(h) {}
  StResourceHandle(const StResourceHandle&) = delete;
  StResourceHandle& operator=(const StResourceHandle&) = delete;
  ~StResourceHandle() { ReleaseResource(handle); }
  Handle Get() const { return handle; }

 private:
  Handle handle;
};

// Makes a resource file current for the life of the scope and puts the previous one back.
class StCurrentResFile {
 public:
  explicit StCurrentResFile(SInt16 resFile) : saved(CurResFile()) {
    UseResFile(resFile);
    switched = ResError() == noErr;
  }
  StCurrentResFile(const StCurrentResFile&) = delete;
  StCurrentResFile& operator=(const StCurrentResFile&) = delete;
  ~StCurrentResFile() {
    if (switched && saved >= 0) UseResFile(saved);
  }
  bool Switched() const { return switched; }

 private:
  SInt16 saved;
  bool switched = false;
};

// The resource through the chain from the file; its length byte is checked against the bytes
// the resource really has. False when no open file in the search has it.
bool LoadFromChain(SInt16 resFile, SInt16 id, unsigned char (&text)[256]) {
  if (resFile < 0) return false;
  StCurrentResFile current(resFile);
  if (!current.Switched()) return false;
  StResourceHandle resource(GetResource(kStringResType, id));
  if (!resource.Get() || ResError() != noErr) return false;
  const Size size = GetHandleSize(resource.Get());
  if (size < 1) return false;
  const auto* bytes = reinterpret_cast<const unsigned char*>(*resource.Get());
  const Size length = std::min<Size>(bytes[0], size - 1);
  text[0] = static_cast<unsigned char>(length);
  std::memcpy(text + 1, bytes + 1, static_cast<size_t>(length));
  return true;
}

// The length-prefixed text of a 'STR ' resource.
bool LoadPString(SInt16 resFile, int32_t id, unsigned char (&text)[256]) {
  if (id < INT16_MIN || id > INT16_MAX) return false;  // resource ids are 16-bit
  if (LoadFromChain(resFile == 0 ? gMainResFile.load() : resFile, static_cast<SInt16>(id), text))
    return true;
  // The application's own resources lie beneath every file of the chain.
  const char* builtIn = FindApplicationString(id);
  if (!builtIn) return false;
  const size_t length = std::min<size_t>(std::strlen(builtIn), 255);
  text[0] = static_cast<unsigned char>(length);
  std::memcpy(text + 1, builtIn, length);
  return true;
}

P<CKpString> LoadString(SInt16 resFile, int32_t id) {
  unsigned char text[256];
  if (!LoadPString(resFile, id, text)) return nullptr;
  // Up to the first NUL, as the C-string conversion of the original platform read it.
  const void* nul = std::memchr(text + 1, 0, text[0]);
  const int32_t length =
      nul ? static_cast<int32_t>(static_cast<const unsigned char*>(nul) - (text + 1)) : text[0];
  if (length == 0) return GetEmptyString();
  return MakeStringFromBytes(text + 1, length);
}

}  // namespace

P<CKpString> GetResourceString(SInt16 resFile, int32_t id) {
  P<CKpString> text = LoadString(resFile, id);
  if (!text) throw EResourceNotFound();
  return text;
}

P<CKpString> FindResourceString(SInt16 resFile, int32_t id) { return LoadString(resFile, id); }

void CopyPStringResource(int32_t id, unsigned char* buffer) {
  unsigned char text[256];
  if (buffer && LoadPString(0, id, text)) std::memcpy(buffer, text, text[0] + 1u);
}

SInt16 RecordMainResourceFile() {
  const SInt16 current = CurResFile();
  gMainResFile.store(current);
  return current;
}

SInt16 GetMainResourceFile() { return gMainResFile.load(); }
