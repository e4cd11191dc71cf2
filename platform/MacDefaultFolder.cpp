#include "platform/MacDefaultFolder.h"

OSErr PushDefaultFolder(const FSRef* folder, DefaultFolderRecord* save) {
  if (folder == nullptr || save == nullptr) return paramErr;
  FSCatalogInfo info;
  OSErr err = FSGetCatalogInfo(folder, kFSCatInfoNodeFlags | kFSCatInfoVolume | kFSCatInfoNodeID, &info, nullptr,
                               nullptr, nullptr);
  if (err != noErr) return err;
  if ((info.nodeFlags & kFSNodeIsDirectoryMask) == 0) return dirNFErr;
  DefaultFolderRecord previous;
  if ((err = HGetVol(nullptr, &previous.volume, &previous.folderID)) != noErr) return err;
  if ((err = HSetVol(nullptr, info.volume, static_cast<SInt32>(info.nodeID))) != noErr) return err;
  *save = previous;
  return noErr;
}

OSErr PopDefaultFolder(const DefaultFolderRecord* save) {
  if (save == nullptr) return paramErr;
  return HSetVol(nullptr, save->volume, save->folderID);
}
