#include "document/services/BehaviourValueLists.h"

#include <algorithm>
#include <functional>
#include <set>

#include "base/CVector.h"
#include "document/database/CDbDatabase.h"
#include "document/elements/CDbLayer.h"
#include "document/root/CDbRootElem.h"
#include "document/services/DocumentNavigation.h"
#include "document/services/SymbolEditingServices.h"

namespace {

IBehaviourSources gDefaults;
IBehaviourSources* gInstalled = nullptr;

// The value a behaviour gives, or null when it is not of the kind gathered.
using ValueOf = std::function<P<CKpString>(CKpObject*)>;

// The result with the texts it holds, so that each value is checked against it at once.
struct Values {
  P<IVector> list = NewVector();
  std::set<WideString> seen;
};

void AddValues(Values& result, IVector* behaviours, const ValueOf& valueOf) {
  if (!behaviours) return;
  for (int32_t i = 0, n = behaviours->Count(); i < n; ++i) {
    P<CKpObject> behaviour = behaviours->At(i);
    P<CKpString> value = behaviour ? valueOf(behaviour.get()) : nullptr;
    if (value && result.seen.insert(value->ToStdString()).second) result.list->Append(value.get());
  }
}

void AppendAll(IVector* to, IVector* from) {
  if (!from) return;
  for (int32_t i = 0, n = from->Count(); i < n; ++i) to->Append(from->At(i).get());
}

P<IVector> Collect(CDbDatabase* database, const ValueOf& valueOf) {
  Values result;
  if (!database) return result.list;
  IBehaviourSources& sources = GetBehaviourSources();
  ISymbolEditingServices& symbols = GetSymbolEditingServices();
  const bool editsButton = symbols.EditsButtonSymbol(database);

  P<IVector> webObjects = NewVector();
  if (!editsButton) AppendAll(webObjects.get(), sources.GetWebObjects(database).get());
  if (database->IsSymbolDatabase()) {
    // The document the symbol is edited from.
    P<CDbDatabase> outer = GetNavigationServices().GetDocumentDatabase(database);
    if (outer && outer.get() != database) AppendAll(webObjects.get(), sources.GetWebObjects(outer.get()).get());
  }
  if (editsButton) {
    AddValues(result, sources.GetButtonBehaviours(database).get(), valueOf);
    AddValues(result, sources.GetSymbolBehaviours(database).get(), valueOf);
  }
  for (int32_t i = 0, n = webObjects->Count(); i < n; ++i) {
    P<CKpObject> item = webObjects->At(i);
    if (auto* element = dynamic_cast<CDbElement*>(item.get()))
      AddValues(result, sources.GetBehaviours(element).get(), valueOf);
  }
  return result.list;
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
