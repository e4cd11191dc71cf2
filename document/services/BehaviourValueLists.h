#pragma once
// The values already used by the document's play-sound and status-message behaviours, offered in
// the pop-ups of the behaviour dialogs: each value once, in the order first met.
//
// Sources, in order: the database's web objects over all states (not for a database editing a
// button symbol), the web objects of the document that holds a symbol being edited, the edited
// button's behaviour lists (those its symbol builds for the button, then those it keeps), and then
// each gathered web object's own behaviours.

#include "base/CKpObject.h"
#include "base/CKpString.h"

class CDbDatabase;
class CDbElement;
class IVector;

// The two behaviours whose values are gathered; the web-object behaviours implement them.
class IPlaySoundBehaviour : public virtual CKpObject {
 public:
  // The reference of the sound file; null when none.
  virtual P<CKpString> GetSoundFile() = 0;
};
class IStatusMessageBehaviour : public virtual CKpObject {
 public:
  // The message text; null when none.
  virtual P<CKpString> GetMessage() = 0;
};

// What the gatherers need of the web objects and the symbol being edited. The web-object model
// installs its own; the defaults find the web objects as the elements of the root's web layers in
// every state, know no behaviours of any web object, and no button behaviours.
class IBehaviourSources {
 public:
  virtual ~IBehaviourSources() = default;
  // The web objects of the database's root over all states.
  virtual P<IVector> GetWebObjects(CDbDatabase* database);
  // The behaviour list of a web object, or null.
  virtual P<IVector> GetBehaviours(CDbElement* /*webObject*/) { return nullptr; }
  // The behaviour lists of the button symbol a database edits: the list the symbol builds for the
  // button, then the list it keeps (either may be null).
  virtual P<IVector> GetButtonBehaviours(CDbDatabase* /*database*/) { return nullptr; }
  virtual P<IVector> GetSymbolBehaviours(CDbDatabase* /*database*/) { return nullptr; }
};

IBehaviourSources& GetBehaviourSources();
// Not owned. Null puts the defaults back.
void SetBehaviourSources(IBehaviourSources* sources);

// New vectors of strings; empty for a null database.
P<IVector> CollectPlaySoundFiles(CDbDatabase* database);
P<IVector> CollectStatusMessages(CDbDatabase* database);
