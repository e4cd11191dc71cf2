#include "base/files/FsItemServices.h"

#include <cstdio>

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
