#pragma once
// The script command manager: the process-wide record of the application's command scripts.
// Built so far: the two switches by which a running script lets dialogs and error alerts show
// (the application script object's `uiOK` and `errorReportingOK`). The command lists, their
// folders, the observable of kind 32 and the running of command files come with the rest of
// the script host.

#include <atomic>

class CJsfMgr {
 public:
  // The one record, made on first use.
  static CJsfMgr& Get();

  // `wanted`, when no script run is in progress or the matching switch is set; else false.
  bool AllowUI(bool wanted) const;
  bool AllowErrorReporting(bool wanted) const;

  bool GetUIOK() const { return uiOK.load(); }
  void SetUIOK(bool ok) { uiOK.store(ok); }
  bool GetErrorReportingOK() const { return errorReportingOK.load(); }
  void SetErrorReportingOK(bool ok) { errorReportingOK.store(ok); }

 private:
  CJsfMgr() = default;

  // Set by scripts on the main thread; read also by error reports from worker threads.
  std::atomic<bool> uiOK{false};
  std::atomic<bool> errorReportingOK{true};
};
