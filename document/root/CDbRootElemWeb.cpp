// The root's queries over web objects and texts: the page's slices and hotspots, the slices of
// its buttons, their export options, the texts of the page, the painting of slice areas and the
// attributes the paste-attributes command takes.

#include <unordered_set>

#include "base/CKpString.h"
#include "base/CVector.h"
#include "base/IEnumeration.h"
#include "base/IVector.h"
#include "document/database/CDbDatabase.h"
#include "document/elements/CDbCel.h"
#include "document/elements/CDbLayer.h"
#include "document/elements/CDbPath.h"
#include "document/elements/CDbPrimitiveBase.h"
#include "document/elements/IDbButtonContainer.h"
#include "document/elements/IDbPathAttrs.h"
#include "document/elements/IDbSymbolKind.h"
#include "document/elements/IDbText.h"
#include "document/images/CDbImage.h"
#include "document/root/CCelEnumeration.h"
#include "document/root/CDbRootElem.h"
#include "document/root/CPickInfo.h"
#include "document/root/CRenderRequest.h"
#include "document/root/IDbSymbolDefinition.h"
#include "document/services/CDocMgr.h"
#include "document/services/ExportOptionsChecks.h"
#include "document/web/CDbSliceURL.h"
#include "document/web/CDbURL.h"

namespace {

template <typename Visit>
void ForEachChild(CDbElement* element, Visit visit) {
  P<IVector> children = element ? element->GetChildren() : nullptr;
  const int32_t count = children ? children->Count() : 0;
  for (int32_t i = 0; i < count; ++i)
    if (P<CDbElement> child = DynamicPointerCast<CDbElement>(children->At(i)))
      if (!visit(child.get())) return;
}

// Appends each object once.
class OnceAppender {
 public:
  explicit OnceAppender(IVector* into) : mInto(into) {
    for (int32_t i = 0; i < into->Count(); ++i) mSeen.insert(into->At(i).get());
  }
  void Add(CKpObject* item) {
    if (item && mSeen.insert(item).second) mInto->Append(item);
  }

 private:
  IVector* mInto;
  std::unordered_set<const CKpObject*> mSeen;
};

bool IsCel(const CDbElement* element) { return dynamic_cast<const CDbCel*>(element) != nullptr; }

// --- Visitors ------------------------------------------------------------------------------------

struct OnlyElementContext {
  std::vector<P<CDbElement>> found;
};

P<CDbElement> OnlyElementVisitor(P<CDbElement> element, bool* go, void* context) {
  auto& gathered = *static_cast<OnlyElementContext*>(context);
  if (!IsCel(element.get())) gathered.found.push_back(element);
  if (gathered.found.size() >= 2) *go = false;
  return element;
}

P<CDbElement> TextHolderVisitor(P<CDbElement> element, bool*, void* context) {
  auto* kind = dynamic_cast<IDbSymbolKind*>(element.get());
  const bool buttonWithText =
      kind && kind->GetSymbolType() == kSymbolButton && kind->HasButtonText();
  if (dynamic_cast<IDbText*>(element.get()) || buttonWithText)
    static_cast<OnceAppender*>(context)->Add(element.get());
  return element;
}

P<CDbElement> FirstTextVisitor(P<CDbElement> element, bool* go, void* context) {
  auto& first = *static_cast<P<CDbElement>*>(context);
  if (!first && dynamic_cast<IDbText*>(element.get())) {
    first = element;
    *go = false;
  }
  return element;
}

struct ButtonSliceContext {
  IVector* into;
  int32_t largestStateCount = 0;
};

P<CDbElement> ButtonContainerVisitor(P<CDbElement> element, bool*, void* context) {
  auto* container = dynamic_cast<IDbButtonContainer*>(element.get());
  auto* kind = dynamic_cast<IDbSymbolKind*>(element.get());
  // Instances of graphics and animations hold the states of no button of their own.
  if (!container || (kind && kind->GetSymbolType() != kSymbolButton)) return element;
  auto& found = *static_cast<ButtonSliceContext*>(context);
  container->CollectWebObjects(found.into);
  found.largestStateCount = std::max(found.largestStateCount, container->GetStateCount());
  return element;
}

P<CDbElement> UrlObjectVisitor(P<CDbElement> element, bool*, void* context) {
  if (auto* container = dynamic_cast<IDbButtonContainer*>(element.get()))
    container->CollectWebObjects(static_cast<IVector*>(context));
  return element;
}

}  // namespace

