#include "document/services/BehaviourValueLists.h"

#include <algorithm>
#include <functional>
#include <set>

#include "base/CVector.h"
#include "document/database/CDbDatabase.h"
#include "document/elements/CDbLayer.h"
#include "document/root/CDbRootElem.h"
#include "document/services/DocumentNavigation.h"
#include "document/services/StateInfoServices.h"

namespace {

IBehaviourSources gDefaults;
IBehaviourSources* gInstalled = nullptr;

// The value a behaviour gives, or null when it is not of the kind gathered.
using ValueOf = std::function<P<CKpString>(CKpObject*)>;

bool ContainsText(IVector* values, const CKpString* value) {
  for (int32_t i = 0, n = values->Count(); i < n; ++i) {
    P<CKpObject> item = values->At(i);
    auto* text = dynamic_cast<CKpString*>(item.get());
    if (text && text->Equals(value)) return true;
  }
  return false;
}

void AddValues(IVector* result, IVector* behaviours, const ValueOf& valueOf) {
  if (!behaviours) return;
  for (int32_t i = 0, n = behaviours->Count(); i < n; ++i) {
    P<CKpObject> behaviour = behaviours->At(i);
    P<CKpString> value = behaviour ? valueOf(behaviour.get()) : nullptr;
    if (value && !ContainsText(result, value.get())) result->Append(value.get());
  }
}

void AppendAll(IVector* to, IVector* from) {
  if (!from) return;
  for (int32_t i = 0, n = from->Count(); i < n; ++i) to->Append(from->At(i).get());
}

P<IVector> Collect(CDbDatabase* database, const ValueOf& valueOf) {
  P<IVector> result = NewVector();
  if (!database) return result;
  IBehaviourSources& sources = GetBehaviourSources();
  const bool editsButton = GetStateInfoServices().EditsButtonSymbol(database);

  P<IVector> webObjects = NewVector();
  if (!editsButton) AppendAll(webObjects.get(), sources.GetWebObjects(database).get());
  if (database->IsSymbolDatabase()) {
    // The document the symbol is edited from.
    P<CDbDatabase> outer = GetNavigationServices().GetDocumentDatabase(database);
    if (outer && outer.get() != database) AppendAll(webObjects.get(), sources.GetWebObjects(outer.get()).get());
  }
  if (editsButton) {
    AddValues(result.get(), sources.GetButtonBehaviours(database).get(), valueOf);
    AddValues(result.get(), sources.GetSymbolBehaviours(database).get(), valueOf);
  }
  for (int32_t i = 0, n = webObjects->Count(); i < n; ++i) {
    P<CKpObject> item = webObjects->At(i);
    if (auto* element = dynamic_cast<CDbElement*>(item.get()))
      AddValues(result.get(), sources.GetBehaviours(element).get(), valueOf);
  }
  return result;
}

}  // namespace

P<IVector> IBehaviourSources::GetWebObjects(CDbDatabase* database) {
  P<IVector> objects = NewVector();
  P<CDbRootElem> root = database ? database->GetRootElem() : nullptr;
  P<IVector> layers = root ? root->GetLayers() : nullptr;
  if (!layers) return objects;
  std::set<const CKpObject*> seen;
  for (int32_t i = 0, n = layers->Count(); i < n; ++i) {
    P<CKpObject> item = layers->At(i);
    auto* layer = dynamic_cast<CDbLayer*>(item.get());
    if (!layer || layer->GetLayerType() != kWebLayer) continue;
    for (int32_t state = 0, states = std::max(layer->GetStateCount(), 1); state < states; ++state) {
      P<CDbCel> cel = layer->GetCelIfAny(state);
      if (!cel || !seen.insert(cel.get()).second) continue;  // a shared cel counts once
      P<IVector> children = cel->GetChildren();
      for (int32_t c = 0, count = children ? children->Count() : 0; c < count; ++c) {
        P<CKpObject> child = children->At(c);
        if (dynamic_cast<CDbElement*>(child.get()) && seen.insert(child.get()).second) objects->Append(child.get());
      }
    }
  }
  return objects;
}

IBehaviourSources& GetBehaviourSources() { return gInstalled ? *gInstalled : gDefaults; }
void SetBehaviourSources(IBehaviourSources* sources) { gInstalled = sources; }

P<IVector> CollectPlaySoundFiles(CDbDatabase* database) {
  return Collect(database, [](CKpObject* behaviour) -> P<CKpString> {
    auto* sound = dynamic_cast<IPlaySoundBehaviour*>(behaviour);
    return sound ? sound->GetSoundFile() : nullptr;
  });
}

P<IVector> CollectStatusMessages(CDbDatabase* database) {
  return Collect(database, [](CKpObject* behaviour) -> P<CKpString> {
    auto* message = dynamic_cast<IStatusMessageBehaviour*>(behaviour);
    return message ? message->GetMessage() : nullptr;
  });
}
