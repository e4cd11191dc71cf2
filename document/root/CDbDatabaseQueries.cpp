// Read-only summaries of a database's selection for menus, panels and script properties.

#include <string>

#include "base/CKpString.h"
#include "base/CVector.h"
#include "base/EVekErr.h"
#include "base/IVector.h"
#include "base/resources/ResourceStrings.h"
#include "document/contours/CContourList.h"
#include "document/database/CDbDatabase.h"
#include "document/elements/CDbAlias.h"
#include "document/elements/CDbElement.h"
#include "document/elements/CDbGroup.h"
#include "document/elements/CDbLayer.h"
#include "document/elements/CDbPath.h"
#include "document/elements/CDbPrimitiveBase.h"
#include "document/elements/ElementServices.h"
#include "document/elements/IDbSymbolKind.h"
#include "document/elements/IDbText.h"
#include "document/images/CDbImage.h"
#include "document/images/CDbMask.h"
#include "document/root/CDbRootElem.h"
#include "document/root/CPickInfo.h"
#include "document/services/DocumentPreferences.h"
#include "document/symbols/CDbMaster.h"
#include "document/symbols/CDbSymbolDatabase.h"
#include "document/web/CDbSliceURL.h"
#include "document/web/CDbURL.h"

namespace {

constexpr int32_t kNoSelectionText = 10109;
constexpr int32_t kObjectsText = 10113;
constexpr int32_t kSlicesFormat = 10513;
constexpr int32_t kHotspotsFormat = 10514;
constexpr int32_t kWebObjectsFormat = 12243;
constexpr int32_t kBitmapMaskText = 13196;
constexpr int32_t kVectorMaskText = 13197;

template <typename Test>
int32_t CountPicks(CDbDatabase& database, int32_t kind, Test test) {
  P<IVector> picks = database.GetSelection(kind);
  int32_t count = 0;
  for (int32_t i = 0; i < picks->Count(); ++i)
    if (auto* pick = dynamic_cast<CPickInfo*>(picks->At(i).get()))
      if (P<CDbElement> element = pick->GetElement(); element && test(*element)) ++count;
  return count;
}

// The resource text with its one integer conversion (%d or %ld) replaced by the count. The text is
// application data: it is never handed to a formatter, so no other conversion in it is acted on.
P<CKpString> FormatCount(int32_t id, int32_t count) {
  P<CKpString> format = GetResourceString(0, id);
  std::u16string text(reinterpret_cast<const char16_t*>(format->GetText()));
  const std::string digits = std::to_string(count);
  const std::u16string number(digits.begin(), digits.end());
  for (const std::u16string conversion : {u"%ld", u"%d"})
    if (const size_t at = text.find(conversion); at != std::u16string::npos) {
      text.replace(at, conversion.size(), number);
      break;
    }
  return MakeString(reinterpret_cast<const WideChar*>(text.c_str()));
}

bool IsWebObject(CDbElement& element) {
  IElementServices& services = GetElementServices();
  return services.IsSlice(&element) || services.IsHotspot(&element);
}

// Behaviours are opaque objects to the document model: no behaviour class carries a value
// comparison yet, so two behaviours are the same only when they are one object.
bool SameBehavior(const CKpObject* a, const CKpObject* b) { return a == b; }

int32_t ListLength(const P<IVector>& list) { return list ? list->Count() : 0; }

// The behaviour lists of several selected objects: a copy of the first, how many were gathered,
// and whether a later list differs from the first by the caller's test (lists of other lengths
// always differ). Lists past the first difference are counted but not compared.
struct BehaviorLists {
  P<IVector> first;
  int32_t count = 0;
  bool differ = false;

  template <class Differs>
  void Add(const P<IVector>& behaviors, Differs differs) {
    if (count++ == 0) {
      first = behaviors ? behaviors->Copy() : NewVector();
      return;
    }
    if (differ) return;
    differ = ListLength(behaviors) != first->Count() || (behaviors && differs(*behaviors));
  }
  P<IVector> Result(int32_t* countOut, bool* mixedOut) const {
    if (countOut) *countOut = count;
    if (mixedOut) *mixedOut = differ;
    return differ ? nullptr : first;
  }
};

// The symbol of a button symbol's database, or null.
P<CDbMaster> ButtonSymbolOf(CDbDatabase& database) {
  if (!database.IsButtonSymbol()) return nullptr;
  auto* symbols = dynamic_cast<CDbSymbolDatabase*>(&database);
  return symbols ? symbols->GetMaster() : nullptr;
}

}  // namespace

