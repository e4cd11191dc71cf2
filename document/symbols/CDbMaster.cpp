#include "document/symbols/CDbMaster.h"

#include <algorithm>
#include <ctime>
#include <new>
#include <unordered_set>

#include "base/CKpString.h"
#include "base/CVector.h"
#include "base/EVekErr.h"
#include "base/IEnumeration.h"
#include "base/IVector.h"
#include "base/threads/MainThread.h"
#include "document/database/CDbDatabase.h"
#include "document/database/CDbExportOptionsHolder.h"
#include "document/elements/CDbAlias.h"
#include "document/elements/CDbCel.h"
#include "document/elements/CDbElement.h"
#include "document/elements/CDbLayer.h"
#include "document/elements/CNineSliceGuideHandle.h"
#include "document/elements/IDbSymbolKind.h"
#include "document/elements/IDbText.h"
#include "document/images/CDbImage.h"
#include "document/images/CDbMask.h"
#include "document/root/CCelEnumeration.h"
#include "document/root/CPickInfo.h"
#include "document/root/CRenderRequest.h"
#include "document/root/CUniqueName.h"
#include "document/root/CDbRenderer.h"
#include "document/root/CGuidesHandle.h"
#include "document/services/CDocMgr.h"
#include "document/services/CFeedbackContext.h"
#include "document/services/ExportOptionsChecks.h"
#include "document/services/SymbolEditingServices.h"
#include "document/symbols/CDbSymbolDatabase.h"
#include "document/symbols/SymbolButtonServices.h"
#include "document/web/CDbURL.h"
#include "document/web/CDbSliceURL.h"

namespace {

// An empty symbol measures as this square, so that it can still be placed and picked.
constexpr FloatRect kEmptySymbolBounds{-30.0f, -30.0f, 30.0f, 30.0f};
constexpr int32_t kButtonStateCount = 4;
// The cel flags with which a cached bitmap is placed without being resampled.
constexpr int32_t kPlaceCopyFlags = 0x100;
// The registration mark is drawn black (the kind takes the style's low byte).
constexpr uint32_t kRegistrationMarkStyle = 255;

P<CUniqueName> NoName() { return CUniqueName::FromId(0); }

// Every element of the tree under the element, depth first: the element, its children, its mask.
template <typename Visit>
bool AnyInTree(CDbElement* top, Visit visit) {
  std::vector<P<CDbElement>> pending;
  if (top) pending.emplace_back(top);
  while (!pending.empty()) {
    P<CDbElement> e = std::move(pending.back());
    pending.pop_back();
    if (visit(*e)) return true;
    if (P<CDbElement> mask = e->GetMask()) pending.push_back(std::move(mask));
    if (P<IVector> children = e->GetChildren())
      for (int32_t i = children->Count() - 1; i >= 0; --i)
        if (P<CDbElement> child = DynamicPointerCast<CDbElement>(children->At(i)))
          pending.push_back(std::move(child));
  }
  return false;
}

// The cels of the state, bottom first, with their layers.
template <typename Visit>
void ForEachStateCel(CDbRootElem& root, int32_t state, bool visibleOnly, Visit visit) {
  P<IEnumeration> walk =
      root.NewCelEnumeration(kOrdinaryLayers, visibleOnly, false, state, false, false);
  auto* cels = static_cast<CCelEnumeration*>(walk.get());
  P<CDbCel> cel;
  P<CDbLayer> layer;
  while (cels->HasMore()) {
    CCelEnumeration::NextWithLayer(cels, cel, layer);
    if (cel) visit(cel.get(), layer.get());
  }
}

}  // namespace

P<CKpString> FormatLinkTime() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char text[64] = {};
  std::strftime(text, sizeof text, "%x %X", &local);
  return MakeStringFromUtf8(text);
}

CDbMaster::CDbMaster() : mName(NoName()), mLinkName(NoName()) {}

CDbMaster::~CDbMaster() = default;

P<CDbMaster> CDbMaster::Construct() {
  return P<CDbMaster>::Adopt(ThrowIfNull(new (std::nothrow) CDbMaster()));
}

