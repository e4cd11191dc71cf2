#include "document/root/CDbRootElem.h"

#include <new>

#include "base/CKpString.h"
#include "base/CVector.h"
#include "base/EVekErr.h"
#include "document/elements/CDbElement.h"

P<CDbRootElem> CDbRootElem::Create() {
  return P<CDbRootElem>::Adopt(ThrowIfNull(new (std::nothrow) CDbRootElem()));
}

CDbRootElem::~CDbRootElem() = default;

P<IVector> CDbRootElem::GetLayers() const { return mLayers; }

void CDbRootElem::AddLayer(CDbElement* layer, int32_t index) {
  if (!mLayers) mLayers = NewVector();
  mLayers->InsertAt(layer, index);
}

P<CKpString> CDbRootElem::GetHtmlExportPath() const { return mHtmlExportPath; }

P<CKpString> CDbRootElem::GetHtmlExportFileName() const { return mHtmlExportFileName; }

void CDbRootElem::SetHtmlExportPath(CKpString* path) { mHtmlExportPath = P<CKpString>(path); }

void CDbRootElem::SetHtmlExportFileName(CKpString* name) { mHtmlExportFileName = P<CKpString>(name); }