// --- Texts ---------------------------------------------------------------------------------------

P<CDbElement> CDbRootElem::GetOnlyTextElement() {
  OnlyElementContext gathered;
  ForEachElement(&OnlyElementVisitor, &gathered, false);
  if (gathered.found.size() != 1 || !dynamic_cast<IDbText*>(gathered.found[0].get()))
    return nullptr;
  return gathered.found[0];
}

P<IVector> CDbRootElem::GetTextPicks() {
  P<IVector> holders = NewVector();
  OnceAppender appender(holders.get());
  ForEachElement(&TextHolderVisitor, &appender, true);
  P<IVector> picks = NewPicksForElements(holders.get(), false);
  if (mSymbols && holders->Count() > 0) {
    P<IVector> symbols = mSymbols->Copy();
    for (int32_t i = 0; i < symbols->Count(); ++i)
      if (P<CDbRootElem> symbol = DynamicPointerCast<CDbRootElem>(symbols->At(i)))
        picks->AppendAll(symbol->NewPicksForElements(holders.get(), false).get(), true);
  }
  return picks;
}

bool CDbRootElem::HasText() { return GetTextPicks()->Count() > 0; }

P<IVector> CDbRootElem::GetFirstTextPerState() {
  P<IVector> texts = NewVector();
  OnceAppender appender(texts.get());
  for (int32_t state = 0; state < mStateCount; ++state) {
    P<CDbElement> first;
    try {
      bool go = true;
      ForEachCel(NewCelEnumeration(kOrdinaryLayers, false, false, state, true, false),
                   [&](CDbCel* cel, CDbLayer*) {
                     cel->MapTree(&FirstTextVisitor, &go, &first);
                     return go;
                   });
    } catch (...) {
      // A state that cannot be walked has no first text; the others still count.
    }
    if (first) appender.Add(first.get());
  }
  return texts;
}

P<CKpString> CDbRootElem::GetFirstTextString() {
  P<IVector> texts = GetFirstTextPerState();
  if (texts->Count() == 0) return nullptr;
  auto* text = dynamic_cast<IDbText*>(texts->At(0).get());
  return text->GetCharacterString(0, text->GetCharacterCount());
}

// --- Web objects ---------------------------------------------------------------------------------

P<IVector> CDbRootElem::GetUrlObjects(IVector* into, bool fromWebLayer, bool fromButtons,
                                      bool visibleOnly) {
  P<IVector> result = into ? P<IVector>(into) : NewVector();
  if (fromWebLayer)
    ForEachCel(NewCelEnumeration(kWebLayers, false, false, 0, false, false),
                 [&](CDbCel* cel, CDbLayer*) {
                   ForEachChild(cel, [&](CDbElement* child) {
                     if (dynamic_cast<CDbURL*>(child)) result->Append(child);
                     return true;
                   });
                   return true;
                 });
  if (fromButtons) VisitAllStates(&UrlObjectVisitor, result.get(), visibleOnly);
  // A page that shows the master page shows its web objects too.
  if (mDatabase && !mDatabase->IsSymbolDatabase() && GetMasterPageLayer()) {
    P<CDbDatabase> master = mDatabase->GetMasterPage();
    P<CDbRootElem> masterRoot = master && master.get() != mDatabase ? master->GetRootElem() : nullptr;
    if (masterRoot) {
      P<IVector> shown = masterRoot->GetUrlObjects(into, fromWebLayer, fromButtons, visibleOnly);
      if (shown != result) result->AppendAll(shown.get(), true);
    }
  }
  return result;
}

