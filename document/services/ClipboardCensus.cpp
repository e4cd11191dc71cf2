#include "document/services/ClipboardCensus.h"

#include <algorithm>

#include "base/IVector.h"
#include "document/database/CDbDatabase.h"
#include "document/elements/CDbLayer.h"
#include "document/elements/ElementServices.h"
#include "document/images/CDbImage.h"
#include "document/root/CDbRootElem.h"

namespace {

IWidgetSuspension gDefaultSuspension;
IWidgetSuspension* gSuspension = nullptr;

// Deep enough for any document; a deeper nesting is a damaged clipboard and is not walked on.
constexpr int32_t kMaxLayerDepth = 64;

class StWidgetSuspension {
 public:
  StWidgetSuspension() { GetWidgetSuspension().Suspend(); }
  ~StWidgetSuspension() { GetWidgetSuspension().Resume(); }
  StWidgetSuspension(const StWidgetSuspension&) = delete;
  StWidgetSuspension& operator=(const StWidgetSuspension&) = delete;
};

void CountLayer(CDbLayer* layer, ClipboardCensus& census, int32_t depth) {
  if (depth > kMaxLayerDepth) return;
  P<CDbCel> cel = layer->GetCelIfAny(0);
  if (!cel) return;
  P<IVector> children = cel->GetChildren();
  if (!children) return;
  IElementServices& elements = GetElementServices();
  for (int32_t i = 0, n = children->Count(); i < n; ++i) {
    P<CKpObject> child = children->At(i);
    if (auto* sublayer = dynamic_cast<CDbLayer*>(child.get())) {
      CountLayer(sublayer, census, depth + 1);
      continue;
    }
    auto* element = dynamic_cast<CDbElement*>(child.get());
    if (!element) continue;
    ++census.total;
    if (elements.IsSlice(element) || elements.IsHotspot(element)) ++census.webObjects;
    else if (dynamic_cast<CDbImage*>(element)) ++census.images;
    else ++census.others;
  }
}

}  // namespace

void IWidgetSuspension::Suspend() { ++count; }
void IWidgetSuspension::Resume() { count = std::max(count - 1, 0); }
int32_t IWidgetSuspension::GetSuspensionCount() { return count; }

IWidgetSuspension& GetWidgetSuspension() { return gSuspension ? *gSuspension : gDefaultSuspension; }
void SetWidgetSuspension(IWidgetSuspension* suspension) { gSuspension = suspension; }

ClipboardCensus CountClipboardContent(CDbDatabase* database) {
  ClipboardCensus census;
  if (!database) return census;
  P<CDbRootElem> root = database->GetRootElem();
  P<IVector> layers = root ? root->GetLayers() : nullptr;
  if (!layers) return census;
  for (int32_t i = 0, n = layers->Count(); i < n; ++i) {
    P<CKpObject> item = layers->At(i);
    if (auto* layer = dynamic_cast<CDbLayer*>(item.get())) CountLayer(layer, census, 0);
  }
  return census;
}

P<CDbDatabase> ReadClipboardDatabase(IClipboardContent* clipboard, CDbDatabase* target, int32_t* webObjects,
                                     int32_t* images, int32_t* others, int32_t* total) {
  StWidgetSuspension suspended;
  P<CDbDatabase> database = clipboard ? clipboard->ReadDatabase(target, 0) : nullptr;
  const ClipboardCensus census = CountClipboardContent(database.get());
  if (webObjects) *webObjects = census.webObjects;
  if (images) *images = census.images;
  if (others) *others = census.others;
  if (total) *total = census.total;
  return database;
}
