#include "base/script/CJsfMgr.h"

#include "base/script/JsRunDepth.h"

CJsfMgr& CJsfMgr::Get() {
  static CJsfMgr manager;
  return manager;
}

bool CJsfMgr::AllowUI(bool wanted) const {
  return (gJsRunDepth.load() <= 0 || uiOK.load()) ? wanted : false;
}

bool CJsfMgr::AllowErrorReporting(bool wanted) const {
  return (gJsRunDepth.load() <= 0 || errorReportingOK.load()) ? wanted : false;
}
