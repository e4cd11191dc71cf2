#include "document/root/CDbRootElem.h"

#include <algorithm>
#include <ctime>
#include <new>
#include <vector>

#include "base/CKpDict.h"
#include "base/CKpString.h"
#include "base/CVector.h"
#include "base/EVekErr.h"
#include "base/IVector.h"
#include "base/resources/ResourceStrings.h"
#include "document/database/CDbDatabase.h"
#include "document/elements/CDbCel.h"
#include "document/elements/CDbLayer.h"
#include "document/elements/ElementTreeWalk.h"
#include "document/images/CDbImage.h"
#include "document/images/CDbMask.h"
#include "document/looks/CDbBrushPathLook.h"
#include "document/looks/CDbFillPathLook.h"
#include "document/looks/CDbGradientLook.h"
#include "document/looks/CDbLookDict.h"
#include "document/looks/LookMgr.h"
#include "document/root/CCelEnumeration.h"
#include "document/root/CGuidesHandle.h"
#include "document/root/IDbMasterPageLayer.h"
#include "document/root/IDbSharedLayer.h"
#include "document/root/CUniqueName.h"
#include "document/root/IDbSymbolDefinition.h"
#include "document/root/SubLayerLevels.h"
#include "document/services/CDocMgr.h"
#include "document/services/DocumentPreferences.h"

namespace {

// String resources naming the two layers of a new document.
constexpr int32_t kFirstLayerNameId = 11320;
constexpr int32_t kWebLayerNameId = 11321;
// The most states a layer keeps.
constexpr int32_t kMaxStateCount = 32767;

P<CKpString> LayerName(int32_t id, const char16_t* fallback) {
  P<CKpString> name = FindResourceString(0, id);
  return name ? name : MakeString(fallback);
}

// The text table of a new document: the program that made it and the day it was made.
P<CKpDict> NewPngText() {
  P<CKpDict> table = NewDict();
  table->SetValue(InternString(u"Software").get(), MakeString(u"Emberlane").get());
  char date[64] = {};
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  if (localtime_r(&now, &local)) std::strftime(date, sizeof date, "%x", &local);
  table->SetValue(InternString(u"CreationTime").get(), MakeStringFromUtf8(date).get());
  return table;
}

CDbLayer* AsLayer(const P<CKpObject>& item) { return dynamic_cast<CDbLayer*>(item.get()); }

void AppendLayersInside(IVector& list, CDbCel* cel, int32_t state) {
  P<IVector> children = cel ? cel->GetChildren() : nullptr;
  if (!children) return;
  // From the last child to the first, each sub-layer followed by the layers inside it. A
  // sub-layer answers its single cel whatever the state, except directly below a master page
  // layer, where it keeps one per state: asking for the state covers both.
  for (int32_t i = children->Count() - 1; i >= 0; --i) {
    CDbLayer* sub = dynamic_cast<CDbLayer*>(children->At(i).get());
    if (!sub) continue;
    list.Append(sub);
    AppendLayersInside(list, sub->GetCelIfAny(state).get(), state);
  }
}

}  // namespace

bool ReadRootBoolPreference(const char16_t* key, bool missing) {
  return ReadBooleanPreference(GetDocumentRuntimePreferences().get(), key, missing);
}

int32_t ReadRootIntegerPreference(const char16_t* key, int32_t missing) {
  return ReadIntegerPreference(GetDocumentRuntimePreferences().get(), key, missing);
}

// --- Construction and lifetime -------------------------------------------------------------------

CDbRootElem::CDbRootElem() {
  mUniqueName = CUniqueName::CreateRandom();
  mSavedSelections.rehash(100);
  mLayersBySerial.rehash(100);
  mSharedContentList = NewVector();
}

P<CDbRootElem> CDbRootElem::Create() {
  return P<CDbRootElem>::Adopt(ThrowIfNull(new (std::nothrow) CDbRootElem()));
}

P<CDbRootElem> CDbRootElem::NewRootElem(const FloatRect* canvas, const TResolution* resolution,
                                        CKpDict* pngText, uint32_t canvasColor) {
  P<CDbRootElem> root = Create();
  root->InitNewDocument(canvas, resolution, pngText, canvasColor);
  return root;
}

CDbRootElem::~CDbRootElem() = default;