P<CDbMaster> CDbMaster::Create(CDbRootElem* owner, CUniqueName* name, int32_t type,
                               const FloatPoint* registrationPoint, CKpString* label,
                               bool visible, CKpString* linkFile, CKpString* linkTime,
                               CUniqueName* linkName, bool enableNineSlice) {
  if (!owner || !name || !linkName) throw EBadParam();
  P<CDbMaster> symbol = Construct();
  const FloatRect canvas{0.0f, 0.0f, 20.0f, 20.0f};
  const TResolution resolution{72.0f, 0};
  symbol->InitNewDocument(&canvas, &resolution, nullptr, kTransparentCanvasColor);
  symbol->mOwnerRoot = owner;
  symbol->mName = name;
  symbol->mSymbolType = type;
  symbol->EnsureButtonStates();
  symbol->UpdateButtonSlice();
  symbol->mRegistrationPoint = registrationPoint ? *registrationPoint : FloatPoint{0.0f, 0.0f};
  symbol->mSymbolLabel = label ? P<CKpString>(label) : MakeString(u"undefined");
  symbol->mVisible = visible;
  symbol->mLinkTime = linkTime ? P<CKpString>(linkTime) : FormatLinkTime();
  symbol->mLinkFile = linkFile;
  symbol->mLinkName = linkName;
  symbol->mNineSliceEnabled = enableNineSlice;
  symbol->mNineSliceGuides = CNineSliceGuideHandle::Create();
  return symbol;
}

void CDbMaster::CopyFrom(CDbMaster& source, int32_t copyMode, bool shareBehaviors) {
  P<CNineSliceGuideHandle> guides;
  if (mNineSliceEnabled && mSymbolType != kSymbolAnimation) guides = source.mNineSliceGuides;
  CDbRootElem::CopyFrom(&source, copyMode, shareBehaviors, guides);
  mOwnerRoot = source.mOwnerRoot;
  mName = source.mName;
  mSymbolType = source.mSymbolType;
  mRegistrationPoint = source.mRegistrationPoint;
  mSymbolLabel = source.mSymbolLabel;
  mVisible = source.mVisible;
  mLinkTime = FormatLinkTime();
  mLinkFile = source.mLinkFile;
  mLinkName = source.mLinkName;
  mButtonOptions = source.mButtonOptions;
  mIncludeDownState = source.mIncludeDownState;
  mShowDownOnLoad = source.mShowDownOnLoad;
  mIncludeOverWhileDownState = source.mIncludeOverWhileDownState;
  mAutoSlice = source.mAutoSlice;
  mOptionValue = source.mOptionValue;
  // Behaviour objects are not built yet; until they are, both modes share the source's objects
  // in a list of the copy's own.
  mBehaviors = source.mBehaviors ? source.mBehaviors->Copy() : nullptr;
  // The look tables are the source's own objects: the copy paints with the document's looks.
  SetLookTables(source.GetBrushLooks().get(), source.GetFillLooks().get(),
                source.GetEffectLooks().get(), source.GetGradientLooks().get());
  SetPatternTables(source.GetPatterns(), source.GetAddedPatterns());
  SetTextureTables(source.GetTextures(), source.GetAddedTextures());
  CDbRootElem::SetSymbols(nullptr);
  for (int32_t orientation : {0, 1}) SetGuides(orientation, source.GetGuides(orientation));
  mNineSliceGuides = nullptr;
  if (source.mNineSliceGuides) {
    mNineSliceGuides = CNineSliceGuideHandle::Create();
    *mNineSliceGuides = *source.mNineSliceGuides;
  }
  mNineSliceEnabled = source.mNineSliceEnabled;
  mHasNestedInstances = source.mHasNestedInstances;
  mNestedLinksStale = source.mNestedLinksStale;
}

P<CDbMaster> CDbMaster::Duplicate(bool shareBehaviors) {
  P<CDbMaster> copy = Construct();
  copy->CopyFrom(*this, 0, shareBehaviors);
  copy->mWidgetData = mWidgetData;
  copy->mFromLibrary = mFromLibrary;
  FloatRect bounds;
  GetStateBounds(bounds, 0, false);
  if (mNineSliceEnabled && mSymbolType != kSymbolAnimation && mNineSliceGuides)
    mNineSliceGuides->bounds = bounds;
  // Once more, so that the copy's guides carry the measured rectangle.
  copy->CopyFrom(*this, 0, shareBehaviors);
  return copy;
}

// --- Accessors -----------------------------------------------------------------------------------

P<CUniqueName> CDbMaster::GetName() const { return mName; }
void CDbMaster::SetName(CUniqueName* name) { mName = name ? P<CUniqueName>(name) : NoName(); }
P<CKpString> CDbMaster::GetSymbolLabel() const { return mSymbolLabel; }
void CDbMaster::SetSymbolLabel(CKpString* label) { mSymbolLabel = label; }
P<CKpString> CDbMaster::GetLinkTime() const { return mLinkTime; }
P<CKpString> CDbMaster::GetLinkSource() const { return mLinkFile; }
P<CUniqueName> CDbMaster::GetLinkName() const { return mLinkName; }

