#pragma once
// Command panels: movie files (".swf", exactly that case) in the panels folders of the
// application and of the user, each registered with the panel manager for its command id and
// made into a panel object that the UI framework docks.
//
// The walk never follows links: a link to a file stands for the file, a link to a folder is a
// leaf that is passed over, and no folder is entered twice, so a link loop ends the walk.

#include <cstdint>

#include "base/CKpObject.h"

class CKpFile;
class IVector;

// A panel found on disk: its command id and its movie file. The embedded player's panel derives
// from it and loads the movie when reinitialised.
class CSwfPanel : public virtual CKpObject {
 public:
  CSwfPanel(int32_t commandId, CKpFile* file);
  ~CSwfPanel() override;
  int32_t GetCommandId() const { return commandId; }
  P<CKpFile> GetFile() const;
  // Reloads the panel's movie; the record alone has nothing to load.
  virtual void Reinitialize(int32_t /*flags*/) {}

 private:
  int32_t commandId;
  P<CKpFile> file;
};

// Makes the panel object of a panel file. The player host installs its own; the default makes the
// plain record above. Not owned; null puts the default back.
class ICommandPanelFactory {
 public:
  virtual ~ICommandPanelFactory() = default;
  virtual P<CSwfPanel> NewPanel(int32_t commandId, CKpFile* file);
};
void SetCommandPanelFactory(ICommandPanelFactory* factory);

// Appends a reinitialised panel for every panel file in the folder and, depth first in listing
// order, its subfolders. Errors of the listing, the panel manager and the panels pass on; panels
// appended before one stay in the vector.
void CollectCommandPanels(CKpFile* folder, IVector* panels);

// The panels of the application's panels folder, then the user's (the panel manager's folders);
// a folder that is missing adds nothing.
P<IVector> GetCommandPanels();
