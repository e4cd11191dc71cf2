// The root's walks: element visitors and the queries built on them, layer and cel enumerations,
// pick records of cels, selection collection and the element enumerations of find and replace.

#include <algorithm>
#include <string>
#include <unordered_set>

#include "base/CKpDict.h"
#include "base/CKpString.h"
#include "base/CVector.h"
#include "base/EVekErr.h"
#include "base/IEnumeration.h"
#include "base/IVector.h"
#include "document/elements/CDbCel.h"
#include "document/elements/CDbGroup.h"
#include "document/elements/CDbLayer.h"
#include "document/elements/IDbButtonContainer.h"
#include "document/elements/IDbSymbolKind.h"
#include "document/looks/IDbLook.h"
#include "document/images/CDbImage.h"
#include "document/root/CCelEnumeration.h"
#include "document/root/CDbRootElem.h"
#include "document/root/CLayerEnumeration.h"
#include "document/root/CPickInfo.h"
#include "document/root/CUniqueName.h"
#include "document/root/IDbSymbolDefinition.h"
#include "document/services/DocumentPreferences.h"

namespace {

// Runs the visitor over the element and everything inside it; the result is ignored.
void ForEachDescendant(CDbElement* element, ElementMapFunction visitor, bool& go, void* context) {
  if (element && go) element->MapTree(visitor, &go, context);
}

// The cels of the vector's layers for one state, filtered, each handed to the visitor's walk.
void VisitStateCels(IVector* layers, int32_t typeMask, int32_t state, bool visibleOnly,
                    bool skipLocked, ElementMapFunction visitor, void* context, bool framedOnly,
                    bool& go) {
  if (!layers) return;
  for (int32_t i = 0; i < layers->Count() && go; ++i) {
    auto* layer = dynamic_cast<CDbLayer*>(layers->At(i).get());
    if (!layer) continue;
    if (visibleOnly && !layer->IsVisibleInState(state)) continue;
    if (!LayerTypeMatches(*layer, typeMask)) continue;
    if (framedOnly && !IsFramedLayer(*layer)) continue;
    P<CDbCel> cel = layer->GetCelIfAny(state);
    if (!cel || (skipLocked && cel->IsLocked())) continue;
    ForEachDescendant(cel.get(), visitor, go, context);
  }
}

P<CPickInfo> CelPick(CDbCel* cel, CDbLayer* layer, int32_t state, CDbRootElem* root) {
  return CPickInfo::Create(cel, layer, static_cast<int16_t>(state), root);
}

// Appends items to a vector, each once; the walks meet an element once per state, so the test
// for "already there" must not walk the vector.
class UniqueAppender {
 public:
  explicit UniqueAppender(IVector* into) : into(into) {
    for (int32_t i = 0; i < into->Count(); ++i) seen.insert(into->At(i).get());
  }
  void Add(CKpObject* item) {
    if (item && seen.insert(item).second) into->Append(item);
  }

