#include "document/services/DocumentNavigation.h"

#include <algorithm>

#include "base/IVector.h"
#include "document/elements/CDbCel.h"
#include "document/elements/CDbLayer.h"
#include "document/root/CDbRootElem.h"
#include "document/services/CurrentDatabase.h"

namespace {

INavigationServices gDefaultServices;
INavigationServices* gServices = &gDefaultServices;

// The script lines that keep the selection only when the copied state holds exactly one element.
constexpr char16_t kKeepSingleSelectionLine[] = u"if (qv.selection.length != 1) {";
constexpr char16_t kEndBlockLine[] = u"}";
// "before current" of duplicateFrame's where argument.
constexpr int32_t kDuplicateBeforeCurrent = 0;

// The layer's sub-layers in the current state, last child first; empty for an element that is
// not a layer or has no cel in that state.
std::vector<P<CDbElement>> SubLayers(CDbDatabase* database, CDbElement* layer) {
  std::vector<P<CDbElement>> result;
  auto* asLayer = dynamic_cast<CDbLayer*>(layer);
  if (!asLayer) return result;
  P<CDbCel> cel = asLayer->GetCelIfAny(gServices->GetCurrentState(database));
  if (!cel) return result;
  P<IVector> children = cel->GetChildren();
  if (!children) return result;
  for (int32_t i = children->Count() - 1; i >= 0; --i) {
    P<CKpObject> child = children->At(i);
    if (auto* sub = dynamic_cast<CDbLayer*>(child.get())) result.emplace_back(sub);
  }
  return result;
}

// Calls collected between Begin and Commit become one history step; a group left by an error is
// abandoned, so no group stays open behind a failed call.
class StStepGroup {
 public:
  explicit StStepGroup(CDbDatabase* database) : database(database) {
    gServices->BeginStepGroup(database);
  }
  StStepGroup(const StStepGroup&) = delete;
  StStepGroup& operator=(const StStepGroup&) = delete;
  ~StStepGroup() {
    if (!committed) gServices->AbandonStepGroup(database);
  }
  void Commit(int32_t undoNameId) {
    committed = true;
    gServices->CommitStepGroup(database, undoNameId);
  }

 private:
  CDbDatabase* database;
  bool committed = false;
};

// The first shown state met walking from `from` by `step` up to and including `to`; -1 for none.
int32_t FindShownState(CDbDatabase* database, int32_t from, int32_t to, int32_t step) {
  for (int32_t s = from; step > 0 ? s <= to : s >= to; s += step)
    if (gServices->GetFrameInfo(database, s).shown != 0) return s;
  return -1;
}

}  // namespace

INavigationServices& GetNavigationServices() { return *gServices; }

void SetNavigationServices(INavigationServices* services) {
  gServices = services ? services : &gDefaultServices;
}

// --- Layers ------------------------------------------------------------------------------------

int32_t CountSubLayersBefore(CDbDatabase* database, CDbElement* target, CDbElement* layer,
                             bool& found) {
  int32_t count = 0;
  for (const P<CDbElement>& sub : SubLayers(database, layer)) {
    if (sub.get() == target) {
      found = true;
      return count;
    }
    count += CountSubLayersBefore(database, target, sub.get(), found) + 1;
    if (found) return count;
  }
  return count;
}

int32_t GetFlatLayerIndex(CDbDatabase* database, CDbElement* layer) {
  if (!database || !layer) return -1;
  P<CDbRootElem> root = database->GetRootElem();
  P<IVector> layers = root ? root->GetLayers() : nullptr;
  if (!layers) return -1;
  int32_t index = 0;
  for (int32_t i = 0; i < layers->Count(); ++i) {
    P<CKpObject> item = layers->At(i);
    auto* top = dynamic_cast<CDbElement*>(item.get());
    if (top == layer) return index;
    bool found = false;
    index += CountSubLayersBefore(database, layer, top, found) + 1;
    if (found) return index;
  }
  return -1;
}

bool IsFlatIndexWithinLayer(CDbDatabase* database, CDbElement* layer, int32_t& counter,
                            int32_t target) {
  for (const P<CDbElement>& sub : SubLayers(database, layer)) {
    ++counter;
    if (counter == target || IsFlatIndexWithinLayer(database, sub.get(), counter, target))
      return true;
  }
  return false;
}

int32_t GetIndexInLayer(CDbDatabase* database, CDbElement* layer, CDbElement* element) {
  auto* asLayer = dynamic_cast<CDbLayer*>(layer);
  if (!database || !asLayer) return -1;
  P<CDbCel> cel = asLayer->GetCelIfAny(gServices->GetCurrentState(database));
  P<IVector> children = cel ? cel->GetChildren() : nullptr;
  return children ? children->IndexOf(element, 0) : -1;
}

int32_t GetDrawingLayerIndex(CDbDatabase* database) {
  return gServices->GetCurrentLayerIndex(database, true);
}

// --- States and pages ----------------------------------------------------------------------------

int32_t GetCurrentStateDelay(CDbDatabase* database) {
  if (!database) return 0;
  return gServices->GetFrameInfo(database, gServices->GetCurrentState(database)).delay;
}

