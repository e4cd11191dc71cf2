#include "document/database/CDbExportOptionsHolder.h"

#include <new>

#include "base/CKpString.h"
#include "base/EVekErr.h"

CDbExportOptionsHolder::~CDbExportOptionsHolder() = default;

void CDbExportOptionsHolder::TakePaletteMarks(const CExportOptions& options) {
  for (size_t i = 0; i < options.colorRecords.size(); ++i) {
    mOptions.options.colorRecords[i].selected = options.colorRecords[i].selected;
    mOptions.options.colorRecords[i].locked = options.colorRecords[i].locked;
  }
}

P<CDbExportOptionsHolder> NewDbExportOptionsHolder(const CDbExportSetOptions& options,
                                                   const std::vector<CDbFrameRecord>* frames) {
  auto* made = new (std::nothrow) CDbExportOptionsHolder();
  if (!made) ThrowOutOfMemory();
  P<CDbExportOptionsHolder> holder = P<CDbExportOptionsHolder>::Adopt(made);
  holder->mOptions = options;
  holder->mOptions.frames.clear();
  if (frames) holder->mOptions.frames = *frames;
  return holder;
}