void CDbRootElem::InitNewDocument(const FloatRect* canvas, const TResolution* resolution,
                                  CKpDict* pngText, uint32_t canvasColor) {
  if (!canvas) throw EBadParam();
  mCanvasRect = *canvas;
  if (!resolution) throw EBadParam();
  mResolution = resolution->value;
  mResolutionUnits = resolution->unit;
  mCanvasColor = canvasColor;

  P<CDbLayer> first = NewDbLayer(LayerName(kFirstLayerNameId, u"Layer 1").get(), kNormalLayer,
                                 kLayerNotShared);
  P<CDbLayer> web =
      NewDbLayer(LayerName(kWebLayerNameId, u"Web Layer").get(), kWebLayer, kLayerShared);
  P<IVector> layers = NewVector();
  layers->Append(first.get());
  layers->Append(web.get());
  mLayers = layers;
  mSymbols = NewVector();
  mStyles = NewVector();
  mStateCount = 1;
  SetStateCount(1);
  mPngText = pngText ? P<CKpDict>(pngText) : NewPngText();
  mBrushLooks = NewLookDict();
  mFillLooks = NewLookDict();
  mEffectLooks = NewLookDict();
  mGradientLooks = NewLookDict();
  mAddedPatterns = NewDict();
  mAddedTextures = NewDict();
  mTextures = GetLookMgr().GetTextures()->Copy();
  mPatterns = GetLookMgr().GetPatterns()->Copy();
  // The default looks: the default ramp, the default fill and the default brush, plain and
  // anti-aliased.
  AddLookToCategoryDict(mGradientLooks.get(), CDbGradientLook::CreateFromRamp(nullptr).get());
  AddLookToCategoryDict(mFillLooks.get(), CDbFillPathLook::CreateDefault().get());
  TBrushParms brush = DefaultBrushParms();
  brush.antiAliased = 0;
  AddLookToCategoryDict(mBrushLooks.get(), CDbBrushPathLook::CreateFromParms(&brush).get());
  brush.antiAliased = 1;
  AddLookToCategoryDict(mBrushLooks.get(), CDbBrushPathLook::CreateFromParms(&brush).get());
  mVerticalGuides = CGuidesHandle::Create();
  mHorizontalGuides = CGuidesHandle::Create();
  CloneSharedLooks();
  RebuildLayerList(0);
}

void CDbRootElem::Close() {
  if (mClosed) return;
  mClosed = true;
  P<CDbRootElem> self(this);
  CDbDatabase* database = mDatabase;
  auto detach = [database](CDbElement& e) {
    if (database && e.GetDatabase().get() == database) e.SetDatabase(nullptr);
  };
  auto detachAll = [&](IVector* items) {
    if (!items) return;
    for (int32_t i = 0; i < items->Count(); ++i)
      ForEachInTree(DynamicPointerCast<CDbElement>(items->At(i)).get(), detach);
  };
  detachAll(mLayers.get());
  detachAll(mSharedContentList.get());
  for (auto& [id, layer] : mSharedWebLayers) ForEachInTree(layer.get(), detach);
  if (mSymbols)
    for (int32_t i = 0; i < mSymbols->Count(); ++i)
      if (P<CDbRootElem> symbol = DynamicPointerCast<CDbRootElem>(mSymbols->At(i)))
        if (P<IVector> layers = symbol->GetLayers()) detachAll(layers.get());
  DetachSymbols();

  mLayerList = nullptr;
  mLayerListState = -1;
  mLayersBySerial.clear();
  mSerialOfLayer.clear();
  mSharedContents.clear();
  mSharedWebLayers.clear();
  mSharedContentList = NewVector();
  mLayers = nullptr;
  mSymbols = nullptr;
  mStyles = nullptr;
  mJpegMask = nullptr;
  mSavedSelections.clear();
  mDatabase = nullptr;
}

CDbRootElem* CDbRootElem::ForwardTarget(bool& missing) const {
  missing = false;
  if (!mDatabase || mDatabase->IsMainDatabase()) return nullptr;
  P<CDbDatabase> main = mDatabase->GetMainDatabase();
  // The main database keeps its root alive; the raw pointer outlives this call.
  CDbRootElem* root = main ? main->GetRootElem().get() : nullptr;
  if (root == this) return nullptr;
  if (!root) missing = true;
  return root;
}