 private:
  IVector* into;
  std::unordered_set<const CKpObject*> seen;
};

bool IsCel(const CDbElement* element) { return dynamic_cast<const CDbCel*>(element) != nullptr; }

// --- Visitors ---------------------------------------------------------------------------------

struct NameSearch {
  const CKpString* name;
  UniqueAppender found;
};

P<CDbElement> NameVisitor(P<CDbElement> element, bool*, void* context) {
  auto* search = static_cast<NameSearch*>(context);
  if (!IsCel(element.get()) && element->GetName().get() == search->name)
    search->found.Add(element.get());
  return element;
}

P<CDbElement> ImageVisitor(P<CDbElement> element, bool* go, void* context) {
  if (dynamic_cast<CDbImage*>(element.get())) {
    *static_cast<bool*>(context) = true;
    *go = false;
  }
  return element;
}

P<CDbElement> GroupCacheVisitor(P<CDbElement> element, bool*, void*) {
  if (dynamic_cast<CDbGroup*>(element.get())) element->InvalidateCache(3);
  return element;
}

P<CDbElement> GroupVisitor(P<CDbElement> element, bool*, void* context) {
  if (dynamic_cast<CDbGroup*>(element.get())) static_cast<IVector*>(context)->Append(element.get());
  return element;
}

P<CDbElement> ThumbnailVisitor(P<CDbElement> element, bool*, void*) {
  element->NotifyThumbnails();
  return element;
}

P<CDbElement> ButtonStateVisitor(P<CDbElement> element, bool*, void* context) {
  if (auto* button = dynamic_cast<IDbButtonContainer*>(element.get())) {
    int32_t& greatest = *static_cast<int32_t*>(context);
    greatest = std::max(greatest, button->GetStateCount());
  }
  return element;
}

struct PlainImageCount {
  int32_t elements = 0;
  int32_t images = 0;
  int32_t limit = 0;
  bool strict = false;
  bool lastWasImage = false;
  bool hasEffects = false;
  bool blendDiffers = false;
  bool opacityDiffers = false;
  int32_t blendMode = 0;
  int32_t opacity = 255;
};

P<CDbElement> PlainImageVisitor(P<CDbElement> element, bool* go, void* context) {
  auto* count = static_cast<PlainImageCount*>(context);
  if (IsCel(element.get())) return element;
  ++count->elements;
  if (count->elements > (count->strict ? count->limit : 1)) *go = false;
  if (dynamic_cast<CDbImage*>(element.get())) {
    count->lastWasImage = true;
    if (element->GetEffects()) count->hasEffects = true;
    if (element->GetBlendMode() != count->blendMode) count->blendDiffers = true;
    if (element->GetOpacity() != count->opacity) count->opacityDiffers = true;
    ++count->images;
    if (count->strict && count->images > count->limit) *go = false;
  } else {
    count->lastWasImage = false;
    *go = false;
  }
  return element;
}

struct ContainsSearch {
  const CDbElement* target;
  bool found = false;
};

P<CDbElement> ContainsElementVisitor(P<CDbElement> element, bool*, void* context) {
  auto* search = static_cast<ContainsSearch*>(context);
  if (element.get() == search->target) search->found = true;
  return element;
}

// The kinds an instance search wants, indexed by symbol type (graphic, button, animation).
struct WantedKinds {
  bool wanted[3];
  bool Wants(int32_t type) const { return type >= 0 && type < 3 && wanted[type]; }
};

struct InstanceSearch {
  const CUniqueName* name;
  UniqueAppender found;
};

P<CDbElement> NamedInstanceVisitor(P<CDbElement> element, bool*, void* context) {
  auto* search = static_cast<InstanceSearch*>(context);
  auto* instance = dynamic_cast<IDbSymbolKind*>(element.get());
  if (instance && instance->GetMasterName().get() == search->name)
    search->found.Add(element.get());
  return element;
}

struct KindCollection {
  WantedKinds kinds;
  UniqueAppender found;
};

P<CDbElement> KindCollector(P<CDbElement> element, bool*, void* context) {
  auto* collection = static_cast<KindCollection*>(context);
  auto* instance = dynamic_cast<IDbSymbolKind*>(element.get());
  if (instance && collection->kinds.Wants(instance->GetSymbolType()))
    collection->found.Add(element.get());
  return element;
}

// The roots whose content a kind search is walking now: symbols read from a file may hold each
// other, and a symbol already being searched adds nothing new.
std::vector<const CDbRootElem*>& RootsBeingSearched() {
  static std::vector<const CDbRootElem*> roots;
  return roots;
}

struct KindSearch {
  CDbRootElem* root;
  WantedKinds kinds;
  bool found;
};

P<CDbElement> KindSearchVisitor(P<CDbElement> element, bool* go, void* context) {
  auto* search = static_cast<KindSearch*>(context);
  auto* instance = dynamic_cast<IDbSymbolKind*>(element.get());
  if (!instance) return element;
  const int32_t type = instance->GetSymbolType();
  if (search->kinds.Wants(type)) {
    search->found = true;
  } else if (type == kSymbolGraphic) {
    // Graphic symbols are searched through, to any depth.
    P<CDbRootElem> symbol = search->root->FindSymbolById(instance->GetMasterName().get());
    const auto& searching = RootsBeingSearched();
    const bool inProgress =
        std::find(searching.begin(), searching.end(), symbol.get()) != searching.end();
    if (symbol && !inProgress &&
        symbol->ContainsSymbolInstanceOfType(search->kinds.wanted[1], search->kinds.wanted[0],
                                             search->kinds.wanted[2]))
      search->found = true;
  }
  if (search->found) *go = false;
  return element;
}

}  // namespace

