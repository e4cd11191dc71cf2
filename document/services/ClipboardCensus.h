#pragma once
// What the paste commands learn of the clipboard before they paste: the clipboard's content read
// as a document database, and how many web objects, images and other elements its first state
// holds on its layers.

#include <cstdint>

#include "base/CKpObject.h"

class CDbDatabase;

// The clipboard as the paste commands read it.
class IClipboardContent : public virtual CKpObject {
 public:
  // The content as a database for the target document, or null when it holds none.
  virtual P<CDbDatabase> ReadDatabase(CDbDatabase* target, int32_t flags) = 0;
};

// Widget scripts must not run while the clipboard is read. The widget manager installs its
// suspension count; the default keeps a count of its own, so nesting is still balanced.
class IWidgetSuspension {
 public:
  virtual ~IWidgetSuspension() = default;
  virtual void Suspend();
  // Never takes the count below 0.
  virtual void Resume();
  virtual int32_t GetSuspensionCount();

 private:
  int32_t count = 0;
};

IWidgetSuspension& GetWidgetSuspension();
// Not owned. Null puts the default back.
void SetWidgetSuspension(IWidgetSuspension* suspension);

// Counts of a clipboard database's first state. Web objects are the slices and hotspots (as the
// element services tell them, ElementServices.h); images are bitmap elements; the rest are others.
// Sub-layers are walked, and are not counted themselves.
struct ClipboardCensus {
  int32_t webObjects = 0;
  int32_t images = 0;
  int32_t others = 0;
  int32_t total = 0;
};

// Reads the clipboard's database for the target (null when the clipboard is null or empty, and
// then every count is 0) and stores the counts in the out arguments that are given. Widget
// scripts are suspended for the whole call, errors included.
P<CDbDatabase> ReadClipboardDatabase(IClipboardContent* clipboard, CDbDatabase* target, int32_t* webObjects,
                                     int32_t* images, int32_t* others, int32_t* total);

// The census of a database's first state (all zero for null).
ClipboardCensus CountClipboardContent(CDbDatabase* database);