// Runs the operation on the root that holds the document-wide value: the main database's root for
// another page. Nothing when that root cannot be had.
#define FORWARD_OR_RETURN(call, ...)                  \
  do {                                                \
    bool missing = false;                             \
    if (CDbRootElem* target = ForwardTarget(missing)) \
      return target->call;                            \
    if (missing) return __VA_ARGS__;                  \
  } while (false)

// --- States --------------------------------------------------------------------------------------

void CDbRootElem::StoreStateCount(int32_t count) {
  if (count < 0 || count > kMaxStateCount) throw EBadParam();
  mStateCount = count;
}

void CDbRootElem::SetStateCount(int32_t count) {
  if (count < 0 || count > kMaxStateCount) throw EBadParam();
  if (mLayers)
    for (int32_t i = 0; i < mLayers->Count(); ++i)
      if (CDbLayer* layer = AsLayer(mLayers->At(i))) layer->SetStateCount(count);
  mStateCount = count;
}

void CDbRootElem::SetCurrentState(int32_t state) {
  // The state indexes the layers' cels: one from a file or a script is checked here.
  if (state < 0 || state >= std::max(mStateCount, 1)) throw EBadParam();
  mCurrentState = state;
  if (state != mLayerListState) RebuildLayerList(state);
}

// --- Canvas, grid and guides ---------------------------------------------------------------------

uint32_t CDbRootElem::GetCanvasColor() { return mCanvasColor; }

void CDbRootElem::SetCanvasColor(uint32_t color) {
  mCanvasColor = (color & 0xFF) == 0 ? kTransparentCanvasColor : color;
  GetDocMgr()->Notify(kDocMgrCanvasColorChanged, this);
}

void CDbRootElem::SetResolution(const TResolution& resolution) {
  mResolution = resolution.value;
  mResolutionUnits = resolution.unit;
}

void CDbRootElem::GetGrid(FloatPoint* origin, FloatPoint* spacing, uint32_t* color) {
  FORWARD_OR_RETURN(GetGrid(origin, spacing, color));
  if (origin) *origin = mGridOrigin;
  if (spacing) *spacing = mGridSpacing;
  if (color) *color = mGridColor;
}

void CDbRootElem::SetGrid(const FloatPoint& origin, const FloatPoint& spacing, uint32_t color) {
  FORWARD_OR_RETURN(SetGrid(origin, spacing, color));
  mGridOrigin = origin;
  mGridSpacing = spacing;
  mGridColor = color;
}

P<CGuidesHandle> CDbRootElem::GetGuides(int32_t orientation) const {
  if (orientation == 0) return mHorizontalGuides;
  if (orientation == 1) return mVerticalGuides;
  return nullptr;
}

void CDbRootElem::SetGuides(int32_t orientation, CGuidesHandle* guides) {
  if (orientation == 0) mHorizontalGuides = guides;
  if (orientation == 1) mVerticalGuides = guides;
}

void CDbRootElem::GetGuideOptions(bool* locked, uint32_t* color) const {
  if (locked) *locked = ReadRootBoolPreference(u"LockGuides", false);
  if (color) *color = static_cast<uint32_t>(ReadRootIntegerPreference(u"GuideColor", static_cast<int32_t>(0xFFFF00FF)));
}

void CDbRootElem::SetGuideOptions(bool locked, uint32_t color) {
  FORWARD_OR_RETURN(SetGuideOptions(locked, color));
  mGuidesLocked = locked;
  mGuideColor = color;
}

void CDbRootElem::GetNineSliceGuideOptions(bool* shown, uint32_t* color) {
  mNineSliceGuideColor = static_cast<uint32_t>(ReadRootIntegerPreference(
      u"NineSliceGuideColor", static_cast<int32_t>(mNineSliceGuideColor)));
  if (shown) *shown = mNineSliceGuidesShown;
  if (color) *color = mNineSliceGuideColor;
}

void CDbRootElem::SetNineSliceGuideOptions(bool shown, uint32_t color) {
  mNineSliceGuidesShown = shown;
  mNineSliceGuideColor = color;
  GetDocumentRuntimePreferences()->SetLong(u"NineSliceGuideColor", static_cast<int32_t>(color));
}

// --- Onion skinning ------------------------------------------------------------------------------

void CDbRootElem::SetOnionSkin(int32_t before, int32_t after) {
  mOnionSkinBefore = std::max(before, 0);
  mOnionSkinAfter = std::max(after, 0);
}