// --- Element visitors ----------------------------------------------------------------------------

void CDbRootElem::ForEachElement(ElementMapFunction visitor, void* context, bool includeSymbols) {
  bool go = true;
  for (int32_t state = 0; state < mStateCount; ++state) {
    VisitStateCels(mLayers.get(), kAllLayers, state, false, false, visitor, context, false, go);
    if (!go) return;
  }
  if (!includeSymbols || !mSymbols) return;
  P<IVector> symbols = mSymbols->Copy();
  for (int32_t i = 0; i < symbols->Count(); ++i)
    if (P<CDbRootElem> symbol = DynamicPointerCast<CDbRootElem>(symbols->At(i)))
      symbol->ForEachElement(visitor, context, false);
}

void CDbRootElem::VisitAllStates(ElementMapFunction visitor, void* context, bool visibleOnly) {
  bool go = true;
  for (int32_t state = 0; state < mStateCount && go; ++state)
    VisitStateCels(mLayers.get(), kAllLayers, state, visibleOnly, false, visitor, context,
                   state > 0, go);
}

void CDbRootElem::ForEachUnframedElement(ElementMapFunction visitor, void* data, int32_t typeMask) {
  P<IEnumeration> layers = GetLayerEnumeration(typeMask);
  bool go = true;
  while (go && layers->HasMore()) {
    P<CDbLayer> layer = DynamicPointerCast<CDbLayer>(layers->Next());
    if (IsFramedLayer(*layer)) continue;
    ForEachDescendant(layer->GetCelIfAny(0).get(), visitor, go, data);
  }
}

// --- Queries -------------------------------------------------------------------------------------

P<IVector> CDbRootElem::FindElementsByName(CKpString* name, IVector* into) {
  P<IVector> found = into ? P<IVector>(into) : NewVector();
  if (!name) return found;
  NameSearch search{name, UniqueAppender(found.get())};
  ForEachElement(&NameVisitor, &search, true);
  return found;
}

P<CDbElement> CDbRootElem::FindElementByName(CKpString* name) {
  if (!name) return nullptr;
  P<IVector> found = FindElementsByName(name, nullptr);
  return found->Count() == 1 ? DynamicPointerCast<CDbElement>(found->At(0)) : nullptr;
}

bool CDbRootElem::ContainsImage() {
  bool found = false;
  ForEachElement(&ImageVisitor, &found, false);
  return found;
}

void CDbRootElem::InvalidateGroupCaches() { ForEachElement(&GroupCacheVisitor, nullptr, false); }

P<IVector> CDbRootElem::GetGroups() {
  P<IVector> groups = NewVector();
  ForEachElement(&GroupVisitor, groups.get(), false);
  return groups;
}

P<CDbGroup> CDbRootElem::GetStateAsGroup(int32_t state) {
  int32_t first = state;
  int32_t last = state;
  if (state == -1) {
    first = 0;
    last = mStateCount - 1;
  } else if (state < 0 || state >= mStateCount) {
    return nullptr;
  }
  if (last < first) return nullptr;
  P<CDbGroup> group = NewDbGroup();
  RebuildLayerList(first);
  bool any = false;
  for (int32_t s = first; s <= last; ++s) {
    P<IEnumeration> layers = GetLayerEnumeration(kOrdinaryLayers);
    while (layers->HasMore()) {
      P<CDbLayer> layer = DynamicPointerCast<CDbLayer>(layers->Next());
      P<CDbCel> cel = layer ? layer->GetCel(s) : nullptr;
      P<IVector> children = cel ? cel->GetChildren() : nullptr;
      if (!children) continue;
      for (int32_t i = 0; i < children->Count(); ++i) {
        // The group only lists the elements: they stay where they are.
        group->InsertChild(DynamicPointerCast<CDbElement>(children->At(i)).get(), kAppendChild);
        any = true;
      }
    }
  }
  return any ? group : nullptr;
}

