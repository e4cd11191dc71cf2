// The database's services on its web objects: export options applied to the selected slices or
// to the document, the link shared by the selected web objects, and whether the page carries
// pop-up menus.

#include <algorithm>

#include "base/CVector.h"
#include "base/EVekErr.h"
#include "base/IVector.h"
#include "document/database/CDbDatabase.h"
#include "document/database/UrlManagerServices.h"
#include "document/elements/CDbAlias.h"
#include "document/elements/CDbLayer.h"
#include "document/pixels/ExportPaletteSort.h"
#include "document/root/CDbRootElem.h"
#include "document/root/CPickInfo.h"
#include "document/web/CDbSliceURL.h"
#include "document/web/CDbURL.h"

namespace {

IUrlManagerServices gUrlManagerDefaults;
IUrlManagerServices* gUrlManagerInstalled = nullptr;

// A button instance's own slice.
constexpr int32_t kButtonKind = 1;

bool IsSetIndex(int32_t set) { return set >= 0 && set < kExportSetCount; }

// The slice that a selected element stands for: a slice itself, or the slice of a button.
P<CDbSliceURL> SliceOfSelected(CDbElement* element) {
  if (P<CDbSliceURL> slice = DynamicPointerCast<CDbSliceURL>(P<CDbElement>(element))) return slice;
  auto* alias = dynamic_cast<CDbAlias*>(element);
  if (alias && alias->GetKind() == kButtonKind)
    return DynamicPointerCast<CDbSliceURL>(alias->GetSlice());
  return nullptr;
}

// Whether two option records export alike: every setting a writer reads, the palette as far as
// it is used included. The frame records and the option set's name are not compared.
bool ExportAlike(const CExportOptions& a, const CExportOptions& b) {
  if (!a.SameImageSettings(b)) return false;
  const size_t used = static_cast<size_t>(std::clamp<int32_t>(a.entryCount, 0, 256));
  for (size_t i = 0; i < used; ++i) {
    if (a.colors[i] != b.colors[i]) return false;
    const TExportColorRecord& x = a.colorRecords[i];
    const TExportColorRecord& y = b.colorRecords[i];
    if (x.newColorValue != y.newColorValue || x.locked != y.locked ||
        x.transparent != y.transparent || x.notInPalette != y.notInPalette)
      return false;
  }
  return true;
}

// Two links name the same target when both exist and agree ignoring case.
bool SameLink(CKpString* a, CKpString* b) { return a && b && a->Compare(b, false) == 0; }

bool HasPopupMenu(CKpObject* object) {
  auto* web = dynamic_cast<CDbURL*>(object);
  return web && web->GetPopupMenu();
}

}  // namespace

IUrlManagerServices& GetUrlManagerServices() {
  return gUrlManagerInstalled ? *gUrlManagerInstalled : gUrlManagerDefaults;
}

void SetUrlManagerServices(IUrlManagerServices* services) { gUrlManagerInstalled = services; }

bool CDbDatabase::GetSelectionExportOptions(CExportOptions& out, int32_t set, bool* hasSlices,
                                            bool* mixed) {
  // A button symbol's own database shows the options of the button state being edited.
  if (IsButtonSymbol()) return GetButtonSymbolExportOptions(out, set, hasSlices, mixed);
  if (hasSlices) *hasSlices = false;
  if (mixed) *mixed = false;
  if (!IsSetIndex(set)) return false;
  P<CDbDatabase> self(this);
  CDbExportSetOptions document;
  const bool haveDocument = GetExportOptionsAt(document, set);

  bool found = false;
  bool differ = false;
  CExportOptions first;
  P<IVector> picks = GetSelection(2);
  for (int32_t i = 0; i < picks->Count(); ++i) {
    P<CPickInfo> pick = DynamicPointerCast<CPickInfo>(picks->At(i));
    P<CDbSliceURL> slice = pick ? SliceOfSelected(pick->GetElement().get()) : nullptr;
    if (!slice) continue;
    CExportOptions own;
    if (!slice->GetExportOptions(own, this, set)) {
      if (!haveDocument) continue;
      own = document.options;
    }
    if (!found) {
      first = own;
      found = true;
    } else if (!differ && !ExportAlike(first, own)) {
      differ = true;
    }
  }
  if (found) {
    if (hasSlices) *hasSlices = true;
    if (mixed) *mixed = differ;
    out = first;
    return true;
  }
  if (!haveDocument) return false;
  out = document.options;
  return true;
}