void CDbRootElem::GetOnionSkinRange(int32_t state, int32_t* first, int32_t* last,
                                    bool checkPreference) {
  if (!first || !last) return;
  *first = *last = state;
  if (checkPreference && !ReadRootBoolPreference(u"MultiFrameEditing", false)) return;
  if (mOnionSkinBefore >= 0) *first = std::min(state, std::max(state - mOnionSkinBefore, 0));
  if (mOnionSkinAfter >= 0) *last = std::min(mStateCount - 1, std::max(state, state + mOnionSkinAfter));
}

// --- Page settings -------------------------------------------------------------------------------

void CDbRootElem::GetHtmlSettings(CDbHtmlSettings& out) const {
  out.backgroundUrl = mBackgroundUrl;
  out.defaultAltText = mDefaultAltText;
  out.imageMapType = mImageMapType;
}

void CDbRootElem::SetHtmlSettings(const CDbHtmlSettings& settings) {
  mBackgroundUrl = settings.backgroundUrl;
  mDefaultAltText = settings.defaultAltText;
  mImageMapType = settings.imageMapType;
}

P<CKpString> CDbRootElem::GetLastExportFolder() const { return mLastExportFolder; }
void CDbRootElem::SetLastExportFolder(CKpString* folder) { mLastExportFolder = folder; }
P<CKpString> CDbRootElem::GetLastExportFile() const { return mLastExportFile; }
void CDbRootElem::SetLastExportFile(CKpString* file) { mLastExportFile = file; }
P<CKpDict> CDbRootElem::GetPngText() const { return mPngText; }
void CDbRootElem::SetOpaqueBlock(const uint8_t* bytes, size_t size) {
  if (size == 0) {
    mOpaqueBlock.clear();
    return;
  }
  if (!bytes || size < 4) throw EBadParam();
  const uint32_t length = (uint32_t{bytes[0]} << 24) | (uint32_t{bytes[1]} << 16) |
                          (uint32_t{bytes[2]} << 8) | uint32_t{bytes[3]};
  if (length != size - 4) throw EBadParam();
  mOpaqueBlock.assign(bytes, bytes + size);
}

P<CUniqueName> CDbRootElem::GetUniqueName() const { return mUniqueName; }
void CDbRootElem::SetUniqueName(CUniqueName* name) { mUniqueName = name; }

P<CKpString> CDbRootElem::GetDocumentName() const { return mDocumentName; }
void CDbRootElem::SetDocumentName(CKpString* name) { mDocumentName = name; }

P<CDbMask> CDbRootElem::GetJpegMask() { return mJpegMask; }
void CDbRootElem::SetJpegMask(CDbMask* mask) { mJpegMask = mask; }

CDbRootElem::SavedSelections CDbRootElem::GetSavedSelections() { return mSavedSelections; }

void CDbRootElem::SetSavedSelections(const SavedSelections& selections) {
  mSavedSelections = selections;
}

// --- Top-level layers ----------------------------------------------------------------------------

P<IVector> CDbRootElem::GetLayers() const { return mLayers; }

void CDbRootElem::RegisterLayerSerial(CDbElement* layer) {
  const int32_t serial = mNextLayerSerial++;
  mLayersBySerial[serial] = dynamic_cast<CDbLayer*>(layer);
  mSerialOfLayer[layer] = serial;
}

void CDbRootElem::UnregisterLayerSerial(CDbElement* layer) {
  if (!layer) return;
  auto at = mSerialOfLayer.find(layer);
  if (at == mSerialOfLayer.end()) return;
  mLayersBySerial.erase(at->second);
  mSerialOfLayer.erase(at);
}

int32_t CDbRootElem::GetLayerSerial(const CDbElement* layer) const {
  auto at = mSerialOfLayer.find(layer);
  return at == mSerialOfLayer.end() ? 0 : at->second;
}

CDbLayer* CDbRootElem::FindLayerBySerial(int32_t serial) const {
  auto at = mLayersBySerial.find(serial);
  return at == mLayersBySerial.end() ? nullptr : at->second;
}

void CDbRootElem::InsertLayerQuietly(CDbElement* layer, int32_t position) {
  if (!layer) throw EBadParam();
  if (!mLayers) mLayers = NewVector();
  if (position == kAppendChild) position = mLayers->Count();
  if (position < 0 || position > mLayers->Count()) throw EBadParam();
  mLayers->InsertAt(layer, position);
}