P<IVector> CDbRootElem::GetAllCels() {
  P<IVector> cels = NewVector();
  for (int32_t state = 0; state < mStateCount; ++state) {
    P<IEnumeration> walk = GetStateCels(kAllLayers, state, false);
    while (walk->HasMore()) cels->Append(walk->Next().get());
  }
  return cels;
}

void CDbRootElem::RefreshAllThumbnails() {
  try {
    ForEachElement(&ThumbnailVisitor, nullptr, false);
  } catch (...) {
    // Thumbnails are a convenience: a failing one must not stop the caller.
  }
}

int32_t CDbRootElem::GetRequiredStateCount() {
  int32_t greatest = mStateCount;
  try {
    ForEachElement(&ButtonStateVisitor, &greatest, false);
  } catch (...) {
    // What was counted before the failure stands.
  }
  return greatest;
}

bool CDbRootElem::IsPlainImageDocument(bool strict) {
  const bool extras = mJpegMask || !mSavedSelections.empty();
  PlainImageCount count;
  count.limit = mStateCount;
  count.strict = strict;
  P<CKpDict> runtime = GetDocumentRuntimePreferences();
  count.blendMode = ReadIntegerPreference(runtime.get(), u"NewObjectBlendMode", 0);
  const int32_t percent = ReadIntegerPreference(runtime.get(), u"NewObjectOpacity", 100);
  count.opacity = static_cast<int32_t>(percent * 255.0 / 100.0 + (percent >= 0 ? 0.5 : -0.5));
  ForEachElement(&PlainImageVisitor, &count, false);
  const bool differs = count.hasEffects || count.blendDiffers || count.opacityDiffers;
  if (strict) {
    if (extras || differs) return false;
    return count.elements >= mStateCount && count.images >= mStateCount;
  }
  if (extras || differs || count.elements != 1) return count.elements == 0;
  return count.lastWasImage;
}

P<IVector> CDbRootElem::FindSymbolInstances(const CUniqueName* name, IVector* into) {
  P<IVector> found = into ? P<IVector>(into) : NewVector();
  InstanceSearch search{name, UniqueAppender(found.get())};
  ForEachElement(&NamedInstanceVisitor, &search, true);
  return found;
}

P<IVector> CDbRootElem::FindInstancesOfSymbols(IVector* symbols) {
  P<IVector> found = NewVector();
  if (!symbols) return found;
  found->Reserve(std::max(symbols->Count(), 4));
  for (int32_t i = 0; i < symbols->Count(); ++i)
    if (auto* symbol = dynamic_cast<IDbSymbolDefinition*>(symbols->At(i).get()))
      FindSymbolInstances(symbol->GetSymbolName().get(), found.get());
  return found;
}

bool CDbRootElem::ContainsSymbolInstanceOfType(bool buttons, bool graphics, bool animations) {
  if (!buttons && !graphics && !animations) return false;
  KindSearch search{this, {graphics, buttons, animations}, false};
  auto& searching = RootsBeingSearched();
  searching.push_back(this);
  try {
    ForEachElement(&KindSearchVisitor, &search, false);
  } catch (...) {
    searching.pop_back();
    throw;
  }
  searching.pop_back();
  return search.found;
}

P<IVector> CDbRootElem::FindElements(IVector* into, bool buttons, bool graphics, bool animations,
                                     bool, bool visibleOnly) {
  P<IVector> found = into ? P<IVector>(into) : NewVector();
  P<IVector> symbols = GetSymbols();
  if (!symbols || symbols->Count() == 0 || !(buttons || graphics || animations)) return found;
  KindCollection collection{{graphics, buttons, animations}, UniqueAppender(found.get())};
  VisitAllStates(&KindCollector, &collection, visibleOnly);
  return found;
}

