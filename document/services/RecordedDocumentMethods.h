#pragma once
// The script document object's recorded methods that panels and the canvas call, so that each
// action becomes one history step. Step groups (several recorded calls under one undo name) and
// exitPaintMode are reached through the navigation services (DocumentNavigation.h), with the other
// calls those share. The script document installs its implementation; until it does (tests, batch
// runs) the defaults record nothing and change nothing. Each call names the page database it acts
// on.

#include <cstdint>

#include "base/CKpObject.h"

class CDbDatabase;
class CKpPointHolder;
class CKpString;

class IRecordedDocumentMethods {
 public:
  virtual ~IRecordedDocumentMethods() = default;

  // Button labels.
  virtual void ReplaceButtonTextStrings(CDbDatabase* /*database*/, CKpString* /*newString*/, bool /*uniformAttrs*/) {}

  // Layers.
  virtual void SetAllLayersDisclosure(CDbDatabase* /*database*/, bool /*disclosed*/) {}
  virtual void SetLayerDisclosure(CDbDatabase* /*database*/, int32_t /*layer*/, bool /*disclosed*/) {}
  virtual void SetLayerVisible(CDbDatabase* /*database*/, int32_t /*layer*/, int32_t /*state*/, bool /*visible*/,
                               bool /*allLayers*/) {}
  virtual void SetLayerLocked(CDbDatabase* /*database*/, int32_t /*layer*/, int32_t /*state*/, bool /*locked*/,
                              bool /*allLayers*/) {}
  virtual void SetCurrentLayerNum(CDbDatabase* /*database*/, int32_t /*flatIndex*/) {}
  virtual void SelectAllOnLayer(CDbDatabase* /*database*/, int32_t /*layer*/, bool /*rememberSelection*/,
                                bool /*toggleSelection*/) {}
  // multiHotspotDisposition "none" and element index -1 are the only values the panel passes.
  virtual void MoveSelectionToLayer(CDbDatabase* /*database*/, int32_t /*layer*/, bool /*makeCopy*/) {}

  // Elements.
  virtual void SetElementVisible(CDbDatabase* /*database*/, int32_t /*frame*/, int32_t /*layer*/,
                                 int32_t /*objectIndex*/, bool /*visible*/) {}
  virtual void SetElementLocked(CDbDatabase* /*database*/, int32_t /*frame*/, int32_t /*layer*/,
                                int32_t /*objectIndex*/, bool /*locked*/, bool /*allLayers*/, bool /*lockLayers*/) {}
  virtual void LinkElementMask(CDbDatabase* /*database*/, bool /*link*/) {}
  virtual void EnableElementMask(CDbDatabase* /*database*/, bool /*enable*/) {}

  // The pixel selection of the image being edited: the selected pixels (duplicated first with
  // cloneFirst) or only the selection outline (NudgePixelSelectionOutline, PixelSelectionNudge.h)
  // move by the delta.
  virtual void MoveSelectionBy(CDbDatabase* /*database*/, CKpPointHolder* /*delta*/, bool /*cloneFirst*/,
                               bool /*doSubSel*/) {}
  virtual void MoveSelectionMaskBy(CDbDatabase* /*database*/, CKpPointHolder* /*delta*/) {}
};

IRecordedDocumentMethods& GetRecordedDocumentMethods();
// Not owned. Null puts the defaults back.
void SetRecordedDocumentMethods(IRecordedDocumentMethods* methods);