void CDbRootElem::AddLayer(CDbElement* element) {
  if (!element) throw EBadParam();
  auto* layer = dynamic_cast<CDbLayer*>(element);
  const int32_t count = mLayers ? mLayers->Count() : 0;
  if (dynamic_cast<IDbSharedLayer*>(element)) {
    // A shared layer keeps its own states and goes just below the top layer.
    InsertLayerQuietly(element, count == 0 ? 0 : count - 1);
  } else {
    if (layer) layer->SetStateCount(mStateCount);
    CDbLayer* top = count > 0 ? AsLayer(mLayers->At(count - 1)) : nullptr;
    const bool webOnTop = top && top->GetLayerType() == kWebLayer;
    InsertLayerQuietly(element, webOnTop ? count - 1 : count);
  }
  RegisterLayerSerial(element);
}

void CDbRootElem::InsertLayer(CDbElement* element, int32_t position) {
  if (auto* layer = dynamic_cast<CDbLayer*>(element)) layer->SetStateCount(mStateCount);
  InsertLayerQuietly(element, position);
  RegisterLayerSerial(element);
}

void CDbRootElem::RemoveLayer(CDbElement* layer) {
  UnregisterLayerSerial(layer);
  if (!mLayers || !mLayers->Remove(layer)) throw EInternalError();
}

bool CDbRootElem::ReplaceLayer(CDbElement* newLayer, CDbElement* oldLayer) {
  const int32_t position = mLayers ? mLayers->IndexOf(oldLayer, 0) : -1;
  RemoveLayer(oldLayer);
  InsertLayer(newLayer, position);
  return true;
}

void CDbRootElem::SetLayers(IVector* layers) {
  if (!layers || layers->Count() == 0) throw EBadParam();
  // A vector of our own: the caller (an undo record swapping layer lists) keeps the one it gave,
  // and later edits of the page must not reach into it.
  mLayers = layers->Copy();
  // The pages that show the master page show its new layers.
  if (!mDatabase || !mDatabase->IsMasterPage()) return;
  P<IVector> pages = mDatabase->GetMainDatabase()->GetPageList();
  for (int32_t i = 0; pages && i < pages->Count(); ++i) {
    auto* page = dynamic_cast<CDbDatabase*>(pages->At(i).get());
    P<CDbRootElem> root = page ? page->GetRootElem() : nullptr;
    P<CDbLayer> shown = root ? root->GetMasterPageLayer() : nullptr;
    if (auto* master = dynamic_cast<IDbMasterPageLayer*>(shown.get())) master->Rebuild();
  }
}

P<CDbLayer> CDbRootElem::GetWebLayer(int32_t* position) {
  P<CDbLayer> web;
  int32_t at = -1;
  const int32_t count = mLayers ? mLayers->Count() : 0;
  for (int32_t i = count - 1; i >= 0; --i) {
    CDbLayer* layer = AsLayer(mLayers->At(i));
    if (layer && layer->GetLayerType() == kWebLayer) {
      web = layer;
      at = count - 1 - i;
    }
  }
  if (position) *position = at;
  if (!web) throw EInternalError();
  return web;
}

P<CDbLayer> CDbRootElem::FindTopOrdinaryLayer() {
  const int32_t count = mLayers ? mLayers->Count() : 0;
  for (int32_t i = count - 1; i >= 0; --i)
    if (CDbLayer* layer = AsLayer(mLayers->At(i)); layer && layer->GetLayerType() == kNormalLayer)
      return P<CDbLayer>(layer);
  return nullptr;
}

P<CDbCel> CDbRootElem::GetWebCel(bool visibleOnly) {
  P<CDbLayer> web = GetWebLayer();
  if (visibleOnly && !web->IsVisibleInState(0)) return nullptr;
  return web->GetCelIfAny(0);
}

bool CDbRootElem::HasVisibleWebCel() { return static_cast<bool>(GetWebCel(true)); }