P<IVector> CDbRootElem::GetStateSpanningInstances(bool animations, bool ignored,
                                                  bool visibleOnly) {
  P<IVector> candidates = FindElements(nullptr, true, true, animations, ignored, visibleOnly);
  P<IVector> spanning = NewVector();
  for (int32_t i = 0; i < candidates->Count(); ++i) {
    auto* instance = dynamic_cast<IDbSymbolKind*>(candidates->At(i).get());
    if (!instance) continue;
    if (instance->GetSymbolType() == kSymbolGraphic) {
      // A graphic symbol spans states only through a button somewhere inside it.
      P<CDbRootElem> symbol = FindSymbolById(instance->GetMasterName().get());
      if (!symbol || !symbol->ContainsSymbolInstanceOfType(true, false, false)) continue;
    }
    spanning->Append(candidates->At(i).get());
  }
  return spanning;
}

void CDbRootElem::CollectElementsFrom(CDbElement* element, IVector* into, bool selectedOnly,
                                      bool& collecting, CDbElement* start, CDbElement* stop) {
  if (!element) return;
  if (element == start) collecting = true;
  if (element == stop) collecting = false;
  bool add = collecting;
  if (selectedOnly) {
    if (element->IsSelected())
      selectedOnly = false;
    else
      add = false;
  }
  if (add) into->Append(element);
  if (element->IsContainer())
    if (P<IVector> children = element->GetChildren())
      for (int32_t i = 0; i < children->Count(); ++i)
        CollectElementsFrom(DynamicPointerCast<CDbElement>(children->At(i)).get(), into,
                            selectedOnly, collecting, start, stop);
  if (P<CDbElement> mask = element->GetMask())
    CollectElementsFrom(mask.get(), into, selectedOnly, collecting, start, stop);
}

P<CDbElement> CDbRootElem::FindParentOf(CDbElement* start, const CDbElement* target) {
  if (!start) throw EBadParam();
  if (start->IsContainer()) {
    if (start->IndexOfChild(target) != -1) return P<CDbElement>(start);
    if (P<IVector> children = start->GetChildren())
      for (int32_t i = 0; i < children->Count(); ++i)
        if (P<CDbElement> child = DynamicPointerCast<CDbElement>(children->At(i)))
          if (P<CDbElement> parent = FindParentOf(child.get(), target)) return parent;
  }
  if (P<CDbElement> mask = start->GetMask()) {
    if (mask.get() == target) return P<CDbElement>(start);
    return FindParentOf(mask.get(), target);
  }
  return nullptr;
}

bool CDbRootElem::IsEmptyImage(CDbElement* element) {
  auto* image = dynamic_cast<CDbImage*>(element);
  if (!image) return false;
  const IntRect bounds = image->GetAlphaBounds(0);
  return bounds.top >= bounds.bottom || bounds.left >= bounds.right;
}

// --- Layer enumerations --------------------------------------------------------------------------

P<IEnumeration> CDbRootElem::GetTopLayerEnumeration(int32_t typeMask) {
  P<IVector> snapshot = mLayers ? mLayers->Copy() : NewVector();
  return NewTopLayerEnumeration(snapshot.get(), typeMask);
}

P<IEnumeration> CDbRootElem::GetLayerEnumeration(int32_t typeMask) {
  if (!mLayerList) RebuildLayerList(0);
  return NewLayerEnumeration(mLayerList->Copy().get(), typeMask);
}

P<IVector> CDbRootElem::GetWebLayers() {
  P<IVector> layers = NewVector();
  P<IEnumeration> web = GetLayerEnumeration(kWebLayers);
  while (web->HasMore()) layers->Append(web->Next().get());
  return layers;
}

