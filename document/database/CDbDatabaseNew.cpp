// A database's first working state over its root, and brand-new documents.

#include "document/database/NewDocumentDatabase.h"

#include <ctime>

#include "base/CKpDict.h"
#include "base/CKpString.h"
#include "base/EVekErr.h"
#include "base/CVector.h"
#include "base/IVector.h"
#include "base/resources/ResourceStrings.h"
#include "document/database/CDbDatabase.h"
#include "document/database/ReadThumbnails.h"
#include "document/elements/CDbLayer.h"
#include "document/looks/CDbBrushPathLook.h"
#include "document/looks/CDbFillPathLook.h"
#include "document/root/CDbRootElem.h"
#include "document/root/CUniqueName.h"
#include "document/services/DocCreateServices.h"
#include "document/services/DocReadServices.h"
#include "document/services/DocumentPreferences.h"
#include "document/services/ThumbnailNotices.h"

namespace {

// Aspects of the database's own observable that its views and panels listen to from the start.
constexpr uint32_t kInitialAspects[] = {16, 21, 34};
// The name of the texture new strokes and fills start with.
constexpr int32_t kDefaultTextureNameId = 11249;
// The colour words of the stored attribute sets are never read: the preferences hold the colours.
constexpr uint32_t kUnusedColorMarker = 0xBEADDEEF;
// The export transparency of a new document on a transparent canvas: index alpha.
constexpr int32_t kIndexAlphaTransparency = 2;
// What a document made in this run is written as.
constexpr int32_t kNewDocumentFileVersion = 10;
constexpr int32_t kNewDocumentFileRevision = 1;

INewDocumentServices gDefaultServices;
INewDocumentServices* gServices = nullptr;

// The texture named by string 11249 in the root's table, else the table's first texture.
P<CDbTexture> DefaultTexture(CDbRootElem* root) {
  P<CKpDict> textures = root ? root->GetTextures() : nullptr;
  if (!textures || textures->Count() == 0) return nullptr;
  if (P<CKpString> name = FindResourceString(0, kDefaultTextureNameId))
    if (P<CDbTexture> named = DynamicPointerCast<CDbTexture>(textures->GetValue(name.get())))
      return named;
  return DynamicPointerCast<CDbTexture>(textures->ValueAt(0));
}

struct StWaitCursor {
  StWaitCursor() { GetDocReadServices().BeginWaitCursor(); }
  ~StWaitCursor() { GetDocReadServices().EndWaitCursor(); }
  StWaitCursor(const StWaitCursor&) = delete;
  StWaitCursor& operator=(const StWaitCursor&) = delete;
};

// The default document takes the new document's arguments and the user's guide and grid choices.
void ApplyNewDocumentValues(CDbDatabase& database, CDbRootElem& root, const FloatRect* canvas,
                            const TResolution* resolution, CKpDict* metadata,
                            uint32_t canvasColor, bool builtIn) {
  root.SetUniqueName(CUniqueName::CreateRandom().get());
  if (canvas) {
    root.SetCanvasRect(*canvas);
    database.ClearExportAreaRestrictions();
  }
  if (resolution) root.SetResolution(*resolution);
  if (metadata) {
    P<CKpDict> table = root.GetPngText();
    if (table) {
      table->Clear();
      for (int32_t i = 0; i < metadata->Count(); ++i)
        table->SetValue(metadata->KeyAt(i).get(), metadata->ValueAt(i).get());
    }
  }
  root.SetCanvasColor(canvasColor);
  P<CKpDict> preferences = GetDocumentPreferences();
  if (preferences) {
    root.SetGuideOptions(preferences->GetBool(u"LockGuides"), preferences->GetColor(u"GuideColor"));
    FloatPoint origin;
    root.GetGrid(&origin, nullptr, nullptr);
    const FloatPoint spacing{
        static_cast<float>(ReadIntegerPreference(preferences.get(), u"GridHorizontalDistance", 36)),
        static_cast<float>(ReadIntegerPreference(preferences.get(), u"GridVerticalDistance", 36))};
    root.SetGrid(origin, spacing, preferences->GetColor(u"GridColor"));
  }
  CPathAttrs textures;
  textures.brushTexture = DefaultTexture(&root);
  textures.fillTexture = textures.brushTexture;
  database.SetCurrentPathAttrs(&textures, kPathAttrBrushTexture | kPathAttrFillTexture);
  if (builtIn) {
    CDbExportSetOptions options;
    if ((canvasColor & 0xFF) == 0) options.options.transparencyKind = kIndexAlphaTransparency;
    database.SetExportOptionsAt(&options, 0, false);
  }
}

}  // namespace

P<CKpString> INewDocumentServices::FormatCurrentDateTime() {
  char text[64] = {};
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  if (localtime_r(&now, &local)) std::strftime(text, sizeof text, "%x %X", &local);
  return MakeStringFromUtf8(text);
}

INewDocumentServices& GetNewDocumentServices() { return gServices ? *gServices : gDefaultServices; }

void SetNewDocumentServices(INewDocumentServices* services) { gServices = services; }

