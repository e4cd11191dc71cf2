#pragma once
// What writing and saving documents asks of the subsystems around the document manager: the
// application's main-thread dispatcher and the export driver. (Questions go through the alert
// presenter, AlertPresenter.h.)
//
// The application installs one implementation that forwards to those owners. Until it does (and
// in a run without them, such as a test or a batch tool) the defaults below answer as a session
// without any of them would: there is no event loop to hand work to, so work meant for the main
// thread runs at once when the caller is the main thread and is refused on any other thread
// (nothing but the main thread touches a document or its observers); there is no export driver.

#include <cstdint>
#include <functional>

class CDbDatabase;
class CKpFile;
class CKpObject;

class IDocWriteServices {
 public:
  virtual ~IDocWriteServices() = default;

  // Runs the work on the main thread and waits until it is done; its failure passes to the
  // caller. EInternalError by default off the main thread.
  virtual void RunOnMainThread(const std::function<void()>& work);
  // The export driver: writes the database's export files into the file, with the options and
  // flags handed through. EInternalError by default.
  virtual void ExportDocumentFiles(CDbDatabase* database, CKpFile* file, CKpObject* options,
                                   int32_t flags);
};

// The installed services, or the defaults.
IDocWriteServices& GetDocWriteServices();
// Not owned: the implementation outlives its installation. Null puts the defaults back.
void SetDocWriteServices(IDocWriteServices* services);