namespace {

template <typename Kind>
void CollectWebLayerPicks(CDbRootElem& root, IVector* into) {
  if (!into) return;
  ForEachCel(root.NewCelEnumeration(kWebLayers, false, false, 0, true, false),
               [&](CDbCel* cel, CDbLayer* layer) {
                 P<CPickInfo> celPick = CPickInfo::Create(cel, layer, 0, &root);
                 ForEachChild(cel, [&](CDbElement* child) {
                   if (dynamic_cast<Kind*>(child)) into->Append(celPick->PushChild(child).get());
                   return true;
                 });
                 return true;
               });
}

}  // namespace

void CDbRootElem::CollectSlicePicks(IVector* into) { CollectWebLayerPicks<CDbSliceURL>(*this, into); }

void CDbRootElem::CollectWebObjectPicks(IVector* into) { CollectWebLayerPicks<CDbURL>(*this, into); }

P<IVector> CDbRootElem::GetButtonSlices(IVector* into, int32_t* largestStateCount) {
  P<IVector> list = into ? P<IVector>(into) : NewVector();
  ButtonSliceContext found{list.get()};
  bool go = true;
  ForEachCel(NewCelEnumeration(kOrdinaryLayers, true, false, 0, false, false),
               [&](CDbCel* cel, CDbLayer*) {
                 cel->MapTree(&ButtonContainerVisitor, &go, &found);
                 return go;
               });
  P<IVector> slices = NewVector();
  for (int32_t i = 0; i < list->Count(); ++i)
    if (P<CKpObject> item = list->At(i); dynamic_cast<CDbSliceURL*>(item.get()))
      slices->Append(item.get());
  if (largestStateCount) *largestStateCount = found.largestStateCount;
  return slices;
}

P<IVector> CDbRootElem::GetButtonSlicesForState(int32_t state) {
  if (state <= 0 || state >= mStateCount) return nullptr;
  int32_t largest = 0;
  P<IVector> slices = GetButtonSlices(nullptr, &largest);
  return slices->Count() > 0 && state < largest ? slices : nullptr;
}

bool CDbRootElem::ReplaceUnusableExportOptions(CDbDatabase* database) {
  const CExportOptions replacement = FirstBuiltInExportPreset();
  bool changed = false;
  P<IVector> objects = GetUrlObjects(nullptr, true, false, false);
  for (int32_t i = 0; i < objects->Count(); ++i) {
    auto* slice = dynamic_cast<CDbSliceURL*>(objects->At(i).get());
    if (!slice) continue;
    for (int32_t set = 0; set < CDbSliceURL::kExportOptionSets; ++set) {
      CExportOptions options;
      if (!slice->HasOwnExportOptions(set) || !slice->GetExportOptions(options, database, set))
        continue;
      if (!ExportOptionsNeedReplacement(options)) continue;
      slice->SetExportOptions(replacement, set);
      changed = true;
    }
  }
  // The button symbols of this root's own list (the main root's; other pages keep none).
  if (mSymbols) {
    P<IVector> symbols = mSymbols->Copy();
    for (int32_t i = 0; i < symbols->Count(); ++i) {
      auto* symbol = dynamic_cast<IDbSymbolDefinition*>(symbols->At(i).get());
      if (symbol && symbol->GetSymbolType() == kSymbolButton &&
          symbol->ReplaceUnusableButtonExportOptions(replacement))
        changed = true;
    }
  }
  return changed;
}

// --- Slice areas ---------------------------------------------------------------------------------

