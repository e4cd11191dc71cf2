#include "ui/mac/ResourceStrings.h"

#include <algorithm>
#include <atomic>
#include <cstring>

#include "base/CKpString.h"
#include "base/EVekErr.h"
#include "platform/ResourceManager.h"
#include "ui/mac/ApplicationResources.h"

namespace {

constexpr ResType kStringResType = MakeResType("STR ");

std::atomic<SInt16> gMainResFile{-1};

// Makes the given resource file current for the life of the scope; 0 selects the
// application's own.
class StResourceFile {
 public:
  explicit StResourceFile(SInt16 resFile) : saved(CurResFile()) {
    UseResFile(resFile == 0 ? GetMainResourceFile() : resFile);
  }
  StResourceFile(const StResourceFile&) = delete;
  StResourceFile& operator=(const StResourceFile&) = delete;
  ~StResourceFile() {
    if (saved >= 0) UseResFile(saved);
  }

 private:
  SInt16 saved;
};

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

// The length-prefixed text of a 'STR ' resource, its length byte checked against the bytes the
// resource really has. False when the resource is missing or has no length byte.
bool LoadPString(SInt16 resFile, int32_t id, unsigned char (&text)[256]) {
  if (id < INT16_MIN || id > INT16_MAX) return false;  // resource ids are 16-bit
  StResourceFile file(resFile);
  StResourceHandle resource(GetResource(kStringResType, static_cast<SInt16>(id)));
  if (!resource.Get() || ResError() != noErr) return false;
  const SInt32 size = GetResourceSizeOnDisk(resource.Get());
  if (size < 1) return false;
  const auto* bytes = reinterpret_cast<const unsigned char*>(*resource.Get());
  const int32_t length = std::min<int32_t>(bytes[0], size - 1);
  text[0] = static_cast<unsigned char>(length);
  std::memcpy(text + 1, bytes + 1, static_cast<size_t>(length));
  return true;
}

P<CKpString> LoadString(SInt16 resFile, int32_t id) {
  unsigned char text[256];
  if (!LoadPString(resFile, id, text)) return nullptr;
  // Read up to the first NUL, as the C-string conversion of the original did.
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

P<CKpString> GetResourceStringOrNull(SInt16 resFile, int32_t id) { return LoadString(resFile, id); }

void CopyPStringResource(int32_t id, unsigned char* buffer) {
  unsigned char text[256];
  if (buffer && LoadPString(0, id, text)) std::memcpy(buffer, text, text[0] + 1u);
}

SInt16 RecordMainResourceFile() {
  if (CurResFile() < 0) OpenApplicationResources();
  const SInt16 current = CurResFile();
  gMainResFile.store(current);
  return current;
}

SInt16 GetMainResourceFile() {
  const SInt16 recorded = gMainResFile.load();
  if (recorded >= 0) return recorded;
  // First use without the start-up sequence: open the built-in resources once, without
  // disturbing whichever file is current.
  static const SInt16 opened = [] {
    const SInt16 saved = CurResFile();
    const SInt16 refNum = OpenApplicationResources();
    if (saved >= 0) UseResFile(saved);
    return refNum;
  }();
  SInt16 expected = -1;
  gMainResFile.compare_exchange_strong(expected, opened);
  return gMainResFile.load();
}
