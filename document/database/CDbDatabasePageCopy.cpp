// Copying a page as a new page of its document, and importing a file as a page or through the
// import placement tool.

#include "document/database/CDbDatabase.h"

#include <string>

#include "base/CKpFile.h"
#include "base/CKpString.h"
#include "base/IVector.h"
#include "base/resources/ResourceStrings.h"
#include "document/database/CDbMasterPageLayer.h"
#include "document/database/NewDocumentDatabase.h"
#include "document/database/PageImportServices.h"
#include "document/elements/CDbLayer.h"
#include "document/root/CDbRenderer.h"
#include "document/root/CDbRootElem.h"
#include "document/root/CGuidesHandle.h"

namespace {

// The word a duplicated page's name gets.
constexpr int32_t kPageCopyWordId = 11198;
// The cursor shown while the import placement tool waits for its click.
constexpr int32_t kImportCursorId = 10040;

P<CDbLayer> WebLayerOf(CDbRootElem& root) {
  P<IVector> layers = root.GetLayers();
  for (int32_t i = 0; layers && i < layers->Count(); ++i)
    if (P<CDbLayer> layer = DynamicPointerCast<CDbLayer>(layers->At(i));
        layer && layer->GetLayerType() == kWebLayer)
      return layer;
  return nullptr;
}

void CopyGuidesAndGrid(CDbRootElem& source, CDbRootElem& target) {
  for (int32_t orientation : {kHorizontalGuides, kVerticalGuides}) {
    P<CGuidesHandle> guides = source.GetGuides(orientation);
    P<CGuidesHandle> copy = guides ? guides->Copy() : CGuidesHandle::Create();
    target.SetGuides(orientation, copy.get());
  }
  bool locked = false;
  uint32_t color = 0;
  source.GetGuideOptions(&locked, &color);
  target.SetGuideOptions(locked, color);
  FloatPoint origin{};
  FloatPoint spacing{};
  uint32_t gridColor = 0;
  source.GetGrid(&origin, &spacing, &gridColor);
  target.SetGrid(origin, spacing, gridColor);
}

WideString Trimmed(const WideString& text) {
  size_t end = text.size();
  while (end > 0 && text[end - 1] == u' ') --end;
  return text.substr(0, end);
}

// "<name> <copy word>", or the name itself when it already holds the copy word; then " 1",
// " 2", ... until no page of the document bears it (compared ignoring case).
P<CKpString> CopyNameFor(CDbDatabase& page, const CKpString* name) {
  P<CKpString> word = FindResourceString(0, kPageCopyWordId);
  if (!word) word = MakeString(u"copy");
  const WideString original = name ? name->ToStdString() : WideString();
  WideString base;
  if (name && name->Contains(word.get()))
    base = Trimmed(original);
  else if (original.empty())
    base = word->ToStdString();
  else
    base = original + u" " + word->ToStdString();
  WideString candidate = base;
  // Looked up through the page's main database: only listed pages bear names that count.
  for (int32_t n = 1; page.FindPageByName(MakeStringFromStdString(candidate).get()); ++n) {
    const std::string digits = std::to_string(n);
    candidate = base + u" " + WideString(digits.begin(), digits.end());
  }
  return MakeStringFromStdString(candidate);
}

}  // namespace

P<CDbDatabase> CDbDatabase::DuplicatePage() {
  if (!mRoot) return nullptr;
  P<CDbDatabase> self(this);
  const FloatRect canvas = mRoot->GetCanvasRect();
  const TResolution resolution = mRoot->GetResolution();
  P<CDbDatabase> copy =
      NewDocumentDatabase(&canvas, &resolution, nullptr, mRoot->GetCanvasColor());
  if (!copy) return nullptr;
  P<CDbRootElem> root = copy->GetRootElem();
  if (!root) return nullptr;

  // The new page's web layer becomes a copy of this page's, in the same place; the new page's own
  // first layer (the empty one it was made with) goes.
  if (P<CDbLayer> web = WebLayerOf(*root))
    if (P<CDbLayer> ours = WebLayerOf(*mRoot))
      if (P<CDbElement> webCopy = ours->Duplicate()) {
        root->ReplaceLayer(webCopy.get(), web.get());
        copy->AdoptTree(webCopy.get());
      }
  if (P<IVector> layers = root->GetLayers(); layers && layers->Count() > 0)
    if (P<CDbElement> first = DynamicPointerCast<CDbElement>(layers->At(0));
        first && first != WebLayerOf(*root))
      root->RemoveLayer(first.get());

  CopyStatesAndFrames(this, copy.get());
  // Shared layers come as new references to the same content, every other layer (a master-page
  // layer included) as a copy; the web layer is already there.
  CopyPageLayers(this, copy.get());
  if (P<CDbMasterPageLayer> shown = GetMasterPageLayer())
    LinkMasterPageLayer(shown->GetPage().get(), copy.get());
  root->RebuildLayerList(root->GetCurrentState());

  CopyGuidesAndGrid(*mRoot, *root);
  if (P<IVector> styles = mRoot->GetStyles()) root->SetStyles(styles->Copy().get());
  copy->SetMasterPageLinked(true);

  CExportSettings settings = mExportSettings;
  copy->SetExportOptions(&settings);
  CDbExportSetOptions current;
  if (GetExportOptionsAt(current, mCurrentExportSet))
    copy->SetExportOptionsAt(&current, mCurrentExportSet, true);

  copy->SetMainDatabase(this);
  P<CKpString> name = CopyNameFor(*this, mPageName.get());
  copy->SetPageName(InternString(name->ToStdString().c_str()).get());
  return copy;
}

void CDbDatabase::BeginImport(CKpFile* file, CKpString* path, CKpObject* options, bool asPage) {
  P<CDbDatabase> self(this);
  IPageImportServices& services = GetPageImportServices();
  if (asPage) {
    mPendingImportFile = file ? P<CKpObject>(static_cast<CKpObject*>(file)) : nullptr;
    services.InsertPageForImport(this, path, options);
    services.ImportFile(this, path, FloatRect::EmptyBounds(), 0, options, 1);
    return;
  }
  services.SelectImportTool(this, file, options);
  InvalidateRenderer();
  services.UpdateOverrideTool();
  services.SetCursor(kImportCursorId);
}