int32_t CDbDatabase::CountGroups(int32_t kind) {
  return CountPicks(*this, kind, [](CDbElement& e) { return dynamic_cast<CDbGroup*>(&e); });
}

int32_t CDbDatabase::CountSymbolInstances(int32_t kind) {
  return CountPicks(*this, kind, [](CDbElement& e) { return dynamic_cast<IDbSymbolKind*>(&e); });
}

int32_t CDbDatabase::CountTexts(int32_t kind) {
  return CountPicks(*this, kind,
                    [](CDbElement& e) { return GetElementServices().GetTextKind(&e) != kNotText; });
}

int32_t CDbDatabase::CountBitmaps(int32_t kind) {
  return CountPicks(*this, kind, [](CDbElement& e) { return dynamic_cast<CDbImage*>(&e); });
}

int32_t CDbDatabase::CountSelectedWebObjects() { return CountPicks(*this, 2, IsWebObject); }

int32_t CDbDatabase::CountSelectedButtons() {
  return CountPicks(*this, 2, [](CDbElement& e) {
    auto* instance = dynamic_cast<IDbSymbolKind*>(&e);
    return instance && instance->GetSymbolType() == kSymbolButton;
  });
}

int32_t CDbDatabase::CountSelectedPathsWithContours(int32_t minimum) {
  return CountPicks(*this, 2, [&](CDbElement& e) {
    auto* path = dynamic_cast<CDbPath*>(&e);
    return path && path->GetContourCount() >= minimum;
  });
}

int32_t CDbDatabase::CountSmartShapePaths() {
  P<IVector> picks = GetSelection(2);
  int32_t count = 0;
  for (int32_t i = 0; i < picks->Count(); ++i) {
    auto* pick = dynamic_cast<CPickInfo*>(picks->At(i).get());
    P<CDbElement> element = pick ? pick->GetElement() : nullptr;
    auto* group = dynamic_cast<CDbGroup*>(element.get());
    if (!group || !group->IsSmartShape()) continue;
    for (int32_t n = 0; n < group->GetChildCount(); ++n) {
      P<CDbElement> child = group->GetChild(n);
      if (dynamic_cast<CDbPath*>(child.get()) || dynamic_cast<CDbPrimitiveBase*>(child.get()))
        ++count;
    }
  }
  return count;
}

P<CKpString> CDbDatabase::GetSelectionDescription() {
  P<IVector> picks = GetSelection(2);
  const int32_t count = picks->Count();
  if (count == 0) return GetResourceString(0, kNoSelectionText);
  if (count == 1) {
    auto* pick = dynamic_cast<CPickInfo*>(picks->At(0).get());
    if (pick && (pick->GetMaskLevelBits() & 1u) != 0) {
      P<CPickInfo> owner = pick->SkipFlaggedLevels();
      P<CDbElement> ownerElement = owner ? owner->GetElement() : nullptr;
      P<CDbElement> mask = ownerElement ? ownerElement->GetMask() : nullptr;
      return GetResourceString(0, dynamic_cast<CDbImage*>(mask.get()) ? kBitmapMaskText
                                                                         : kVectorMaskText);
    }
    P<CDbElement> element = pick ? pick->GetElement() : nullptr;
    return element ? element->GetDescription() : GetResourceString(0, kNoSelectionText);
  }
  int32_t slices = 0;
  int32_t hotspots = 0;
  int32_t others = 0;
  for (int32_t i = 0; i < count; ++i) {
    auto* pick = dynamic_cast<CPickInfo*>(picks->At(i).get());
    P<CDbElement> element = pick ? pick->GetElement() : nullptr;
    if (element && GetElementServices().IsSlice(element.get()))
      ++slices;
    else if (element && GetElementServices().IsHotspot(element.get()))
      ++hotspots;
    else
      ++others;
  }
  if (others == 0 && slices == 0) return FormatCount(kHotspotsFormat, count);
  if (others == 0 && hotspots == 0) return FormatCount(kSlicesFormat, count);
  if (others == 0) return FormatCount(kWebObjectsFormat, count);
  P<CKpString> number = MakeFormattedString(u"%ld ", static_cast<long>(count));
  return number->Concat(GetResourceString(0, kObjectsText).get());
}