P<CKpString> CDbRootElem::MakeUniqueLayerName(CKpString* base) {
  // Names are cut to 255 bytes, as the layer names of the file format are.
  constexpr size_t kMaxName = 255;
  char text[kMaxName + 1] = {};
  if (base) base->GetCString(text, sizeof text);
  P<IVector> layers = NewVector();
  P<IEnumeration> walk = GetLayerEnumeration(kAllLayers);
  while (walk->HasMore())
    if (P<CDbLayer> layer = DynamicPointerCast<CDbLayer>(walk->Next()))
      layers->Append(layer->GetLayerName().get());
  for (int32_t n = 0;; ++n) {
    std::string candidate = text;
    if (n > 0) {
      const std::string counter = " " + std::to_string(n);
      // The counter always fits: the base gives way to it.
      if (candidate.size() + counter.size() > kMaxName) {
        candidate.resize(kMaxName - counter.size());
        // Never leave half a multi-byte character behind.
        while (!candidate.empty() && (static_cast<unsigned char>(candidate.back()) & 0xC0) == 0x80)
          candidate.pop_back();
        if (!candidate.empty() && static_cast<unsigned char>(candidate.back()) >= 0xC0)
          candidate.pop_back();
      }
      candidate += counter;
      for (char& c : candidate)
        if (c == ' ') c = '_';
    }
    P<CKpString> name = MakeStringFromCString(candidate.c_str());
    if (!layers->Contains(name.get())) return name;
  }
}

// --- Cel walks -----------------------------------------------------------------------------------

P<IEnumeration> CDbRootElem::NewCelEnumeration(int32_t typeMask, bool visibleOnly,
                                               bool skipLocked, int32_t state, bool topFirst,
                                               bool framedOnly) {
  if (mLayerListState == -1) RebuildLayerList(mCurrentState);
  P<IVector> snapshot = IsSymbolRoot() || state != mLayerListState ? BuildLayerList(state)
                                                                   : mLayerList->Copy();
  return CCelEnumeration::Create(snapshot.get(), typeMask, visibleOnly, skipLocked, state,
                                 topFirst, framedOnly);
}

P<IEnumeration> CDbRootElem::NewTopCelEnumeration(int32_t typeMask, bool visibleOnly,
                                                  bool skipLocked, int32_t state, bool topFirst,
                                                  bool framedOnly) {
  P<IVector> snapshot = mLayers ? mLayers->Copy() : NewVector();
  return CTopCelEnumeration::Create(snapshot.get(), typeMask, visibleOnly, skipLocked, state,
                                    topFirst, framedOnly);
}

P<IEnumeration> CDbRootElem::GetStateCels(int32_t typeMask, int32_t state, bool topFirst) {
  return NewCelEnumeration(typeMask, false, false, state, topFirst, false);
}

void CDbRootElem::PickInState(const FloatRect& area, IVector* picks, bool exact, double tolerance,
                              int32_t state, int32_t option) {
  ForEachCel(NewTopCelEnumeration(kAllLayers, true, true, state, true, false),
             [&](CDbCel* cel, CDbLayer* layer) {
               P<CPickInfo> pick = CelPick(cel, layer, state, this);
               cel->Pick(area, picks, pick.get(), exact, tolerance, option, state);
               return true;
             });
}

void CDbRootElem::CollectSnapGuidesInState(const FloatRect& areaA, const FloatRect& areaB,
                                           IVector* listA, IVector* listB, int32_t value,
                                           int32_t state, bool flagA, bool flagB) {
  ForEachCel(NewTopCelEnumeration(kAllLayers, true, true, state, true, false),
             [&](CDbCel* cel, CDbLayer*) {
               cel->CollectInRects(areaA, areaB, listA, listB, value, state, flagA, flagB);
               return true;
             });
}

void CDbRootElem::CollectOutsidePicks(const FloatRect& area, IVector* picks) {
  for (int32_t state = 0; state < mStateCount; ++state)
    ForEachCel(NewCelEnumeration(kAllLayers, false, false, state, true, state > 0),
               [&](CDbCel* cel, CDbLayer* layer) {
                 P<CPickInfo> pick = CelPick(cel, layer, state, this);
                 cel->CollectChildrenOutside(area, picks, pick.get());
                 return true;
               });
}

