#include "document/database/DatabaseServices.h"

#include <climits>
#include <string>

#include "base/CKpString.h"
#include "base/CObservableThing.h"
#include "base/EVekErr.h"
#include "document/database/CDbDatabase.h"
#include "document/pixels/CPreviewDisplay.h"
#include "document/services/CExportOptions.h"
#include "platform/Files.h"

namespace {

IDatabaseServices gDefaults;
IDatabaseServices* gInstalled = nullptr;

}  // namespace

P<IMultiObservable> IDatabaseServices::GetToolManagerObservable() { return nullptr; }

P<IMultiObservable> IDatabaseServices::GetLookManagerObservable() { return nullptr; }

bool IDatabaseServices::IsWidgetManagerIdle() { return true; }

void IDatabaseServices::NotifyWebObjectsVisibility(CDbDatabase*, bool) {}

std::vector<double> IDatabaseServices::GetSliceEdgeGuides(CDbDatabase*, int32_t) { return {}; }

P<CKpString> IDatabaseServices::GetDocumentName(CDbDatabase* database) {
  P<CKpString> path = database ? database->GetFileName() : nullptr;
  if (!path) return nullptr;
  const std::string text = path->ToNarrowStdString();
  const size_t slash = text.rfind('/');
  return MakeStringFromUtf8(text.substr(slash == std::string::npos ? 0 : slash + 1).c_str());
}

std::string IDatabaseServices::GetUserConfigFolder() {
  FSRef folder;
  if (FSFindFolder(kUserDomain, kPreferencesFolderType, kCreateFolder, &folder) != noErr) return {};
  UInt8 path[PATH_MAX];
  if (FSRefMakePath(&folder, path, sizeof path) != noErr) return {};
  return reinterpret_cast<const char*>(path);
}

std::string IDatabaseServices::GetExportExtension(const CExportOptions& options) {
  switch (options.formatKind) {
    case kExportJPEG:
      return ".jpg";
    case kExportPNG:
      return ".png";
    default:
      return ".gif";
  }
}

void IDatabaseServices::UpdatePreviewDisplay(CPreviewDisplay* display, CDbDatabase*, CDbElement*,
                                             CDbExportOptionsHolder*) {
  if (display) display->SetOutOfDate(true);
}

void IDatabaseServices::WritePageForMail(CDbDatabase*, int32_t, const CExportSettings&,
                                         const CDbExportSetOptions*, const std::string&) {
  throw EVekErr(kENotImplemented);
}

IDatabaseServices& GetDatabaseServices() { return gInstalled ? *gInstalled : gDefaults; }

void SetDatabaseServices(IDatabaseServices* services) { gInstalled = services; }