void CDbMaster::SetLink(CKpString* linkFile, CUniqueName* linkName) {
  mLinkFile = linkFile;
  mLinkTime = FormatLinkTime();
  mLinkName = linkName ? P<CUniqueName>(linkName) : NoName();
}

void CDbMaster::ClearLink() {
  mLinkFile = nullptr;
  mLinkName = NoName();
}

P<IVector> CDbMaster::GetBehaviors() const { return mBehaviors; }
void CDbMaster::SetBehaviors(IVector* behaviors) { mBehaviors = behaviors; }

void CDbMaster::GetButtonOptions(CButtonOptions* out) const {
  if (out) *out = mButtonOptions;
}

void CDbMaster::SetButtonOptions(const CButtonOptions* in) {
  if (in) mButtonOptions = *in;
}

bool CDbMaster::ReplaceUnusableButtonExportOptions(const CExportOptions& replacement) {
  if (mSymbolType != kSymbolButton) return false;
  bool changed = false;
  for (P<CKpObject>& held : mButtonOptions.stateOptions) {
    auto* holder = dynamic_cast<CDbExportOptionsHolder*>(held.get());
    if (!holder || !ExportOptionsNeedReplacement(holder->Options().options)) continue;
    CDbExportSetOptions options;
    options.options = replacement;
    held = NewDbExportOptionsHolder(options, nullptr);
    changed = true;
  }
  return changed;
}

P<CDbRootElem> CDbMaster::GetOwnerRoot() const { return mOwnerRoot; }
void CDbMaster::SetOwnerRoot(CDbRootElem* owner) { mOwnerRoot = owner; }
P<CKpString> CDbMaster::GetWidgetData() const { return mWidgetData; }
void CDbMaster::SetWidgetData(CKpString* data) { mWidgetData = data; }
P<CNineSliceGuideHandle> CDbMaster::GetNineSliceGuides() const { return mNineSliceGuides; }

// --- Forwarding to the owning root ---------------------------------------------------------------

P<IVector> CDbMaster::GetSymbols() { return mOwnerRoot ? mOwnerRoot->GetSymbols() : nullptr; }

void CDbMaster::SetSymbols(IVector* symbols) {
  if (mOwnerRoot) mOwnerRoot->SetSymbols(symbols);
}

P<CDbRootElem> CDbMaster::FindSymbolById(const CUniqueName* name) {
  return mOwnerRoot ? mOwnerRoot->FindSymbolById(name) : nullptr;
}

P<CDbRootElem> CDbMaster::FindLinkedSymbol(const CKpString* path, const CUniqueName* name) {
  return mOwnerRoot ? mOwnerRoot->FindLinkedSymbol(path, name) : nullptr;
}

P<IVector> CDbMaster::GetSymbolsUsedBy(const CUniqueName* name) {
  return mOwnerRoot ? mOwnerRoot->GetSymbolsUsedBy(name) : nullptr;
}

P<CDbDatabase> CDbMaster::GetEditingOutermostDatabase() {
  // The current database belongs to the main thread: a rendering on a worker never reads it.
  if (!IsOnMainThread()) return nullptr;
  CDocMgr* manager = GetDocMgr();
  P<CDbDatabase> current = manager ? manager->GetCurrentDatabase() : nullptr;
  auto* editor = dynamic_cast<CDbSymbolDatabase*>(current.get());
  if (!editor || editor->GetRootElem().get() != this) return nullptr;
  return editor->GetOutermostDatabase();
}

void CDbMaster::DrawFeedback(CFeedbackContext& feedback) {
  feedback.AddRegistrationMark({0.0f, 0.0f}, kRegistrationMarkStyle);
}

uint32_t CDbMaster::GetCanvasColor() {
  if (P<CDbDatabase> outermost = GetEditingOutermostDatabase())
    if (P<CDbRootElem> root = outermost->GetRootElem()) return root->GetCanvasColor();
  return CDbRootElem::GetCanvasColor();
}

void CDbMaster::SetCanvasColor(uint32_t color) {
  if (P<CDbDatabase> outermost = GetEditingOutermostDatabase())
    if (P<CDbRootElem> root = outermost->GetRootElem()) {
      root->SetCanvasColor(color);
      if (P<CDbRenderer> renderer = outermost->GetRenderer()) renderer->InvalidateAll();
      return;
    }
  CDbRootElem::SetCanvasColor(color);
}