P<CKpString> CDbDatabase::GetSelectionName() {
  P<IVector> picks = GetSelection(2);
  if (picks->Count() == 1)
    if (auto* pick = dynamic_cast<CPickInfo*>(picks->At(0).get()))
      if (P<CDbElement> element = pick->GetElement())
        if (P<CKpString> name = element->GetName(); name && name->GetLength() > 0) return name;
  return GetSelectionDescription();
}

namespace {

bool LayerHolds(CDbDatabase& database, int32_t layerIndex, bool outward) {
  try {
    P<CDbRootElem> root = database.GetRootElem();
    P<CDbLayer> layer = root ? root->GetLayer(layerIndex) : nullptr;
    if (!layer) return false;
    P<IVector> picks = database.GetSelection(2);
    for (int32_t i = 0; i < picks->Count(); ++i) {
      auto* pick = dynamic_cast<CPickInfo*>(picks->At(i).get());
      if (!pick) continue;
      P<CDbElement> owner = DynamicPointerCast<CDbElement>(pick->GetOwnerObject());
      if (owner == layer) return true;
      if (!outward) continue;
      // Up through the layers that hold the pick's layer.
      for (P<CDbElement> e = owner; e;) {
        e = root->GetParentOf(e.get());
        if (e == layer) return true;
      }
    }
  } catch (...) {
  }
  return false;
}

}  // namespace

bool CDbDatabase::LayerHoldsSelection(int32_t layerIndex) {
  return LayerHolds(*this, layerIndex, true);
}

bool CDbDatabase::LayerDirectlyHoldsSelection(int32_t layerIndex) {
  return LayerHolds(*this, layerIndex, false);
}

bool CDbDatabase::HasSelectionInState(int32_t state) {
  try {
    return mRoot && state >= 0 && state < mRoot->GetStateCount() &&
           mRoot->HasSelectionInState(state);
  } catch (...) {
    return false;
  }
}

// --- Fonts of the selected texts -------------------------------------------------------------------

namespace {

// The texts of the element form of the kind, in order.
template <typename Visit>
bool ForEachSelectedText(CDbDatabase& database, int32_t kind, Visit visit) {
  P<IVector> picks = database.GetSelectedElements(kind);
  for (int32_t i = 0; i < picks->Count(); ++i) {
    auto* pick = dynamic_cast<CPickInfo*>(picks->At(i).get());
    P<CDbElement> element = pick ? pick->GetElement() : nullptr;
    if (auto* text = dynamic_cast<IDbText*>(element.get()))
      if (!visit(*text)) return false;
  }
  return true;
}

}  // namespace

double CDbDatabase::GetSelectionFontSize() {
  bool found = false;
  double shared = 0.0;
  const bool same = ForEachSelectedText(*this, 2, [&](IDbText& text) {
    double size = 0.0;
    if (!text.GetFontSize(size)) return false;
    if (found && size != shared) return false;
    shared = size;
    found = true;
    return true;
  });
  if (!same) return -1.0;
  if (found) return shared;
  P<CKpDict> preferences = GetDocumentPreferences();
  return preferences ? preferences->GetDouble(u"Text_Size") : 0.0;
}

P<CKpString> CDbDatabase::GetSelectionFontName() {
  P<CKpString> shared;
  const bool same = ForEachSelectedText(*this, 0, [&](IDbText& text) {
    P<CKpString> font;
    if (!text.GetFont(font) || !font) return false;
    if (shared && !shared->Equals(font.get())) return false;
    shared = font;
    return true;
  });
  return same ? shared : nullptr;
}