void CDbRootElem::RefreshLayers(bool reset) {
  if (!mLayers) return;
  for (int32_t i = 0; i < mLayers->Count(); ++i) {
    CDbLayer* layer = AsLayer(mLayers->At(i));
    if (!layer) continue;
    if (reset) {
      layer->SetShareMode(kShareOwn);
    } else if (auto* master = dynamic_cast<IDbMasterPageLayer*>(layer)) {
      master->MarkReadOnly();
      layer->SetLevel(0);
      UpdateSubLayerLevels(mDatabase, layer);
    } else if (auto* shared = dynamic_cast<IDbSharedLayer*>(layer)) {
      shared->MarkShared();
    } else {
      layer->SetShareMode(kShareOwn);
    }
  }
  if (reset) return;
  // Shared layers inside the web layer (shared slices and hotspots) are parts of shared content
  // too. A page without a web layer has none.
  CDbLayer* web = nullptr;
  for (int32_t i = mLayers->Count() - 1; i >= 0; --i)
    if (CDbLayer* layer = AsLayer(mLayers->At(i)); layer && layer->GetLayerType() == kWebLayer)
      web = layer;
  P<CDbCel> cel = web ? web->GetCelIfAny(0) : nullptr;
  P<IVector> children = cel ? cel->GetChildren() : nullptr;
  if (!children) return;
  for (int32_t i = 0; i < children->Count(); ++i)
    if (auto* shared = dynamic_cast<IDbSharedLayer*>(children->At(i).get())) shared->MarkShared();
}

// --- Flat layer list -----------------------------------------------------------------------------

P<IVector> CDbRootElem::BuildLayerList(int32_t state) {
  P<IVector> list = NewVector();
  if (!mLayers) return list;
  for (int32_t i = 0; i < mLayers->Count(); ++i) {
    CDbLayer* layer = AsLayer(mLayers->At(i));
    if (!layer) continue;
    list->Append(layer);
    AppendLayersInside(*list, layer->GetCelIfAny(state).get(), state);
  }
  return list;
}

void CDbRootElem::RebuildLayerList(int32_t state) {
  mLayerList = BuildLayerList(state);
  mLayerListState = state;
}

int32_t CDbRootElem::GetLayerCount() {
  if (!mLayerList) RebuildLayerList(0);
  return mLayerList->Count();
}

P<CDbLayer> CDbRootElem::GetLayer(int32_t index) {
  if (index < 0) return nullptr;
  if (mLayerList && index < mLayerList->Count())
    return DynamicPointerCast<CDbLayer>(mLayerList->At(index));
  if (index == 0) return nullptr;
  RebuildLayerList(0);
  if (index < mLayerList->Count()) return DynamicPointerCast<CDbLayer>(mLayerList->At(index));
  return nullptr;
}

int32_t CDbRootElem::IndexOfLayer(const CDbElement* layer) {
  if (!mLayerList) RebuildLayerList(0);
  const int32_t index = mLayerList->IndexOf(layer, 0);
  if (index >= 0) return index;
  RebuildLayerList(0);
  return mLayerList->IndexOf(layer, 0);
}

// --- Shared layer registries ---------------------------------------------------------------------

void CDbRootElem::AddSharedContent(const std::string& id, CDbLayer* content) {
  if (!content) throw EBadParam();
  mSharedContents[id] = content;
  mSharedContentList->Append(content);
}

P<CDbLayer> CDbRootElem::FindSharedContent(const std::string& id) {
  return P<CDbLayer>(mSharedContents[id]);
}

bool CDbRootElem::RemoveSharedContent(const std::string& id) {
  CDbLayer* content = mSharedContents[id];
  if (!content) return false;
  P<CDbLayer> keep(content);
  mSharedContentList->Remove(content);
  mSharedContents.erase(id);
  if (mSharedWebLayers[id]) mSharedWebLayers.erase(id);
  return true;
}

void CDbRootElem::AddSharedWebLayer(CDbLayer* layer) {
  auto* shared = dynamic_cast<IDbSharedLayer*>(layer);
  if (shared && shared->IsSharedToAllPages()) mSharedWebLayers[shared->GetUid()] = layer;
}

bool CDbRootElem::RemoveSharedWebLayer(CDbLayer* layer) {
  if (!layer) return false;
  if (auto* shared = dynamic_cast<IDbSharedLayer*>(layer)) {
    auto at = mSharedWebLayers.find(shared->GetUid());
    if (at != mSharedWebLayers.end() && at->second) mSharedWebLayers.erase(at);
  }
  return true;
}

namespace {

bool IsSharedLayerWithId(CKpObject* item, const std::string& id) {
  auto* shared = dynamic_cast<IDbSharedLayer*>(item);
  return shared && dynamic_cast<CDbLayer*>(item) && shared->GetUid() == id;
}

}  // namespace

