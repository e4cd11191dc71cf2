#pragma once
// What a database asks of the application's managers that live above the document model: the
// observables of the tool manager and of the look manager, to which a database listens while it
// is active (the application notifier is reached directly).
//
// The application installs one implementation that answers with those managers. Until it does
// (and in a run without them, such as a test or a batch tool) there are no such managers: both
// answers are null and a database listens to the application notifier alone. Main thread only.

#include "base/CKpObject.h"

class IMultiObservable;

class IDatabaseServices {
 public:
  virtual ~IDatabaseServices() = default;

  // The tool manager's observable (kind 6: the active tool changed), or null.
  virtual P<IMultiObservable> GetToolManagerObservable();
  // The look manager's observable (kinds 17 and 37, 18 and 19: the look tables changed), or null.
  virtual P<IMultiObservable> GetLookManagerObservable();
};

// The installed services, or the defaults.
IDatabaseServices& GetDatabaseServices();
// Not owned: the implementation outlives its installation. Null puts the defaults back.
void SetDatabaseServices(IDatabaseServices* services);
