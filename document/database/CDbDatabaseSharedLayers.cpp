// The links of shared and master-page layers between the pages of a document: restored by
// identity after reading, followed through chains of master pages, and carried into other pages.

#include "document/database/CDbDatabase.h"

#include "base/IVector.h"
#include "document/database/CDbMasterPageLayer.h"
#include "document/root/CDbRootElem.h"
#include "document/root/CDbSharedLayer.h"
#include "document/services/RandomNumbers.h"

namespace {

// The walk of master-page chains stops past this depth, so pages that show each other end.
constexpr int32_t kMaxMasterPageChainDepth = 50;

P<CDbLayer> RegisteredContent(CDbRootElem* mainRoot, const std::string& uid) {
  if (!mainRoot) return nullptr;
  // Looked up without the map's operator[], which would leave an empty entry for an identifier
  // that nothing is registered under.
  auto& contents = mainRoot->GetSharedContentMap();
  auto at = contents.find(uid);
  return at == contents.end() ? nullptr : P<CDbLayer>(at->second);
}

void LinkSharedLayersIn(IVector* items, CDbRootElem* mainRoot) {
  for (int32_t i = 0; items && i < items->Count(); ++i)
    if (P<CDbSharedLayer> shared = DynamicPointerCast<CDbSharedLayer>(items->At(i)))
      shared->SetContentLayer(RegisteredContent(mainRoot, shared->GetUid()).get());
}

}  // namespace

void CDbDatabase::ResolveLayerLinks() {
  P<CDbDatabase> self(this);
  P<CDbDatabase> main = GetMainDatabase();
  P<CDbRootElem> mainRoot = main->GetRootElem();
  if (P<CDbRootElem> root = GetRootElem()) {
    P<IVector> layers = root->GetLayers();
    LinkSharedLayersIn(layers.get(), mainRoot.get());
    P<CDbCel> webCel = FindWebCel(this);
    P<IVector> webChildren = webCel ? webCel->GetChildren() : nullptr;
    LinkSharedLayersIn(webChildren.get(), mainRoot.get());
  }
  if (!IsMainDatabase() || IsSymbolDatabase()) return;

  P<IVector> pages = GetPageList();
  for (int32_t i = 0; i < pages->Count(); ++i)
    if (P<CDbDatabase> page = DynamicPointerCast<CDbDatabase>(pages->At(i)))
      if (page->IsMasterPage()) SetMasterPage(page.get());

  const std::string& defaultId = GetMasterPageLayerId();
  for (int32_t i = 0; i < pages->Count(); ++i) {
    P<CDbDatabase> page = DynamicPointerCast<CDbDatabase>(pages->At(i));
    if (!page) continue;
    page->ResolveLayerLinks();
    P<CDbMasterPageLayer> layer = page->GetMasterPageLayer();
    if (!layer) continue;
    P<CDbDatabase> shown;
    if (layer->GetPageId() != defaultId) {
      shown = FindPageById(layer->GetPageId());
      if (!shown) continue;
    } else {
      shown = GetMasterPage();
    }
    // A page cannot show itself beneath itself; such a link is left as it was read.
    if (shown == page) continue;
    const std::string readId = layer->GetPageId();
    layer->SetPage(shown.get());
    // A layer that follows the master page keeps saying so, so that it follows whichever page is
    // the master page when the document is next read.
    if (readId == defaultId) layer->SetPageId(defaultId);
  }
  // Symbols the reading reported as changed are brought up to date now that every page is
  // linked.
  UpdateChangedSymbols(true);
}

void CDbDatabase::CollectMasterPageChain(std::vector<std::string>* ids) {
  int32_t depth = 0;
  CollectMasterPageChain(ids, depth);
}

void CDbDatabase::CollectMasterPageChain(std::vector<std::string>* ids, int32_t& depth) {
  if (!ids || depth > kMaxMasterPageChainDepth) return;
  ++depth;
  P<CDbRootElem> root = GetRootElem();
  P<IVector> layers = root ? root->GetLayers() : nullptr;
  for (int32_t i = 0; layers && i < layers->Count(); ++i) {
    P<CDbMasterPageLayer> layer = DynamicPointerCast<CDbMasterPageLayer>(layers->At(i));
    if (!layer) continue;
    const std::string id = layer->GetPageId();
    ids->push_back(id);
    if (P<CDbDatabase> page = FindPageById(id)) page->CollectMasterPageChain(ids, depth);
  }
}

namespace {

void CopyLayersBetween(CDbDatabase* source, CDbDatabase* target, bool sharedOnly) {
  if (!source || !target || source == target) return;
  P<CDbRootElem> from = source->GetRootElem();
  P<CDbRootElem> to = target->GetRootElem();
  P<IVector> layers = from ? from->GetLayers() : nullptr;
  if (!to || !layers) return;
  // A copy of the list: adding to the target cannot change what is walked, even when both roots
  // are one.
  layers = layers->Copy();
  for (int32_t i = 0; i < layers->Count(); ++i) {
    P<CDbLayer> layer = DynamicPointerCast<CDbLayer>(layers->At(i));
    if (!layer) continue;
    if (P<CDbSharedLayer> shared = DynamicPointerCast<CDbSharedLayer>(layer)) {
      // The reference belongs to the target page; the content it shows keeps its own links.
      P<CDbSharedLayer> reference = shared->NewReference();
      reference->SetDatabase(target);
      to->AddLayer(reference.get());
    } else if (!sharedOnly && layer->GetLayerType() != kWebLayer) {
      P<CDbElement> copy = layer->Duplicate();
      if (!copy) continue;
      // A master-page layer's tree reaches into the page it shows, whose elements stay that
      // page's.
      if (layer->IsSharedOrMasterPageLayer())
        copy->SetDatabase(target);
      else
        target->AdoptTree(copy.get());
      to->AddLayer(copy.get());
    }
  }
}

}  // namespace

void CDbDatabase::CopyPageLayers(CDbDatabase* source, CDbDatabase* target) {
  CopyLayersBetween(source, target, false);
}

void CDbDatabase::CopySharedLayers(CDbDatabase* source, CDbDatabase* target) {
  CopyLayersBetween(source, target, true);
}