P<CDbLayer> CDbRootElem::GetMasterPageLayer() {
  const int32_t count = mLayers ? mLayers->Count() : 0;
  for (int32_t i = 0; i < count; ++i) {
    P<CKpObject> item = mLayers->At(i);
    if (dynamic_cast<IDbMasterPageLayer*>(item.get())) return DynamicPointerCast<CDbLayer>(item);
  }
  return nullptr;
}

P<CDbLayer> CDbRootElem::FindSharedLayer(const std::string& id) {
  const int32_t count = mLayers ? mLayers->Count() : 0;
  for (int32_t i = 0; i < count; ++i) {
    P<CKpObject> item = mLayers->At(i);
    if (IsSharedLayerWithId(item.get(), id)) return DynamicPointerCast<CDbLayer>(item);
  }
  return nullptr;
}

P<CDbLayer> CDbRootElem::FindSharedLayerInWebLayer(const std::string& id) {
  P<CDbLayer> web = GetWebLayer();
  if (web->GetLayerType() != kWebLayer) return nullptr;
  P<CDbCel> cel = web->GetCelIfAny(0);
  P<IVector> children = cel ? cel->GetChildren() : nullptr;
  const int32_t count = children ? children->Count() : 0;
  for (int32_t i = 0; i < count; ++i) {
    P<CKpObject> item = children->At(i);
    if (IsSharedLayerWithId(item.get(), id)) return DynamicPointerCast<CDbLayer>(item);
  }
  return nullptr;
}

bool CDbRootElem::HasSharedWebLayer(const std::string& id) {
  return static_cast<bool>(mSharedWebLayers[id]);
}

// --- Symbol and style lists ----------------------------------------------------------------------

P<IVector> CDbRootElem::GetSymbols() {
  FORWARD_OR_RETURN(GetSymbols(), nullptr);
  return mSymbols;
}

void CDbRootElem::SetSymbols(IVector* symbols) {
  FORWARD_OR_RETURN(SetSymbols(symbols));
  mSymbols = symbols ? P<IVector>(symbols) : NewVector();
  // Delivered once at the document manager's next flush, however often it is marked.
  if (P<CDocMgrMultiObservable> observable = GetDocMgr()->GetObservable())
    observable->SetChanged(kDocMgrSymbolsChanged);
}

P<IVector> CDbRootElem::GetStyles() {
  FORWARD_OR_RETURN(GetStyles(), nullptr);
  return mStyles;
}

void CDbRootElem::SetStyles(IVector* styles) {
  FORWARD_OR_RETURN(SetStyles(styles));
  mStyles = styles ? P<IVector>(styles) : NewVector();
}

namespace {

// The symbols of the list in order, each with its definition; items that are not symbols are
// skipped.
template <typename Visit>
void ForEachSymbol(const P<IVector>& symbols, Visit visit) {
  if (!symbols) return;
  P<IVector> snapshot = symbols->Copy();
  for (int32_t i = 0; i < snapshot->Count(); ++i) {
    P<CDbRootElem> root = DynamicPointerCast<CDbRootElem>(snapshot->At(i));
    auto* symbol = dynamic_cast<IDbSymbolDefinition*>(root.get());
    if (symbol && !visit(root, *symbol)) return;
  }
}

bool SameText(const CKpString* a, const CKpString* b) {
  return a && b && a->Compare(b, true) == 0;
}

}  // namespace

P<CDbRootElem> CDbRootElem::FindSymbolById(const CUniqueName* name) {
  FORWARD_OR_RETURN(FindSymbolById(name), nullptr);
  if (CUniqueName::GetId(name) == 0) return nullptr;
  P<CDbRootElem> found;
  ForEachSymbol(mSymbols, [&](const P<CDbRootElem>& root, IDbSymbolDefinition& symbol) {
    if (symbol.GetSymbolName().get() == name) found = root;
    return !found;
  });
  return found;
}

P<CDbRootElem> CDbRootElem::FindLinkedSymbol(const CKpString* path, const CUniqueName* name) {
  FORWARD_OR_RETURN(FindLinkedSymbol(path, name), nullptr);
  if (!path) return nullptr;
  P<CDbRootElem> found;
  ForEachSymbol(mSymbols, [&](const P<CDbRootElem>& root, IDbSymbolDefinition& symbol) {
    if (symbol.HasLinkName() && SameText(symbol.GetLinkSource().get(), path) &&
        symbol.GetLinkName().get() == name)
      found = root;
    return !found;
  });
  return found;
}