bool CDbMaster::ContainsSymbol(const CUniqueName* name) {
  // The symbols already asked: a library that (wrongly) holds a cycle must not recurse forever.
  std::unordered_set<const CDbRootElem*> asked;
  std::vector<P<CDbMaster>> pending{P<CDbMaster>(this)};
  while (!pending.empty()) {
    P<CDbMaster> symbol = std::move(pending.back());
    pending.pop_back();
    if (!asked.insert(symbol.get()).second) continue;
    if (symbol->mName.get() == name) return true;
    bool found = false;
    for (int32_t state = 0; state < symbol->GetStateCount() && !found; ++state)
      ForEachStateCel(*symbol, state, false, [&](CDbCel* cel, CDbLayer*) {
        if (found) return;
        found = AnyInTree(cel, [&](CDbElement& e) {
          auto* instance = dynamic_cast<IDbSymbolKind*>(&e);
          if (!instance) return false;
          P<CUniqueName> shown = instance->GetMasterName();
          if (shown.get() == name) return true;
          if (P<CDbMaster> inner = DynamicPointerCast<CDbMaster>(FindSymbolById(shown.get())))
            pending.push_back(std::move(inner));
          return false;
        });
      });
    if (found) return true;
  }
  return false;
}

// --- Buttons -------------------------------------------------------------------------------------

bool CDbMaster::ActsAsButton() {
  if (mSymbolType == kSymbolButton) return true;
  if (mSymbolType != kSymbolGraphic) return false;
  return ContainsSymbolInstanceOfType(true, false, false);
}

void CDbMaster::EnsureButtonStates() {
  if (mSymbolType == kSymbolButton && GetStateCount() < kButtonStateCount)
    SetStateCount(kButtonStateCount);
}

void CDbMaster::RememberButtonStateCounts(bool down, bool overWhileDown) {
  if (mSymbolType != kSymbolButton) return;
  if (down && !mIncludeDownState) mDownStateCount = CountStateElements(2, false);
  if (overWhileDown && !mIncludeOverWhileDownState)
    mOverWhileDownStateCount = CountStateElements(3, false);
}

P<IVector> CDbMaster::GetButtonBehaviors(bool useShowDownArgument, bool showDownOnLoad) {
  if (mSymbolType != kSymbolButton) return nullptr;
  ISymbolButtonServices& services = GetSymbolButtonServices();
  const bool hasMessage = static_cast<bool>(mButtonOptions.statusMessage);
  P<IVector> behaviors = CVector::Create(hasMessage ? 2 : 1, 1);
  const bool showDown = useShowDownArgument ? showDownOnLoad : mShowDownOnLoad;
  if (P<CKpObject> rollover =
          services.NewRollover(mIncludeDownState, mIncludeOverWhileDownState, showDown))
    behaviors->Append(rollover.get());
  if (hasMessage)
    if (P<CKpObject> message = services.NewStatusMessage(mButtonOptions.statusMessage.get()))
      behaviors->Append(message.get());
  return behaviors;
}

void CDbMaster::AutoEnableButtonStates(CDbDatabase* editingDatabase) {
  if (!editingDatabase || mSymbolType != kSymbolButton) return;
  ISymbolButtonServices& services = GetSymbolButtonServices();
  // Drawing into a state that is not in use turns it on, recorded like the user's own command.
  auto enable = [&](int32_t state, bool& included, int32_t& remembered, const char16_t* method) {
    if (included) return;
    const int32_t count = CountStateElements(state, false);
    if (count > remembered && !services.RunDocumentMethod(editingDatabase, method, true))
      included = true;
    remembered = count;
  };
  enable(2, mIncludeDownState, mDownStateCount, u"setButtonIncludeDownState");
  enable(3, mIncludeOverWhileDownState, mOverWhileDownStateCount,
         u"setButtonIncludeOverWhileDownState");
}

int32_t CDbMaster::GetRequiredStateCount() {
  ISymbolButtonServices& services = GetSymbolButtonServices();
  int32_t needed = 0;
  P<IVector> objects = GetUrlObjects(nullptr, true, true, true);
  for (int32_t i = 0; objects && i < objects->Count(); ++i) {
    auto* web = dynamic_cast<CDbURL*>(objects->At(i).get());
    P<IVector> behaviors = web ? web->GetBehaviors() : nullptr;
    for (int32_t j = 0; behaviors && j < behaviors->Count(); ++j)
      needed = std::max(needed, services.GetRequiredStateCount(behaviors->At(j).get()));
  }
  return std::max(needed, GetStateCount());
}

P<CDbSliceURL> CDbMaster::GetButtonSlice() {
  P<IVector> objects = GetUrlObjects(nullptr, true, false, false);
  for (int32_t i = 0; objects && i < objects->Count(); ++i)
    if (P<CDbSliceURL> slice = DynamicPointerCast<CDbSliceURL>(objects->At(i))) return slice;
  return nullptr;
}