void CDbRootElem::CollectCrossingPicks(const FloatRect& area, IVector* picks) {
  for (int32_t state = 0; state < mStateCount; ++state)
    ForEachCel(NewCelEnumeration(kAllLayers, false, false, state, true, state > 0),
               [&](CDbCel* cel, CDbLayer* layer) {
                 P<CPickInfo> pick = CelPick(cel, layer, state, this);
                 cel->CollectPartlyInside(area, picks, pick.get());
                 return true;
               });
}

void CDbRootElem::CollectHiddenInState(IVector* into, int32_t state) {
  ForEachCel(NewCelEnumeration(kAllLayers, false, false, state, false, false),
             [&](CDbCel* cel, CDbLayer*) {
               cel->CollectUndrawable(into);
               return true;
             });
}

void CDbRootElem::CollectPicksForElements(IVector* picks, IVector* elements, bool withSymbols) {
  for (int32_t state = 0; state < mStateCount; ++state)
    ForEachCel(NewCelEnumeration(kAllLayers, false, false, state, true, false),
               [&](CDbCel* cel, CDbLayer* layer) {
                 if (IsFramedLayer(*layer) || state == 0) {
                   P<CPickInfo> pick = CelPick(cel, layer, state, this);
                   cel->CollectPicks(picks, pick.get(), false, false, elements);
                 }
                 return true;
               });
  if (!withSymbols || !mSymbols) return;
  P<IVector> symbols = mSymbols->Copy();
  for (int32_t i = 0; i < symbols->Count(); ++i)
    if (P<CDbRootElem> symbol = DynamicPointerCast<CDbRootElem>(symbols->At(i)))
      symbol->CollectPicksForElements(picks, elements, true);
}

P<IVector> CDbRootElem::NewPicksForElements(IVector* elements, bool withSymbols) {
  P<IVector> picks = NewVector();
  if (elements && elements->Count() > 0) CollectPicksForElements(picks.get(), elements, withSymbols);
  return picks;
}

void CDbRootElem::CollectSelected(IVector* picks, bool options, int32_t state, bool exactState,
                                  int32_t selectionKind) {
  int32_t first = state;
  int32_t last = state;
  if (state < 0) {
    first = 0;
    last = mStateCount - 1;
  } else if (!exactState) {
    GetOnionSkinRange(state, &first, &last, true);
  }
  const int32_t mask = selectionKind == 1 || selectionKind == 2 ? kAllLayers : kOrdinaryLayers;
  for (int32_t i = first; i <= last; ++i)
    ForEachCel(NewCelEnumeration(mask, false, false, i, true, false),
               [&](CDbCel* cel, CDbLayer* layer) {
                 if (IsFramedLayer(*layer) || i == first) {
                   P<CPickInfo> pick = CelPick(cel, layer, i, this);
                   cel->CollectPicks(picks, pick.get(), options, false, nullptr);
                 }
                 return true;
               });
  if (state < 0 || exactState) return;

  P<IVector> instances = GetStateSpanningInstances(true, false, true);
  if (instances->Count() == 0) return;
  std::unordered_set<const CDbElement*> listed;
  for (int32_t p = 0; p < picks->Count(); ++p)
    if (auto* pick = dynamic_cast<CPickInfo*>(picks->At(p).get()))
      listed.insert(pick->GetElement().get());
  for (int32_t i = 0; i < instances->Count(); ++i) {
    P<CDbElement> instance = DynamicPointerCast<CDbElement>(instances->At(i));
    if (!instance || listed.count(instance.get()) || !instance->IsSelected()) continue;
    P<IVector> own = NewPicksForElements(NewVectorOf(instance.get()).get(), false);
    if (own->Count() > 0) picks->Append(own->At(0).get());
  }
}

bool CDbRootElem::HasSelectionInState(int32_t state) {
  bool found = false;
  ForEachCel(NewCelEnumeration(kOrdinaryLayers, false, false, state, true, false),
             [&](CDbCel* cel, CDbLayer* layer) {
               if (layer->GetLevel() > 0 && IsFramedLayer(*layer) && state > 0) return true;
               P<IVector> scratch = NewVector();
               P<CPickInfo> pick = CelPick(cel, layer, state, this);
               cel->CollectPicks(scratch.get(), pick.get(), true, false, nullptr);
               found = scratch->Count() > 0;
               return !found;
             });
  return found;
}