void CDbDatabase::SetSelectionExportOptions(const CExportOptions& options, int32_t set) {
  if (!IsSetIndex(set)) return;
  P<CDbDatabase> self(this);
  bool hasSlices = false;
  bool mixed = false;
  CExportOptions current;
  GetSelectionExportOptions(current, set, &hasSlices, &mixed);
  mSelectionExportCache = nullptr;

  if (!hasSlices) {
    // The document's set takes the options as given; only a changed sort order needs the
    // palette put in that order first, since the preview sorts its own palette alike.
    if (P<CDbExportOptionsHolder> held = mExportSets[set].options) {
      CDbExportSetOptions next = held->GetOptions();
      const bool resort = next.options.sortMode != options.sortMode;
      next.options = options;
      if (resort) SortExportPalette(next.options);
      SetExportOptionsAt(&next, set, true);
    }
  } else if (!mixed) {
    P<IVector> picks = GetSelection(2);
    for (int32_t i = 0; i < picks->Count(); ++i) {
      P<CPickInfo> pick = DynamicPointerCast<CPickInfo>(picks->At(i));
      if (P<CDbSliceURL> slice = pick ? SliceOfSelected(pick->GetElement().get()) : nullptr) {
        slice->SetExportOptions(options, set);
        NoteExportOptionsChanged(set, slice.get());
      }
    }
  }
  // Mixed slices keep their options; the previews are refreshed all the same.
  mExportOptionsChanged = 1;
}

void CDbDatabase::SetSelectionPaletteFlags(const uint8_t flags[256], int32_t set) {
  if (!flags || !IsSetIndex(set)) return;
  CExportOptions options;
  if (!GetSelectionExportOptions(options, set, nullptr, nullptr)) return;
  for (size_t k = 0; k < options.colorRecords.size(); ++k) options.colorRecords[k].selected = flags[k];
  SetSelectionExportOptions(options, set);
}

P<CDbURL> CDbDatabase::GetSelectionURLObject(bool* fromManager, int32_t* urlIndex) {
  P<CDbDatabase> self(this);
  if (fromManager) *fromManager = false;
  if (urlIndex) *urlIndex = -1;
  IUrlManagerServices& manager = GetUrlManagerServices();

  P<CDbURL> first;
  P<CDbURL> previous;
  P<IVector> picks = GetSelection(1);
  for (int32_t i = 0; i < picks->Count(); ++i) {
    P<CPickInfo> pick = DynamicPointerCast<CPickInfo>(picks->At(i));
    P<CDbURL> web = pick ? DynamicPointerCast<CDbURL>(pick->GetElement()) : nullptr;
    if (!web) continue;
    if (!first) {
      first = web;
    } else if (!SameLink(previous->GetURL().get(), web->GetURL().get())) {
      return nullptr;
    }
    previous = web;
  }
  if (first) {
    if (urlIndex) *urlIndex = manager.FindUrl(first->GetURL().get());
    return first;
  }
  P<CDbURL> current = manager.GetCurrentLinkObject();
  if (fromManager) *fromManager = true;
  if (urlIndex && current) *urlIndex = manager.FindUrl(current->GetURL().get());
  return current;
}

bool CDbDatabase::HasPopupMenus() {
  P<CDbDatabase> self(this);
  if (!mRoot) return false;
  P<CDbLayer> webLayer;
  try {
    webLayer = mRoot->GetWebLayer();
  } catch (const EVekErr&) {
    // A page without a web layer has no web objects of its own.
  }
  if (webLayer) {
    for (int32_t state = 0; state < webLayer->GetCelCount(); ++state) {
      P<CDbCel> cel = webLayer->GetCelIfAny(state);
      P<IVector> children = cel ? cel->GetChildren() : nullptr;
      if (!children) continue;
      for (int32_t i = 0; i < children->Count(); ++i)
        if (HasPopupMenu(children->At(i).get())) return true;
    }
  }
  P<IVector> buttons = mRoot->FindElements(nullptr, true, false, false, false, false);
  for (int32_t i = 0; i < buttons->Count(); ++i) {
    auto* alias = dynamic_cast<CDbAlias*>(buttons->At(i).get());
    if (alias && HasPopupMenu(alias->GetSlice().get())) return true;
  }
  return false;
}