bool CDbMaster::UpdateButtonSlice() {
  if (mSymbolType != kSymbolButton) return false;
  FloatRect content;
  GetContentBounds(content);
  if (P<CDbSliceURL> slice = GetButtonSlice()) {
    if (!mAutoSlice) return false;
    FloatRect current = FloatRect::EmptyBounds();
    slice->GetBounds(kBoundsGeometric, current, nullptr);
    if (current.left == content.left && current.top == content.top &&
        current.right == content.right && current.bottom == content.bottom)
      return false;
    slice->MoveTo({content.left, content.top}, 0);
    slice->SetSize({content.right - content.left, content.bottom - content.top});
    slice->InvalidateCache(3);
    return true;
  }
  P<CDbSliceURL> slice = CDbSliceURL::NewFromRect(content);
  slice->SetSliceID(CUniqueName::CreateRandom().get());
  P<CDbCel> cel = GetWebCel(false);
  if (!cel) cel = GetWebLayer()->GetCel(0);
  if (!cel) throw EInternalError();
  // On top of the web layer's cel, like every element added to a symbol (child 0 is drawn last).
  cel->InsertChild(slice.get(), 0);
  return true;
}

// --- Instances -----------------------------------------------------------------------------------

P<CDbAlias> CDbMaster::NewInstance(bool visible, int32_t blendMode, int32_t opacity,
                                   IDbLook* effects, int32_t transformMode) {
  CKpMatrix placement;
  placement.SetToTranslation(mRegistrationPoint.x, mRegistrationPoint.y);
  P<CDbAlias> instance = CDbAlias::Create(mName.get(), &placement, transformMode, nullptr);
  instance->BindToSymbol(this, true);
  instance->SetVisible(visible);
  instance->SetOpacity(static_cast<uint8_t>(std::clamp(opacity, 0, 255)));
  instance->SetBlendMode(static_cast<uint8_t>(std::clamp(blendMode, 0, 255)));
  instance->SetEffects(effects, true);
  // An animation instance runs over every state of its symbol.
  int32_t frames = 1;
  FloatPoint offset{0.0f, 0.0f};
  int32_t rotation = 0;
  double scale = 100.0;
  uint8_t startOpacity = 255;
  uint8_t endOpacity = 255;
  instance->GetAnimationSettings(&frames, &offset, &rotation, &scale, &startOpacity, &endOpacity);
  if (GetStateCount() > 1) frames = GetStateCount();
  instance->SetAnimationSettings(frames, &offset, rotation, scale, startOpacity, endOpacity);
  // An instance made while a symbol is edited goes into that symbol.
  if (CDocMgr* manager = IsOnMainThread() ? GetDocMgr() : nullptr)
    if (auto* editor = dynamic_cast<CDbSymbolDatabase*>(manager->GetCurrentDatabase().get()))
      if (P<CDbMaster> edited = DynamicPointerCast<CDbMaster>(editor->GetRootElem()))
        edited->mHasNestedInstances = true;
  // Nested instances learn their enclosing instance for each use (while it renders), never for
  // good: a lasting link back would outlive the instance that holds the definition.
  if (mNestedLinksStale || mHasNestedInstances) mNestedLinksStale = false;
  return instance;
}

P<CDbAlias> CDbMaster::NewDefaultInstance() { return NewInstance(true, 0, 255, nullptr, 0); }

// --- Content -------------------------------------------------------------------------------------

void CDbMaster::GetContentBounds(FloatRect& out) {
  out = FloatRect::EmptyBounds();
  const bool visibleOnly = mSymbolType != kSymbolButton;
  for (int32_t state = 0; state < GetStateCount(); ++state)
    ForEachStateCel(*this, state, visibleOnly, [&](CDbCel* cel, CDbLayer*) {
      // A text measures what its last layout left: bring it up to date first.
      P<IEnumeration> children = cel->NewChildEnumeration();
      LayOutTexts(children.get());
      FloatRect painted = FloatRect::EmptyBounds();
      cel->GetBounds(kBoundsPainted, painted, nullptr);
      if (!painted.IsEmpty()) out = out.IsEmpty() ? painted : UnionFloatRects(out, painted);
    });
  if (!out.IsEmpty()) RoundRectOutward(out);
  if (out.IsEmpty()) out = kEmptySymbolBounds;
}