bool CDbDatabase::GetButtonSymbolExportOptions(CExportOptions& out, int32_t set, bool* fromSymbol,
                                               bool* mixed) {
  if (mixed) *mixed = false;
  if (fromSymbol) *fromSymbol = false;
  if (set < 0 || set >= kExportSetCount) return false;
  if (P<CDbMaster> symbol = ButtonSymbolOf(*this)) {
    if (fromSymbol) *fromSymbol = true;
    CButtonOptions button;
    symbol->GetButtonOptions(&button);
    if (auto* held = dynamic_cast<CDbExportOptionsHolder*>(button.stateOptions[set].get())) {
      out = held->Options().options;
      return true;
    }
  }
  CDbExportSetOptions document;
  if (!GetExportOptionsAt(document, set)) return false;
  out = document.options;
  return true;
}

P<IVector> CDbDatabase::GetSelectedSliceBehaviors(int32_t* count, bool* mixed) {
  P<IVector> picks = GetSelection(2);
  BehaviorLists lists;
  for (int32_t i = 0; i < picks->Count(); ++i) {
    auto* pick = dynamic_cast<CPickInfo*>(picks->At(i).get());
    P<CDbElement> element = pick ? pick->GetElement() : nullptr;
    auto* slice = dynamic_cast<CDbSliceURL*>(element.get());
    if (!slice) continue;
    // The same objects in any order: equal counts, and each one present in the first list.
    lists.Add(slice->GetBehaviors(), [&](IVector& behaviors) {
      for (int32_t k = 0; k < behaviors.Count(); ++k)
        if (!lists.first->Contains(behaviors.At(k).get())) return true;
      return false;
    });
  }
  return lists.Result(count, mixed);
}

P<IVector> CDbDatabase::GetSelectionBehaviors(int32_t* count, bool* mixed,
                                              P<CUniqueName>* sliceId, bool forSymbol) {
  if (forSymbol && IsButtonSymbol()) return GetButtonSymbolBehaviors(count, mixed, sliceId);
  if (sliceId) *sliceId = nullptr;
  P<IVector> picks = GetSelection(2);
  BehaviorLists lists;
  bool haveSlice = false;
  for (int32_t i = 0; i < picks->Count(); ++i) {
    auto* pick = dynamic_cast<CPickInfo*>(picks->At(i).get());
    P<CDbElement> element = pick ? pick->GetElement() : nullptr;
    if (!element) continue;
    auto* web = dynamic_cast<CDbURL*>(element.get());
    auto* instance = dynamic_cast<CDbAlias*>(element.get());
    if (instance && !instance->IsButton()) instance = nullptr;
    if (!web && !instance) continue;

    P<CKpObject> slice = web ? P<CKpObject>(element.get()) : instance->GetSlice();
    if (!haveSlice)
      if (auto* first = dynamic_cast<CDbSliceURL*>(slice.get())) {
        haveSlice = true;
        if (sliceId) *sliceId = first->GetSliceID();
      }
    // A web object's own list wins over a button's.
    lists.Add(web ? web->GetBehaviors() : instance->GetButtonBehaviors(), [&](IVector& behaviors) {
      for (int32_t k = 0; k < behaviors.Count(); ++k)
        if (!SameBehavior(lists.first->At(k).get(), behaviors.At(k).get())) return true;
      return false;
    });
  }
  return lists.Result(count, mixed);
}

P<IVector> CDbDatabase::GetButtonSymbolBehaviors(int32_t* count, bool* mixed,
                                                 P<CUniqueName>* sliceId) {
  if (count) *count = 1;
  if (mixed) *mixed = false;
  if (sliceId) *sliceId = nullptr;
  P<IVector> result = NewVector();
  P<CDbMaster> symbol = ButtonSymbolOf(*this);
  if (!symbol) return result;
  if (P<CDbSliceURL> slice = symbol->GetButtonSlice(); slice && sliceId)
    *sliceId = slice->GetSliceID();
  if (P<IVector> button = symbol->GetButtonBehaviors(false, false))
    result->AppendAll(button.get(), false);
  if (P<IVector> own = symbol->GetBehaviors()) result->AppendAll(own.get(), false);
  return result->Count() ? result : nullptr;
}
