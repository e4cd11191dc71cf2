// The upkeep of a root's text elements: layouts brought up to date before measuring, attribute
// runs read from a file made the texts' own, and fonts that are not installed.

#include <unordered_set>

#include "base/IEnumeration.h"
#include "document/elements/CDbElement.h"
#include "document/elements/CDbGroup.h"
#include "document/elements/IDbText.h"
#include "document/root/CDbRootElem.h"

namespace {

// The texts of every state that pass the test, each once (a text on a layer shown in every state
// is met once per state), in the order first met.
struct TextCollection {
  bool (*wanted)(const IDbText&);
  std::unordered_set<const IDbText*> seen;
  std::vector<P<CDbElement>> texts;
};

P<CDbElement> TextVisitor(P<CDbElement> element, bool*, void* context) {
  auto* collection = static_cast<TextCollection*>(context);
  if (auto* text = dynamic_cast<IDbText*>(element.get()))
    if (collection->wanted(*text) && collection->seen.insert(text).second)
      collection->texts.push_back(element);
  return element;
}

bool HoldsStoredRuns(const IDbText& text) { return text.HasStoredRuns(); }
bool NamesMissingFont(const IDbText& text) { return text.HasMissingFonts(); }

std::vector<P<CDbElement>> CollectTexts(CDbRootElem& root, bool (*wanted)(const IDbText&)) {
  TextCollection collection{wanted, {}, {}};
  root.ForEachElement(TextVisitor, &collection, false);
  return std::move(collection.texts);
}

}  // namespace

void CDbRootElem::LayOutTexts(IEnumeration* elements) {
  while (elements && elements->HasMore()) {
    P<CDbElement> element = DynamicPointerCast<CDbElement>(elements->Next());
    if (!element) continue;
    if (dynamic_cast<CDbGroup*>(element.get())) {
      P<IEnumeration> children = element->NewChildEnumeration();
      LayOutTexts(children.get());
    } else if (auto* text = dynamic_cast<IDbText*>(element.get())) {
      text->LayOut();
    }
  }
}

void CDbRootElem::RealizeStoredTexts(bool skipMissingFonts) {
  for (const P<CDbElement>& element : CollectTexts(*this, HoldsStoredRuns)) {
    auto* text = dynamic_cast<IDbText*>(element.get());
    if (skipMissingFonts && text->HasMissingFonts()) continue;
    text->RealizeStoredRuns();
  }
}

bool CDbRootElem::HasUnrealizedTexts() { return !CollectTexts(*this, HoldsStoredRuns).empty(); }

void CDbRootElem::ReplaceMissingFonts(CKpObject* mapping, bool flag) {
  for (const P<CDbElement>& element : CollectTexts(*this, NamesMissingFont))
    dynamic_cast<IDbText*>(element.get())->ReplaceMissingFonts(mapping, flag);
}

bool CDbRootElem::HasMissingFonts() { return !CollectTexts(*this, NamesMissingFont).empty(); }