void CDbMaster::GetStateBounds(FloatRect& out, int32_t state, bool keepEmpty) {
  // The texts standing directly in a cel of any state are laid out (spanning instances reach into
  // other states); texts inside groups are not visited here.
  const bool visibleOnly = mSymbolType != kSymbolButton;
  for (int32_t each = 0; each < GetStateCount(); ++each)
    ForEachStateCel(*this, each, visibleOnly, [&](CDbCel* cel, CDbLayer*) {
      P<IVector> children = cel->GetChildren();
      for (int32_t i = 0; children && i < children->Count(); ++i)
        if (auto* text = dynamic_cast<IDbText*>(children->At(i).get())) text->LayOut();
    });
  out = FloatRect::EmptyBounds();
  P<CKpObject> guides;
  if (mNineSliceEnabled && mSymbolType != kSymbolAnimation) guides = mNineSliceGuides;
  GetStateContentBounds(out, state, guides);
  if (!keepEmpty && out.IsEmpty()) out = kEmptySymbolBounds;
}

void CDbMaster::AddElement(CDbElement* element, int32_t state) {
  if (!element) throw EBadParam();
  // A symbol that showed itself would be drawn and updated without end.
  CDbDatabase::CheckSymbolPlacement(element, this);
  std::lock_guard<std::recursive_mutex> lock(mRenderLock);
  FloatRect bounds = FloatRect::EmptyBounds();
  element->GetBounds(kBoundsEffects, bounds, nullptr);
  if (mNineSliceGuides) {
    FloatRect& r = mNineSliceGuides->bounds;
    const bool contains = !bounds.IsEmpty() && bounds.left <= r.left && bounds.top <= r.top &&
                          bounds.right >= r.right && bounds.bottom >= r.bottom;
    if (r.IsEmpty() || contains)
      r = bounds;
    else if (mNineSliceEnabled && mSymbolType != kSymbolAnimation && !bounds.IsEmpty())
      r = UnionFloatRects(r, bounds);
  }
  if (HasLinkName()) throw EInternalError();
  if (state < 0 && mSymbolType == kSymbolButton) state = 0;

  const bool wantFramed = state != -1;
  P<CDbLayer> target;
  if (P<IVector> layers = GetLayers())
    for (int32_t i = 0; i < layers->Count() && !target; ++i) {
      P<CDbLayer> layer = DynamicPointerCast<CDbLayer>(layers->At(i));
      if (layer && layer->GetLayerType() == kNormalLayer && IsFramedLayer(*layer) == wantFramed)
        target = layer;
    }
  if (wantFramed) {
    if (!target) throw EInternalError();
    if (state >= GetStateCount()) SetStateCount(state + 1);
  } else if (!target) {
    target = NewDbLayer(MakeString(u"Layer").get(), kNormalLayer, kLayerShared);
    InsertLayer(target.get(), 0);
  }
  P<CDbCel> cel = target->GetCel(wantFramed ? state : 0);
  if (!cel) throw EInternalError();
  // Child 0 is the topmost element of a cel: a cel draws its children from the last to the first.
  cel->InsertChild(element, 0);
}

void CDbMaster::ConcatTransform(const CKpMatrix& m) {
  std::lock_guard<std::recursive_mutex> lock(mRenderLock);
  CKpMatrix::Multiply(mTransform, mTransform, m);
}

void CDbMaster::TransformContent(const CKpMatrix& m, int32_t /*flags*/) {
  if (m.IsIdentity()) return;
  std::lock_guard<std::recursive_mutex> lock(mRenderLock);
  CKpMatrix::Multiply(mTransform, mTransform, m);
  P<CNineSliceGuideHandle> guides;
  P<IVector> copies = CloneLayersTransformed(this, &m, guides);
  if (copies && copies->Count() > 0) SetLayers(copies.get());
  RebuildLayerList(0);
}

// --- Rendered states -----------------------------------------------------------------------------

bool CDbMaster::HasCachedState(int32_t state) {
  std::lock_guard<std::recursive_mutex> lock(mRenderLock);
  return mStateCache.count(state) > 0;
}

P<CDbImage> CDbMaster::GetCachedState(int32_t state) {
  std::lock_guard<std::recursive_mutex> lock(mRenderLock);
  auto found = mStateCache.find(state);
  return found == mStateCache.end() ? nullptr : found->second;
}

void CDbMaster::SetCachedState(int32_t state, CDbImage* image) {
  std::lock_guard<std::recursive_mutex> lock(mRenderLock);
  mStateCache[state] = image;
}

void CDbMaster::DropCachedStates() {
  std::lock_guard<std::recursive_mutex> lock(mRenderLock);
  mStateCache.clear();
}

int32_t CDbMaster::DropCachedCurrentState() {
  std::lock_guard<std::recursive_mutex> lock(mRenderLock);
  return static_cast<int32_t>(mStateCache.erase(GetCurrentState()));
}