P<IVector> CDbRootElem::GetTopLevelElementPicks() {
  P<IVector> elements = NewVector();
  UniqueAppender distinct(elements.get());
  for (int32_t state = 0; state < mStateCount; ++state)
    ForEachCel(NewCelEnumeration(kAllLayers, false, false, state, false, false),
               [&](CDbCel* cel, CDbLayer*) {
                 if (P<IVector> children = cel->GetChildren())
                   for (int32_t i = 0; i < children->Count(); ++i)
                     distinct.Add(children->At(i).get());
                 return true;
               });
  return NewPicksForElements(elements.get(), false);
}

// --- Element enumerations and lookups ------------------------------------------------------------

P<IEnumeration> CDbRootElem::ElementEnumeration(bool selectedOnly, int32_t startState,
                                                bool skipLocked) {
  P<IVector> collected = NewVector();
  if (mStateCount <= 0) return collected->NewEnumeration();
  int32_t state = startState >= 0 ? startState : ~startState;
  // A start state from a script may lie outside the document: it starts at the nearest one.
  state = std::clamp(state, 0, mStateCount - 1);
  const bool allStates = selectedOnly || startState < 0;
  const int32_t n = allStates ? mStateCount : 1;
  const int32_t step = allStates ? 1 : 0;

  P<IVector> selection = NewVector();
  CollectSelected(selection.get(), false, state, false, 2);
  P<CDbElement> anchor;
  if (selection->Count() > 0)
    if (auto* pick = dynamic_cast<CPickInfo*>(selection->At(0).get())) anchor = pick->GetElement();

  const int32_t passes = anchor ? n + 1 : n;
  for (int32_t pass = 0; pass < passes; ++pass) {
    bool collecting = !anchor || pass > 0;
    CDbElement* start = anchor && pass == 0 ? anchor.get() : nullptr;
    CDbElement* stop = anchor && pass == n ? anchor.get() : nullptr;
    const bool framedOnly = n > 1 && state != 0;
    ForEachCel(NewCelEnumeration(kAllLayers, false, skipLocked, state, true, framedOnly),
               [&](CDbCel* cel, CDbLayer*) {
                 CollectElementsFrom(cel, collected.get(), selectedOnly, collecting, start, stop);
                 return true;
               });
    state = (state + step) % mStateCount;
  }
  return collected->NewEnumeration();
}

P<IEnumeration> CDbRootElem::NewElementEnumeration(bool selectedOnly, int32_t startState) {
  return ElementEnumeration(selectedOnly, startState, true);
}

P<IEnumeration> CDbRootElem::NewElementEnumerationInclLocked(bool selectedOnly,
                                                             int32_t startState) {
  return ElementEnumeration(selectedOnly, startState, false);
}

bool CDbRootElem::LocateElement(const CDbElement* element, int32_t* stateOut, int32_t* celOut) {
  for (int32_t state = 0; state < mStateCount; ++state) {
    int32_t index = 0;
    bool found = false;
    ForEachCel(NewCelEnumeration(kAllLayers, false, false, state, false, false),
               [&](CDbCel* cel, CDbLayer*) {
                 ContainsSearch search{element};
                 bool go = true;
                 ForEachDescendant(cel, &ContainsElementVisitor, go, &search);
                 found = search.found;
                 if (!found) ++index;
                 return !found;
               });
    if (found) {
      if (stateOut) *stateOut = state;
      if (celOut) *celOut = index;
      return true;
    }
  }
  if (stateOut) *stateOut = 0;
  if (celOut) *celOut = 0;
  return false;
}

P<CDbElement> CDbRootElem::GetParentOf(const CDbElement* element) {
  if (!element) return nullptr;
  P<IEnumeration> layers = GetLayerEnumeration(kAllLayers);
  while (layers->HasMore())
    if (P<CDbElement> layer = DynamicPointerCast<CDbElement>(layers->Next()))
      if (P<CDbElement> parent = FindParentOf(layer.get(), element)) return parent;
  return nullptr;
}
