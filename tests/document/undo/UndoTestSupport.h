#pragma once
// Fixtures of the undo tests: a counter that undoables change, an undoable with configurable
// answers and failures, a document of a main database with pages, observers of the document
// manager, and services that record what the buffer and the scope ask of the owners above the
// document model.

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "base/CKpDict.h"
#include "base/EVekErr.h"
#include "base/IObservable.h"
#include "base/IObserver.h"
#include "document/database/CDbDatabase.h"
#include "document/root/CDbRootElem.h"
#include "document/services/CDocMgr.h"
#include "document/services/DocumentPreferences.h"
#include "document/undo/CUndoBuffer.h"
#include "document/undo/IUndoable.h"
#include "document/undo/UndoServices.h"

namespace undo_test {

// What the undoables change.
struct Counter {
  int32_t value = 0;
};

// Adds `delta` to the counter. A failing Do fails after its change, so the change stops part
// way; Undo takes back whatever the Do did.
class StepUndoable : public CStdUndoable {
 public:
  static P<StepUndoable> Make(Counter& counter, int32_t delta) {
    P<StepUndoable> step = MakeObject<StepUndoable>();
    step->counter = &counter;
    step->delta = delta;
    return step;
  }
  ~StepUndoable() override {
    if (destroyed) *destroyed = true;
  }

  void Do(const P<CDbDatabase>& database) override {
    doneOn.push_back(database.get());
    if (onDo) onDo();
    counter->value += delta;
    ++applied;
    if (failDo) throw EBadSelection();
  }
  void Undo(const P<CDbDatabase>& database) override {
    undoneOn.push_back(database.get());
    if (failUndo) throw EBadParam();
    counter->value -= delta * applied;
    applied = 0;
  }
  bool MakesDirty() override { return dirty; }
  bool ChangesImage() override { return image; }
  bool AffectsWebObjects() override { return web; }

  Counter* counter = nullptr;
  int32_t delta = 0;
  int32_t applied = 0;
  bool failDo = false;
  bool failUndo = false;
  bool dirty = true;
  bool image = true;
  bool web = false;
  bool* destroyed = nullptr;
  P<CKpObject> keep;
  std::function<void()> onDo;
  std::vector<CDbDatabase*> doneOn;
  std::vector<CDbDatabase*> undoneOn;
};

inline P<CDbDatabase> NewEmptyDatabase() { return NewDbDatabase(CDbRootElem::Create().get()); }

// A main database and its pages (none by default); closed at the end.
struct Document {
  explicit Document(int32_t pageCount = 0) {
    main = NewEmptyDatabase();
    for (int32_t i = 0; i < pageCount; ++i) {
      pages.push_back(NewEmptyDatabase());
      main->AppendPage(pages.back().get());
    }
    if (pageCount > 0) main->SetCurrentPage(0);
  }
  ~Document() { main->Close(); }
  Document(const Document&) = delete;
  Document& operator=(const Document&) = delete;

  P<CDbDatabase> main;
  std::vector<P<CDbDatabase>> pages;
};

// Counts the deliveries of the document manager's kinds it is attached to.
class KindLog : public CObserver {
 public:
  void Notify(IObservable* source, CKpObject* message) override {
    kinds.push_back(static_cast<uint32_t>(source->GetKind()));
    data.push_back(message);
  }
  int32_t Count(uint32_t kind) const {
    int32_t n = 0;
    for (uint32_t k : kinds) n += k == kind;
    return n;
  }
  std::vector<uint32_t> kinds;
  std::vector<CKpObject*> data;
};

class RecordingUndoServices : public IUndoServices {
 public:
  void EndTextEditing(bool keep) override { calls.push_back(keep ? "end-text:keep" : "end-text"); }
  void CommitTextEditAndRemember() override { calls.push_back("commit-text"); }
  bool IsToolEditPending() override { return toolEditPending; }
  void FinishPendingToolEdit() override { calls.push_back("finish-tool-edit"); }
  bool HandleWidgetScriptError() override { return widgetScriptReports; }
  bool IsSmartShapeActive() override { return smartShapeActive; }
  void HandleSmartShapeGroupChange(CDbDatabase*, CDbElement* group, int32_t) override {
    calls.push_back("smart-shape");
    handledGroups.push_back(group);
  }
  bool ConfirmWithDontAskAgain(int32_t stringId) override {
    calls.push_back("confirm:" + std::to_string(stringId));
    return confirmAnswer;
  }
  bool IsUsageLoggingEnabled() override { return usageLogging; }
  void LogCommandEvent(int32_t stringId) override { logged.push_back(stringId); }

  std::vector<std::string> calls;
  std::vector<CDbElement*> handledGroups;
  std::vector<int32_t> logged;
  bool toolEditPending = false;
  bool widgetScriptReports = false;
  bool smartShapeActive = false;
  bool confirmAnswer = true;
  bool usageLogging = false;
};

// Every test starts with an initialised document manager observed for kinds 35 and 57, recording
// services, and preferences of its own ("MaxUndos" is read when a buffer is made).
class UndoTest : public ::testing::Test {
 protected:
  void SetUp() override {
    preferences = NewDict();
    given.emplace(preferences.get(), nullptr);
    SetUndoServices(&services);
    GetDocMgr()->Initialize();
    log = MakeObject<KindLog>();
    GetDocMgr()->GetObservable()->AddObserver(kDocMgrHistoryChanged, log.get());
    GetDocMgr()->GetObservable()->AddObserver(kDocMgrDocumentModified, log.get());
  }
  void TearDown() override {
    GetDocMgr()->Shutdown();
    SetUndoServices(nullptr);
    given.reset();
  }

  // One command on the buffer performing the undoables.
  static void Command(CUndoBuffer* buffer, std::initializer_list<IUndoable*> undoables,
                      int32_t nameId = 0) {
    buffer->BeginCommand(0, nullptr, 0, nameId);
    for (IUndoable* undoable : undoables) buffer->Do(undoable);
    buffer->EndCommand();
  }

  P<CKpDict> preferences;
  std::optional<StDocumentPreferences> given;
  RecordingUndoServices services;
  P<KindLog> log;
  Counter counter;
};

}  // namespace undo_test