P<CDbImage> CDbMaster::DrawStateImage(int32_t state) {
  FloatRect bounds;
  GetStateBounds(bounds, state, true);
  if (bounds.IsEmpty()) return nullptr;
  RoundRectOutward(bounds);
  const IntRect area = FloatRectToIntRect(bounds);
  P<CDbImage> image = NewImageBuffer(area, kTransparentCanvasColor);
  CRenderRequest request(area, image.get(), nullptr, nullptr, nullptr, true, nullptr, false, 255,
                         true);
  request.SetStateIndex(state);
  P<IVector> picks =
      NewPicksForElements(GetStateSpanningInstances(true, false, true).get(), false);
  if (state < GetStateCount()) {
    ForEachStateCel(*this, state, mSymbolType != kSymbolButton, [&](CDbCel* cel, CDbLayer* layer) {
      cel->Draw(request, 0, true);
      DrawStateSpanningInstances(picks.get(), request, layer, cel);
    });
  } else {
    // Past the last state only the layers with one cel for every state show.
    P<IEnumeration> layers = GetLayerEnumeration(kOrdinaryLayers);
    while (layers->HasMore()) {
      P<CDbLayer> layer = DynamicPointerCast<CDbLayer>(layers->Next());
      if (!layer) continue;
      P<CDbCel> cel;
      if (!IsFramedLayer(*layer)) {
        cel = layer->GetCel(0);
        if (cel) cel->Draw(request, 0, true);
      }
      DrawStateSpanningInstances(picks.get(), request, layer.get(), cel.get());
    }
  }
  return image;
}

namespace {

// The symbol being edited when the current database edits one; asked on the main thread only.
P<CDbMaster> SymbolBeingEdited() {
  if (!IsOnMainThread()) return nullptr;
  CDocMgr* manager = GetDocMgr();
  P<CDbDatabase> current = manager ? manager->GetCurrentDatabase() : nullptr;
  if (!current || !current->IsSymbolDatabase()) return nullptr;
  return DynamicPointerCast<CDbMaster>(current->GetRootElem());
}

// The enclosing instances whose placement reaches nested content: outward while their symbols
// scale by 9 slices, stopping at an instance of the symbol being edited. With `renderingOnly`,
// also stopping at one whose symbol is not being rendered right now.
template <typename Visit>
void ForEachEnclosing(CDbAlias* enclosing, bool renderingOnly, Visit visit) {
  P<CDbMaster> edited = SymbolBeingEdited();
  // A definition cannot hold itself (the commands refuse it), so the links end; the bound guards
  // against a damaged document all the same.
  int32_t depth = 0;
  for (CDbAlias* each = enclosing; each && depth < 1000; each = each->GetHostInstance(), ++depth) {
    P<CDbMaster> symbol = each->GetMaster();
    if (!symbol || !symbol->IsNineSliceEnabled()) break;
    if (renderingOnly && !symbol->IsRendering()) break;
    if (edited && symbol->GetName().get() == edited->GetName().get()) break;
    visit(*each, *symbol);
  }
}

// Lets the symbol draw copies of its layers transformed through one placement after another, for
// as long as the scope lasts; its own layers come back however the scope is left.
class StTransformedLayers {
 public:
  explicit StTransformedLayers(CDbMaster& symbol) : symbol(symbol), kept(symbol.GetLayers()) {}
  ~StTransformedLayers() {
    if (kept && kept->Count() > 0) symbol.SetLayers(kept.get());
  }
  StTransformedLayers(const StTransformedLayers&) = delete;
  StTransformedLayers& operator=(const StTransformedLayers&) = delete;

  void LayOut(const CKpMatrix& through, P<CNineSliceGuideHandle> guides) {
    if (through.IsIdentity()) return;
    P<IVector> copies = symbol.CloneLayersTransformed(&symbol, &through, guides);
    if (copies && copies->Count() > 0) symbol.SetLayers(copies.get());
  }

 private:
  CDbMaster& symbol;
  P<IVector> kept;
};

}  // namespace

CKpMatrix CDbMaster::GetNestedTransform(const CKpMatrix& m, CDbAlias* enclosing) {
  CKpMatrix result = m;
  ForEachEnclosing(enclosing, false, [&](CDbAlias& instance, CDbMaster&) {
    CKpMatrix placement;
    instance.GetTransform(&placement);
    CKpMatrix::Multiply(result, result, placement);
  });
  return result;
}