P<CDbRootElem> CDbRootElem::FindSymbolByName(const CKpString* label) {
  FORWARD_OR_RETURN(FindSymbolByName(label), nullptr);
  P<CDbRootElem> found;
  ForEachSymbol(mSymbols, [&](const P<CDbRootElem>& root, IDbSymbolDefinition& symbol) {
    if (SameText(symbol.GetSymbolLabel().get(), label)) found = root;
    return !found;
  });
  return found;
}

P<CDbRootElem> CDbRootElem::FindSymbolByNameAndType(const CKpString* label, int32_t type) {
  FORWARD_OR_RETURN(FindSymbolByNameAndType(label, type), nullptr);
  P<CDbRootElem> found;
  ForEachSymbol(mSymbols, [&](const P<CDbRootElem>& root, IDbSymbolDefinition& symbol) {
    if (symbol.GetSymbolType() == type && SameText(symbol.GetSymbolLabel().get(), label))
      found = root;
    return true;  // the last match counts
  });
  return found;
}

P<IVector> CDbRootElem::GetSymbolsUsedBy(const CUniqueName* name) {
  FORWARD_OR_RETURN(GetSymbolsUsedBy(name), NewVector());
  P<IVector> used = NewVector();
  P<CDbRootElem> root = FindSymbolById(name);
  auto* user = dynamic_cast<IDbSymbolDefinition*>(root.get());
  if (!user) return used;
  ForEachSymbol(mSymbols, [&](const P<CDbRootElem>& candidate, IDbSymbolDefinition& symbol) {
    if (candidate == root || user->ContainsSymbol(symbol.GetSymbolName().get()))
      used->Append(candidate.get());
    return true;
  });
  return used;
}

void CDbRootElem::DetachSymbols() {
  if (mDatabase && !mDatabase->IsMainDatabase()) return;
  if (!mSymbols) return;
  P<IVector> symbols = mSymbols->Copy();
  for (int32_t i = 0; i < symbols->Count(); ++i)
    if (auto* symbol = dynamic_cast<IDbSymbolDefinition*>(symbols->At(i).get()))
      symbol->ClearOwnerRoot();
}

// --- Copying -------------------------------------------------------------------------------------

void CDbRootElem::CopyFrom(CDbRootElem* source, int32_t copyMode, bool shareBehaviors,
                           P<CNineSliceGuideHandle>& guides) {
  if (!source) throw EBadParam();
  const TResolution resolution = source->GetResolution();
  P<CKpDict> text = source->mPngText ? source->mPngText->Copy() : nullptr;
  InitNewDocument(&source->mCanvasRect, &resolution, text.get(), source->GetCanvasColor());
  mStateCount = source->mStateCount;
  mLayers = source->mLayers ? source->mLayers->Copy() : NewVector();
  for (int32_t i = 0; i < mLayers->Count(); ++i) {
    P<CDbElement> layer = DynamicPointerCast<CDbElement>(mLayers->At(i));
    if (!layer) continue;
    // The copy mode reaches the layers as their clone flags.
    P<CDbElement> copy = copyMode != 0 || shareBehaviors
                             ? layer->Clone(nullptr, copyMode | (shareBehaviors ? 4 : 0), guides)
                             : layer->Duplicate();
    mLayers->SetAt(copy.get(), i);
    RegisterLayerSerial(copy.get());
  }
  mLayerList = nullptr;
  mLayerListState = -1;
}

P<IVector> CDbRootElem::CloneLayersTransformed(CDbRootElem* source, const CKpMatrix* transform,
                                               P<CNineSliceGuideHandle>& guides) {
  if (!source) throw EBadParam();
  P<IVector> result = source->mLayers ? source->mLayers->Copy() : NewVector();
  // Effects follow the transform when the preference says so (never with 9-slice guides); the
  // resampling of edit transforms applies to the bitmaps.
  const int32_t flags =
      (!guides && ReadRootBoolPreference(u"XformToolXformsBFE", false) ? 1 : 0) |
      static_cast<int32_t>(GetTransformResampling(1));
  for (int32_t i = 0; i < result->Count(); ++i)
    if (P<CDbElement> layer = DynamicPointerCast<CDbElement>(result->At(i)))
      result->SetAt(layer->Clone(transform, flags, guides).get(), i);
  return result;
}