bool GoToRelativeState(CDbDatabase* database, int32_t delta, bool wrap, bool skipHidden,
                       bool direct) {
  if (!database || delta == 0) return false;
  const int32_t count = gServices->GetStateCount(database);
  if (count <= 0) return false;  // no state to move to
  const int64_t moved = int64_t{gServices->GetCurrentState(database)} + delta;
  int64_t target = wrap ? ((moved % count) + count) % count : std::max<int64_t>(moved, 0);
  target = std::min<int64_t>(target, count - 1);
  int32_t state = static_cast<int32_t>(target);

  if (skipHidden) {
    int32_t shown = delta < 0 ? FindShownState(database, state, 0, -1)
                              : FindShownState(database, state, count - 1, 1);
    if (shown < 0)
      shown = delta < 0 ? FindShownState(database, count - 1, state + 1, -1)
                        : FindShownState(database, 0, state - 1, 1);
    if (shown >= 0) state = shown;
  }

  if (skipHidden && direct) {
    gServices->SetCurrentStateDirect(database, state);
    const bool permitted = gServices->AskEditPermission(database, kPermissionStateChange);
    gServices->BroadcastUIRefresh(0, true);
    return !permitted;
  }
  gServices->SetCurrentFrameNum(database, state);
  return false;
}

void GoToLastState(CDbDatabase* database) {
  P<CDbDatabase> current = database ? P<CDbDatabase>(database) : GetCurrentDocumentDatabase();
  if (current) gServices->SetCurrentFrameNum(current.get(), kLastStateRequest);
}

void GoToFirstState(CDbDatabase* database) {
  P<CDbDatabase> current = database ? P<CDbDatabase>(database) : GetCurrentDocumentDatabase();
  if (current) gServices->SetCurrentFrameNum(current.get(), 0);
}

bool GoToRelativePage(CDbDatabase* database, int32_t delta) {
  if (!database || delta == 0) return false;
  P<CDbDatabase> main = gServices->GetDocumentDatabase(database);
  if (!main) return false;
  const int32_t count = main->GetPageCount();
  if (count <= 0) return false;  // no page to move to
  const int64_t target = int64_t{main->GetCurrentPageIndex()} + delta;
  int32_t page = static_cast<int32_t>(target);
  if (target >= count) page = 0;
  else if (target < 0) page = count - 1;
  gServices->ChangeCurrentPage(main.get(), page);
  return true;
}

// --- Onion skin and the button editor ------------------------------------------------------------

int32_t GetOnionSkinMarker(CDbDatabase* database, int32_t state) {
  if (!database) return 0;
  const int32_t current = gServices->GetCurrentState(database);
  const int32_t count = gServices->GetStateCount(database);
  int32_t before = 0, after = 0;
  gServices->GetOnionSkinCounts(database, before, after);
  const int32_t first = std::max(0, current - before);
  const int32_t last = std::min(count - 1, current + after);
  if (first == last) return state == current ? 4 : 0;
  if (state > last || state < first) return 0;
  if (state == last) return 3;
  if (state == first) return 1;
  return 2;
}

bool SetOnionSkinToState(CDbDatabase* database, int32_t state) {
  if (!database || state < 0 || state >= gServices->GetStateCount(database)) return false;
  const int32_t current = gServices->GetCurrentState(database);
  int32_t before = 0, after = 0;
  gServices->GetOnionSkinCounts(database, before, after);
  if (state < current) {
    before = current - state;
  } else if (state > current) {
    after = state - current;
  } else {
    before = after = 0;  // the current state's cell turns onion skinning off
  }
  gServices->SetOnionSkinning(database, before, after);
  return false;
}

int32_t GetButtonEditorTab(CDbDatabase* database) {
  if (!database) return 0;
  return std::min(gServices->GetCurrentState(database), kActiveAreaTab);
}

void SetButtonEditorTab(CDbDatabase* database, int32_t tab) {
  if (!database) return;
  StStepGroup group(database);
  const bool activeArea = tab == kActiveAreaTab;
  gServices->ShowActiveAreaTab(database, activeArea);
  if (activeArea) gServices->EnterActiveAreaTab(database);
  else gServices->LeaveActiveAreaTab(database);
  gServices->ExitPaintMode(database);
  if (!activeArea) {
    if (tab < 0 || tab > kActiveAreaTab) tab = 0;
    gServices->SetCurrentFrameNum(database, tab);
  }
  group.Commit(kButtonTabUndoName);
}

void ReplaceStateWithPrevious(CDbDatabase* database) {
  if (!database) return;
  const int32_t current = gServices->GetCurrentState(database);
  if (current <= 0) return;
  StStepGroup group(database);
  gServices->DuplicateFrame(database, current - 1, 1, kDuplicateBeforeCurrent, false);
  gServices->DeleteFrames(database, current + 1, 1);  // the old current state, one further now
  gServices->SetCurrentFrameNum(database, current);   // the copy
  gServices->SelectAll(database);
  gServices->AddScriptLine(database, kKeepSingleSelectionLine);
  gServices->SelectNone(database);
  gServices->AddScriptLine(database, kEndBlockLine);
  group.Commit(kReplaceStateUndoName);
}