P<CDbImage> CDbMaster::RenderState(int32_t state, const CKpMatrix* placement, bool exact,
                                   CDbAlias* enclosing) {
  std::lock_guard<std::recursive_mutex> lock(mRenderLock);
  struct RenderingMark {
    bool& flag;
    ~RenderingMark() { flag = false; }
  } mark{mRendering};
  mRendering = true;

  // The content is drawn in the symbol's own coordinates: the placement acts after the inverse
  // of the content transform.
  CKpMatrix m;
  if (!mTransform.IsIdentity()) CKpMatrix::Invert(m, mTransform);
  if (placement) CKpMatrix::Multiply(m, m, *placement);

  // Drawn from inside the rendering of an enclosing 9-slice symbol: that symbol's placement
  // reaches this content too.
  P<CDbMaster> outer = enclosing ? enclosing->GetMaster() : nullptr;
  const bool nested = outer && outer->IsNineSliceEnabled() && outer->IsRendering();
  if (nested) {
    const CKpMatrix t = GetNestedTransform(m, enclosing);
    if (!t.IsTranslationOnly() || mHasNestedInstances) {
      StTransformedLayers transformed(*this);
      transformed.LayOut(m, mNineSliceEnabled ? mNineSliceGuides : nullptr);
      ForEachEnclosing(enclosing, true, [&](CDbAlias& instance, CDbMaster& symbol) {
        CKpMatrix through;
        instance.GetTransform(&through);
        transformed.LayOut(through, symbol.GetNineSliceGuides());
      });
      return DrawStateImage(state);
    }
  }

  const bool translation = m.IsTranslationOnly();
  bool storeInCache = false;
  if (translation && !mHasNestedInstances) {
    auto found = mStateCache.find(state);
    if (found != mStateCache.end()) {
      if (!found->second) return nullptr;
      P<CNineSliceGuideHandle> none;
      return DynamicPointerCast<CDbImage>(found->second->Clone(&m, kPlaceCopyFlags, none));
    }
    storeInCache = true;
  } else if (!translation) {
    // Bitmaps are not resampled: a placement that scales, rotates or skews draws copies of the
    // layers transformed through it, for the duration of this rendering only, and is not cached.
    P<CNineSliceGuideHandle> guides;
    if (mNineSliceEnabled && mSymbolType != kSymbolAnimation) guides = mNineSliceGuides;
    StTransformedLayers transformed(*this);
    transformed.LayOut(m, guides);
    return DrawStateImage(state);
  } else {
    // A translated symbol with nested instances is drawn afresh each time; without exact the
    // drawing replaces the cached one.
    storeInCache = !exact;
  }

  P<CDbImage> image = DrawStateImage(state);
  if (storeInCache) mStateCache[state] = image;
  if (!image) return nullptr;
  P<CNineSliceGuideHandle> none;
  return DynamicPointerCast<CDbImage>(image->Clone(&m, kPlaceCopyFlags, none));
}

// --- Editing preparation -------------------------------------------------------------------------

void CDbMaster::PrepareForEditing(CDbDatabase* parent) {
  if (!parent) throw EBadParam();
  P<CDbRootElem> page = parent->GetRootElem();
  if (!page) throw EBadParam();
  const FloatRect pageCanvas = page->GetCanvasRect();
  const float width = pageCanvas.right - pageCanvas.left;
  const float height = pageCanvas.bottom - pageCanvas.top;
  FloatRect content;
  GetStateBounds(content, 0, false);
  // The content with a margin, at least as large as the document's canvas centred on the
  // registration point.
  FloatRect canvas{std::min(content.left - 40.0f, -width / 2),
                   std::min(content.top - 40.0f, -height / 2),
                   std::max(content.right + 40.0f, width / 2),
                   std::max(content.bottom + 40.0f, height / 2)};
  if (P<CDbElement> instance = parent->GetInPlaceInstance()) {
    // Edited in place: the document's canvas as the instance sees it.
    const CKpMatrix placement = GetSymbolEditingServices().GetInstanceTransform(instance.get());
    FloatPoint offset;
    placement.TransformPoint({0.0f, 0.0f}, offset);
    const auto tx = static_cast<float>(static_cast<int32_t>(offset.x));
    const auto ty = static_cast<float>(static_cast<int32_t>(offset.y));
    canvas = {pageCanvas.left - tx, pageCanvas.top - ty, pageCanvas.left - tx + width,
              pageCanvas.top - ty + height};
  }
  RoundRectOutward(canvas);
  SetCanvasRect(canvas);
  SetResolution(page->GetResolution());
  SetLookTables(page->GetBrushLooks().get(), page->GetFillLooks().get(),
                page->GetEffectLooks().get(), page->GetGradientLooks().get());
  SetPatternTables(page->GetPatterns(), page->GetAddedPatterns());
  SetTextureTables(page->GetTextures(), page->GetAddedTextures());
  CDbRootElem::SetSymbols(nullptr);
  SetDatabase(parent);
  EnsureButtonStates();
}