void CDbDatabase::Initialize(CDbRootElem* root) {
  if (mOwner) SetMainDatabase(nullptr);
  AdoptRoot(root);
  mLibrarySelection = NewVector();
  mChangedSymbols.clear();
  for (uint32_t aspect : kInitialAspects) EnsureAspect(aspect);
  mPathAttrsChanged = 0;
  mBitmapEditMode = 0;
  mChangeReasonsValid = 0;
  mChangeReasons = 0;
  mPixelsChanged = 0;
  mLayerListChanged = 0;
  mExportPreviewsStale = 0;
  mExportOptionsChanged = 0;
  mModified = 0;
  mStylesChanged = 0;
  mToolUpdatePending = 0;
  mCurrentLayerChanged = 0;
  const P<CDbTexture> texture = DefaultTexture(root);
  for (CPathAttrs& set : mPathAttrs) {
    set.brushColor = kUnusedColorMarker;
    set.fillColor = kUnusedColorMarker;
    set.brushLook = CDbBrushPathLook::CreateDefault();
    set.fillLook = CDbFillPathLook::CreateDefault();
    set.brushTexture = texture;
    set.fillTexture = texture;
  }
  if (root) GetNewDocumentServices().FillBuiltInLooks(root, false);
  mShowWebObjects = 0;
  if (root) FindCurrentLayerAndWebObjects(root);
  // Every symbol of the root counts as changed, so that the first idle update binds the
  // instances read with the page to their definitions.
  SymbolChanged(nullptr);
}

void CDbDatabase::FindCurrentLayerAndWebObjects(CDbRootElem* root) {
  root->RebuildLayerList(root->GetCurrentState());
  // New content goes to the layer right below the web layer (the last one when there is no web
  // layer), passing over layers that take no drawing as the current layer always does. Web
  // objects are shown when the web layer is visible in every state; a page without a web layer
  // has none to show (drawing them would ask for the missing layer).
  const int32_t count = root->GetLayerCount();
  for (int32_t i = 0; i < count; ++i) {
    P<CDbLayer> layer = root->GetLayer(i);
    if (!layer) continue;
    if (layer->GetLayerType() == kWebLayer) {
      mShowWebObjects = layer->GetVisibilitySummary() == 0 ? 1 : 0;
      break;
    }
    mCurrentLayerIndex = ResolveLayerIndex(i, true);
  }
}

void CDbDatabase::SetReadThumbnails(CDbReadThumbnails* thumbnails) { mThumbnailInfo = thumbnails; }

void CDbDatabase::ApplyReadThumbnails() {
  if (IsSymbolDatabase()) return;
  P<CDbReadThumbnails> stored = DynamicPointerCast<CDbReadThumbnails>(mThumbnailInfo);
  if (!stored) return;
  P<CDbDatabase> self(this);
  if (stored->images && stored->images->Count() > 0 && stored->names) {
    P<IVector> pages = GetPageList();
    int32_t n = 0;
    for (int32_t i = 0; i < pages->Count(); ++i) {
      P<CDbDatabase> page = DynamicPointerCast<CDbDatabase>(pages->At(i));
      if (!page || page->IsMasterPage()) continue;
      const int32_t at = n++;
      try {
        if (at >= stored->images->Count() || at >= stored->names->Count()) continue;
        P<CKpObject> image = stored->images->At(at);
        P<CKpString> name = DynamicPointerCast<CKpString>(stored->names->At(at));
        P<CKpString> pageName = page->GetPageName();
        if (image && name && pageName && name->Compare(pageName.get(), false) == 0)
          StorePageThumbnail(page.get(), image.get());
      } catch (...) {
        // One page's thumbnail is not worth failing the others: it is drawn anew when shown.
      }
    }
  }
  mThumbnailInfo = nullptr;
}

P<CDbDatabase> NewDocumentDatabase(const FloatRect* canvas, const TResolution* resolution,
                                   CKpDict* metadata, uint32_t canvasColor) {
  P<CDbDatabase> database;
  P<CDbRootElem> root;
  try {
    bool builtIn = false;
    StWaitCursor wait;
    database = GetNewDocumentServices().ReadDefaultDocument(&builtIn);
    root = database ? database->GetRootElem() : nullptr;
    if (root)
      ApplyNewDocumentValues(*database, *root, canvas, resolution, metadata, canvasColor, builtIn);
  } catch (...) {
    // A damaged or unreadable default document only means the new document starts empty.
    database = nullptr;
    root = nullptr;
  }
  if (!database || !root) {
    // The built-in page needs a canvas and a resolution; missing ones are an empty canvas at the
    // usual 72 per inch.
    const FloatRect emptyCanvas{0.0f, 0.0f, 0.0f, 0.0f};
    const TResolution defaultResolution;
    root = CDbRootElem::NewRootElem(canvas ? canvas : &emptyCanvas,
                                    resolution ? resolution : &defaultResolution, metadata,
                                    canvasColor);
    // The root keeps a transparent canvas as transparent white, whatever the colour bytes.
    root->SetCanvasColor(canvasColor);
    database = NewDbDatabase(root.get());
  }
  if (!metadata)
    if (P<CKpDict> table = root->GetPngText())
      table->SetValue(InternString(u"CreationTime").get(),
                      GetNewDocumentServices().FormatCurrentDateTime().get());
  GetNewDocumentServices().FillBuiltInLooks(root.get(), true);
  GetDocCreateServices().ApplyExportPreferences(database.get());
  database->SetFileVersion(kNewDocumentFileVersion);
  database->SetFileRevision(kNewDocumentFileRevision);
  return database;
}
