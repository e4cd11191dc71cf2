#include "document/services/ButtonTextEdits.h"

#include "base/IVector.h"
#include "document/database/CDbDatabase.h"
#include "document/elements/CDbLayer.h"
#include "document/root/CDbRootElem.h"
#include "document/services/RecordedDocumentMethods.h"
#include "document/services/SymbolEditingServices.h"
#include "document/undo/UndoServices.h"

namespace {

bool SameText(const CKpString* a, const CKpString* b) {
  if (!a || !b) return a == b;
  return a->Equals(b);
}

// The layer holding the element in some state, or null.
P<CDbLayer> FindLayerOf(CDbDatabase* database, CDbElement* element) {
  P<CDbRootElem> root = database->GetRootElem();
  P<IVector> layers = root ? root->GetLayers() : nullptr;
  for (int32_t i = 0, n = layers ? layers->Count() : 0; i < n; ++i) {
    P<CDbLayer> layer = DynamicPointerCast<CDbLayer, CKpObject>(layers->At(i));
    if (!layer) continue;
    // The layer's children are its cels, one per state or one for all.
    P<IVector> cels = layer->GetChildren();
    for (int32_t c = 0, count = cels ? cels->Count() : 0; c < count; ++c) {
      P<CDbCel> cel = DynamicPointerCast<CDbCel, CKpObject>(cels->At(c));
      if (cel && cel->IsAncestorOf(element, nullptr)) return layer;
    }
  }
  return nullptr;
}

}  // namespace

P<CKpString> GetElementText(CKpObject* element) {
  auto* text = dynamic_cast<ITextElement*>(element);
  if (!text) return nullptr;
  return text->GetCharacterString(0, text->GetCharacterCount());
}

bool ConfirmButtonTextEdit(CDbDatabase* database, CDbElement* textElement) {
  if (!database || !textElement) return false;
  ISymbolEditingServices& symbols = GetSymbolEditingServices();
  if (!symbols.EditsButtonSymbol(database)) return false;
  P<IVector> labels = symbols.GetButtonLabels(database);
  if (!labels || labels->Count() < 2) return false;
  bool isLabel = false;
  for (int32_t i = 0, n = labels->Count(); i < n && !isLabel; ++i) isLabel = labels->At(i).get() == textElement;
  if (!isLabel) return false;

  P<CKpString> first = GetElementText(labels->At(0).get());
  bool allEqual = true;
  for (int32_t i = 1, n = labels->Count(); i < n && allEqual; ++i)
    allEqual = SameText(first.get(), GetElementText(labels->At(i).get()).get());
  if (allEqual) return false;

  // A label on a layer shared by all states is one element that every state shows: editing it
  // changes every state alike, so there is nothing to warn about.
  P<CDbLayer> layer = FindLayerOf(database, textElement);
  if (layer && layer->GetSharing() == kLayerShared) return false;
  return GetUndoServices().ConfirmWithDontAskAgain(kButtonLabelsDifferMessageId);
}

void ApplyButtonTextToAllStates(CDbElement* textElement, CDbElement* anyElement) {
  if (!textElement || !anyElement) return;
  P<CDbDatabase> database = anyElement->GetDatabase();
  if (!database) return;
  P<CDbDatabase> page = database->GetMainDatabase()->GetCurrentPage();
  if (!page) return;
  P<CKpString> text = GetElementText(textElement);
  GetRecordedDocumentMethods().ReplaceButtonTextStrings(page.get(), text ? text.get() : GetEmptyString().get(), false);
}
