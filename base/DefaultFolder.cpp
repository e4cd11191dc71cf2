#include "base/DefaultFolder.h"

#include "libs/qvutility/FileSpec.h"
#include "platform/MacDefaultFolder.h"
#include "base/files/MacFileRecords.h"

void SetDefaultFolderFromSpec(DefaultFolderRecord& save, const qv::FileSpec& spec) {
  qv::FileSpec folder = spec;
  if (CheckFolderExists(folder) != 0 && GetParentFileSpec(spec, folder) != 0) return;
  FSRef ref;
  if (MakeFSRefFromFileSpec(folder, ref) != noErr) return;
  PushDefaultFolder(&ref, &save);
}
