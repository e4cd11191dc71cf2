#include "base/files/FsItemServices.h"

#include <cstdio>

#include "base/CKpFile.h"
#include "base/CKpString.h"

namespace {

IFsItemServices gDefaults;
IFsItemServices* gInstalled = nullptr;

WideString Widen(const char* text) {
  WideString out;
  for (; *text; ++text) out += static_cast<WideChar>(static_cast<unsigned char>(*text));
  return out;
}

}  // namespace

WideString IFsItemServices::GetResourceText(int32_t id) {
  switch (id) {
    case 10038: return u"untitled";
    case 12641: return u"MB";
    case 12642: return u"KB";
    case 16067: return u" copy";
    default: return WideString();
  }
}

WideString IFsItemServices::FormatSize(double value, const WideString& unit) {
  char number[64];
  std::snprintf(number, sizeof number, "%.1f ", value);
  return Widen(number) + unit;
}

IFsItemServices& GetFsItemServices() { return gInstalled ? *gInstalled : gDefaults; }
void SetFsItemServices(IFsItemServices* services) { gInstalled = services; }

P<CKpFile> CreateNewItemInFolder(CKpFile* folder, int32_t kind) {
  if (kind != 0 && kind != 1) return nullptr;
  IFsItemServices& services = GetFsItemServices();
  WideString base = services.GetResourceText(10038);
  WideString extension = kind == 0 ? WideString(u".png") : WideString();
  P<CKpFile> child;
  for (int n = 0;; ++n) {
    WideString name = base;
    if (n > 0) name += u' ' + MakeStringFromLong(n)->ToStdString();
    child = CKpFile::FromFolderAndName(folder, MakeStringFromStdString(name + extension));
    if (!CKpFile::Exists(child)) break;
  }
  if (kind == 1) {
    child->CreateFolder();
  } else if (!services.CreateNewDocument(child)) {
    return nullptr;
  }
  return child;
}