void CDbRootElem::PaintSliceAreas(CDbImage* image, IVector* slices, uint32_t background,
                                  int32_t state) {
  if (!image || !slices || slices->Count() == 0) return;
  FloatRect painted = FloatRect::EmptyBounds();
  image->GetBounds(kBoundsPainted, painted, nullptr);
  RoundRectOutward(painted);
  const IntRect area = FloatRectToIntRect(painted);
  P<CDbImage> buffer = NewImageBuffer(area, background);
  CRenderRequest request(area, buffer.get(), nullptr, nullptr, nullptr, false, nullptr, true, 255,
                         false);
  DrawFirstStateContent(request, state);
  for (int32_t i = 0; i < slices->Count(); ++i) {
    auto* slice = dynamic_cast<CDbSliceURL*>(slices->At(i).get());
    if (!slice) continue;
    FloatRect bounds = FloatRect::EmptyBounds();
    slice->GetBounds(kBoundsPainted, bounds, nullptr);
    RoundRectOutward(bounds);
    CDbImage::BlendInto(*buffer, *image, FloatRectToIntRect(bounds), 255, 0);
  }
}

// --- Paste attributes ----------------------------------------------------------------------------

namespace {

// The text's attributes over the whole text.
void TakeTextAttributes(const IDbText& text, CDbPasteAttributes& out) {
  P<CKpString> font;
  if (text.GetFont(font)) out.font = font;
  double size = 0.0;
  if (text.GetFontSize(size)) out.fontSize = size;
  bool on = false;
  int32_t bits = 0;
  if (text.GetBold(on) && on) bits |= 1;
  if (text.GetItalic(on) && on) bits |= 2;
  if (text.GetUnderline(on) && on) bits |= 4;
  out.styleBits = bits;
  out.textColor = text.GetFillColor();
  out.autoKern = text.GetAutoKern();
  out.antiAliased = text.GetAntiAliased();
  out.antiAliasMode = text.GetAntiAliasMode();
}

}  // namespace

bool CDbRootElem::GetPasteAttributes(CDbPasteAttributes& out) {
  out.hasBehaviors = false;
  P<IEnumeration> layers = GetLayerEnumeration(kAllLayers);
  while (layers->HasMore()) {
    P<CDbLayer> layer = DynamicPointerCast<CDbLayer>(layers->Next());
    P<CDbCel> cel = layer->GetCelIfAny(0);
    P<IVector> children = cel ? cel->GetChildren() : nullptr;
    if (!children) continue;
    for (int32_t i = 0; i < children->Count(); ++i) {
      P<CDbElement> child = DynamicPointerCast<CDbElement>(children->At(i));
      // Cels (sub-layers among them) are passed over with their content, and so are bitmaps
      // that show nothing.
      if (!child || IsCel(child.get()) || IsEmptyImage(child.get())) continue;
      // Web objects give their behaviours and a slice its export options, and the search goes on.
      if (auto* web = dynamic_cast<CDbURL*>(child.get())) {
        if (!out.hasBehaviors)
          if (P<IVector> behaviors = web->GetBehaviors()) {
            out.behaviors = behaviors;
            out.hasBehaviors = true;
          }
        auto* slice = dynamic_cast<CDbSliceURL*>(web);
        if (slice && !out.hasExportOptions) {
          // Documents keep one export-option set for now: the set of the normal state.
          P<CDbDatabase> current = GetDocMgr()->GetCurrentDatabase();
          out.hasExportOptions = slice->GetExportOptions(out.exportOptions, current.get(), 0);
        }
        continue;
      }
      out.effects = child->GetEffects();
      out.database = child->GetDatabase();
      if (auto* attrs = dynamic_cast<IDbPathAttrs*>(child.get())) {
        attrs->GetPathAttrs(&out.pathAttrs);
        // A parametric primitive's path form completes the record with what only a path has.
        if (auto* primitive = dynamic_cast<CDbPrimitiveBase*>(child.get()))
          if (P<CDbPath> path = primitive->ConvertToPath()) path->GetPathAttrs(&out.pathAttrs);
        out.hasPathAttrs = out.hasPathAttrsAlso = true;
      } else {
        out.hasPathAttrs = out.hasPathAttrsAlso = false;
      }
      if (auto* text = dynamic_cast<IDbText*>(child.get())) {
        TakeTextAttributes(*text, out);
        out.hasText = true;
      } else {
        out.hasText = false;
      }
      out.hasElement = true;
      out.blendMode = child->GetBlendMode();
      out.opacity = child->GetOpacity();
      return true;
    }
  }
  return false;
}
