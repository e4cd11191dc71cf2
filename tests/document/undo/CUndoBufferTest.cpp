// The undo buffer and its command records: nesting, the fate of a record at the end of its
// command, the undo limit, previews and markers, failures, forwarding from pages, the page an
// undo acts on, and the history let go when the database closes.

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "base/CKpString.h"
#include "base/IVector.h"
#include "document/services/CDocMgr.h"
#include "document/undo/CUndoBufferSession.h"
#include "tests/document/elements/ElementTestSupport.h"
#include "tests/document/undo/UndoTestSupport.h"

namespace {

using namespace undo_test;

// String ids that have texts among the application's resources.
constexpr int32_t kGroupNameId = 13041;  // "Group"
constexpr int32_t kPathNameId = 13046;   // "Path"

std::string Text(const P<CKpString>& text) { return text ? text->ToNarrowStdString() : "(null)"; }

TEST_F(UndoTest, EditUndoRedoRoundTrip) {
  Document doc;
  CUndoBuffer* buffer = doc.main.get();
  P<StepUndoable> one = StepUndoable::Make(counter, 1);
  P<StepUndoable> ten = StepUndoable::Make(counter, 10);
  P<StepUndoable> hundred = StepUndoable::Make(counter, 100);
  Command(buffer, {one.get()});
  Command(buffer, {ten.get(), hundred.get()});
  EXPECT_EQ(counter.value, 111);
  EXPECT_EQ(buffer->CountUndoSteps(), 2);
  EXPECT_EQ(buffer->GetChangeStamp(), 2);
  EXPECT_EQ(log->Count(kDocMgrHistoryChanged), 2);

  buffer->Undo();
  EXPECT_EQ(counter.value, 1);
  buffer->Undo();
  EXPECT_EQ(counter.value, 0);
  EXPECT_THROW(buffer->Undo(), EBadParam);
  EXPECT_EQ(buffer->CountRedoSteps(), 2);
  EXPECT_EQ(buffer->GetLastRecordIndex(), -1);
  EXPECT_EQ(buffer->GetLastAction(), 2);

  buffer->Redo();
  EXPECT_EQ(counter.value, 1);
  buffer->Redo();
  EXPECT_EQ(counter.value, 111);
  EXPECT_THROW(buffer->Redo(), EBadParam);
  EXPECT_EQ(buffer->GetLastAction(), 3);
  EXPECT_EQ(log->Count(kDocMgrHistoryChanged), 2) << "undo and redo do not send kind 35";

  // A new step empties the redo list.
  buffer->Undo();
  Command(buffer, {StepUndoable::Make(counter, 1000).get()});
  EXPECT_EQ(buffer->CountRedoSteps(), 0);
  EXPECT_EQ(buffer->CountUndoSteps(), 2);
  EXPECT_EQ(counter.value, 1001);
}

TEST_F(UndoTest, NestedLevelsMakeOneRecordThatTheOutermostEndDecides) {
  Document doc;
  CUndoBuffer* buffer = doc.main.get();
  P<CKpString> scriptA = MakeStringFromUtf8("A");
  P<CKpString> scriptB = MakeStringFromUtf8("B");
  buffer->BeginCommand(kCommandAppendScript, scriptA.get(), 0, 0);
  buffer->BeginCommand(kCommandAppendScript, scriptB.get(), 0, kGroupNameId);
  buffer->BeginCommand(0, nullptr, 0, kPathNameId);
  EXPECT_EQ(buffer->GetDepth(), 3);
  buffer->Do(StepUndoable::Make(counter, 1).get());
  buffer->EndCommand();
  buffer->EndCommand();
  EXPECT_EQ(buffer->GetRecordCount(), 0) << "inner ends keep the record open";
  buffer->EndCommand();
  ASSERT_EQ(buffer->GetRecordCount(), 1);

  P<CUndoBufferSession> record = buffer->GetLastRecord();
  EXPECT_EQ(Text(record->GetName()), "Group") << "the outermost level that gave a name";
  EXPECT_EQ(Text(ToString(record->GetScript().get())), "A\rB");
  bool isImage = true;
  EXPECT_EQ(record->GetIcon(&isImage), kDefaultCommandIcon);
  EXPECT_FALSE(isImage);
  EXPECT_EQ(buffer->GetDepth(), 0);
}

TEST_F(UndoTest, ACommandThatPerformsNothingLeavesNoTrace) {
  Document doc;
  CUndoBuffer* buffer = doc.main.get();
  Command(buffer, {StepUndoable::Make(counter, 1).get()});
  buffer->Undo();
  log->kinds.clear();
  Command(buffer, {}, kGroupNameId);
  EXPECT_EQ(buffer->CountUndoSteps(), 0);
  EXPECT_EQ(buffer->CountRedoSteps(), 1) << "the redo list is kept";
  EXPECT_TRUE(log->kinds.empty());
  // Ending or aborting with nothing open is harmless.
  buffer->EndCommand();
  buffer->AbortCommand();
  EXPECT_EQ(buffer->GetDepth(), 0);
}

TEST_F(UndoTest, TheUndoLimitDropsTheOldestRecords) {
  struct Case {
    int32_t maxUndos;
    int32_t kept;
  };
  for (const Case c : {Case{3, 3}, Case{0, 0}, Case{-5, 0}}) {
    preferences->SetLong(u"MaxUndos", c.maxUndos);
    Document doc;
    CUndoBuffer* buffer = doc.main.get();
    for (int32_t i = 0; i < 5; ++i) Command(buffer, {StepUndoable::Make(counter, 1).get()});
    EXPECT_EQ(buffer->CountUndoSteps(), c.kept) << c.maxUndos;
    EXPECT_EQ(buffer->GetDroppedCount(), 5 - c.kept) << c.maxUndos;
    EXPECT_EQ(buffer->GetChangeStamp(), 5) << "the stamp counts every kept step";
  }
}

TEST_F(UndoTest, AbortTakesTheRecordBackSilently) {
  Document doc;
  CUndoBuffer* buffer = doc.main.get();
  buffer->BeginCommand(0, nullptr, 0, 0);
  buffer->BeginCommand(0, nullptr, 0, 0);
  buffer->Do(StepUndoable::Make(counter, 5).get());
  buffer->AbortCommand();
  EXPECT_EQ(counter.value, 5) << "an inner abort only closes its level";
  buffer->AbortCommand();
  EXPECT_EQ(counter.value, 0);
  EXPECT_EQ(buffer->GetRecordCount(), 0);
  EXPECT_EQ(log->Count(kDocMgrHistoryChanged), 0);
  EXPECT_EQ(buffer->GetDepth(), 0);
}

// A failing Do no longer vanishes into the record: its partial change is taken back at once, the
// failure reaches the command, and aborting takes back the rest of the step.
TEST_F(UndoTest, AFailingDoPropagatesAndKeepsNothingOfItsChange) {
  Document doc;
  CUndoBuffer* buffer = doc.main.get();
  P<StepUndoable> good = StepUndoable::Make(counter, 1);
  P<StepUndoable> bad = StepUndoable::Make(counter, 10);
  bad->failDo = true;
  bad->web = true;
  buffer->BeginCommand(0, nullptr, 0, 0);
  buffer->Do(good.get());
  EXPECT_THROW(buffer->Do(bad.get()), EBadSelection);
  EXPECT_EQ(counter.value, 1) << "the half-done change was taken back";
  EXPECT_EQ(doc.main->GetWebChangeCount(), 0);
  EXPECT_FALSE(buffer->IsPerforming());
  buffer->AbortCommand();
  EXPECT_EQ(counter.value, 0);
  EXPECT_EQ(buffer->GetRecordCount(), 0);
}

TEST_F(UndoTest, AFailingUndoLeavesTheRecordAsItWas) {
  Document doc;
  CUndoBuffer* buffer = doc.main.get();
  P<StepUndoable> first = StepUndoable::Make(counter, 1);
  P<StepUndoable> stuck = StepUndoable::Make(counter, 10);
  P<StepUndoable> last = StepUndoable::Make(counter, 100);
  stuck->web = last->web = true;
  Command(buffer, {first.get(), stuck.get(), last.get()});
  EXPECT_EQ(doc.main->GetWebChangeCount(), 2);
  stuck->failUndo = true;
  EXPECT_THROW(buffer->Undo(), EBadParam);
  EXPECT_EQ(counter.value, 111) << "the undoable undone before the failure is redone";
  EXPECT_EQ(doc.main->GetWebChangeCount(), 2) << "and counted again";
  EXPECT_EQ(buffer->CountUndoSteps(), 1);
  EXPECT_FALSE(buffer->IsUndoing());
  stuck->failUndo = false;
  buffer->Undo();
  EXPECT_EQ(counter.value, 0);
  EXPECT_EQ(doc.main->GetWebChangeCount(), 0);
}

TEST_F(UndoTest, PreviewRecordsAreAlwaysTakenBack) {
  Document doc;
  CUndoBuffer* buffer = doc.main.get();
  EXPECT_THROW(buffer->AddToCurrentCommand(StepUndoable::Make(counter, 1).get()), EInternalError);

  buffer->BeginUntitledCommand();
  EXPECT_EQ(services.calls, std::vector<std::string>{"commit-text"});
  EXPECT_TRUE(buffer->IsPreviewOpen());
  buffer->AddToCurrentCommand(StepUndoable::Make(counter, 7).get());
  EXPECT_EQ(counter.value, 7) << "shown while the edit runs";
  buffer->EndCommand();
  EXPECT_EQ(counter.value, 0);
  EXPECT_EQ(buffer->GetRecordCount(), 0);
  EXPECT_FALSE(doc.main->IsModified()) << "a preview never marks the document modified";
  EXPECT_EQ(log->Count(kDocMgrHistoryChanged), 0);

  // A preview nested in a command puts the command's record aside; it goes on afterwards.
  buffer->BeginCommand(0, nullptr, 0, kGroupNameId);
  buffer->Do(StepUndoable::Make(counter, 1).get());
  buffer->BeginCommand(kCommandPreview, nullptr, 0, 0);
  EXPECT_THROW(buffer->BeginCommand(kCommandPreview, nullptr, 0, 0), EInternalError)
      << "one nested preview at a time";
  buffer->AddToCurrentCommand(StepUndoable::Make(counter, 50).get());
  EXPECT_EQ(counter.value, 51);
  buffer->CancelPreview();
  EXPECT_EQ(counter.value, 1);
  EXPECT_FALSE(buffer->IsPreviewOpen());
  EXPECT_EQ(buffer->GetDepth(), 1);
  buffer->EndCommand();
  ASSERT_EQ(buffer->CountUndoSteps(), 1);
  EXPECT_EQ(Text(buffer->GetLastRecord()->GetName()), "Group");
  EXPECT_EQ(counter.value, 1);
}

TEST_F(UndoTest, MarkerRecordsChangeNothingAndTakeNothing) {
  Document doc;
  CUndoBuffer* buffer = doc.main.get();
  buffer->BeginCommand(kCommandMarker, nullptr, 0, 0);
  EXPECT_THROW(buffer->Do(StepUndoable::Make(counter, 1).get()), EInternalError);
  EXPECT_THROW(buffer->BeginCommand(kCommandMarker, nullptr, 0, 0), EInternalError);
  buffer->EndCommand();
  ASSERT_EQ(buffer->GetRecordCount(), 1);
  EXPECT_TRUE(buffer->GetLastRecord()->IsMarker());
  EXPECT_EQ(buffer->CountUndoSteps(), 0) << "a marker is not a user step";
  EXPECT_FALSE(doc.main->IsModified());
  EXPECT_FALSE(doc.main->GetExportPreviewsStale());

  // Undo takes a trailing marker back together with the step before it.
  Command(buffer, {StepUndoable::Make(counter, 3).get()});
  buffer->BeginCommand(kCommandMarker, nullptr, 0, 0);
  buffer->EndCommand();
  buffer->Undo();
  EXPECT_EQ(counter.value, 0);
  EXPECT_EQ(buffer->GetRecordCount(), 3);
  EXPECT_EQ(buffer->GetLastRecordIndex(), 0);
}

TEST_F(UndoTest, ResetDuringACommandRevertsItAtItsEnd) {
  Document doc;
  CUndoBuffer* buffer = doc.main.get();
  Command(buffer, {StepUndoable::Make(counter, 1).get()});
  buffer->Undo();
  Command(buffer, {StepUndoable::Make(counter, 2).get()});
  buffer->Undo();
  buffer->BeginCommand(0, nullptr, 0, 0);
  buffer->Do(StepUndoable::Make(counter, 4).get());
  log->kinds.clear();
  buffer->Reset(false);
  EXPECT_EQ(buffer->GetRecordCount(), 0);
  EXPECT_EQ(counter.value, 4);
  buffer->EndCommand();
  EXPECT_EQ(counter.value, 0);
  EXPECT_EQ(buffer->GetRecordCount(), 0);
  EXPECT_EQ(log->Count(kDocMgrHistoryChanged), 1);

  // A reset under a nested preview reverts the command that the preview put aside, too.
  buffer->BeginCommand(0, nullptr, 0, 0);
  buffer->Do(StepUndoable::Make(counter, 8).get());
  buffer->BeginCommand(kCommandPreview, nullptr, 0, 0);
  buffer->Reset(false);
  buffer->EndCommand();
  buffer->EndCommand();
  EXPECT_EQ(counter.value, 0);
  EXPECT_EQ(buffer->GetRecordCount(), 0);
}

TEST_F(UndoTest, ADisabledBufferRefusesWork) {
  Document doc;
  CUndoBuffer* buffer = doc.main.get();
  buffer->Reset(true);
  EXPECT_THROW(buffer->BeginCommand(0, nullptr, 0, 0), EInternalError);
  EXPECT_THROW(buffer->CancelCommand(), EInternalError);
  EXPECT_THROW(buffer->GetLastRecordIndex(), EInternalError);
  EXPECT_EQ(buffer->GetRecordCount(), 0);
  EXPECT_FALSE(buffer->IsPreviewOpen());
  EXPECT_FALSE(buffer->HasUncommittedChanges());
  buffer->EndCommand();
  buffer->AbortCommand();
}

TEST_F(UndoTest, AMissingNameLeavesNoLevelOpen) {
  constexpr int32_t kNoSuchString = 30999;
  Document doc;
  CUndoBuffer* buffer = doc.main.get();
  EXPECT_THROW(buffer->BeginCommand(0, nullptr, 0, kNoSuchString), EResourceNotFound);
  EXPECT_EQ(buffer->GetDepth(), 0);
  buffer->BeginCommand(0, nullptr, 0, 0);
  EXPECT_THROW(buffer->BeginCommand(0, nullptr, 0, kNoSuchString), EResourceNotFound);
  EXPECT_THROW(buffer->BeginCommand(kCommandPreview, nullptr, 0, kNoSuchString),
               EResourceNotFound);
  EXPECT_EQ(buffer->GetDepth(), 1) << "the outer command still ends at the next EndCommand";
  EXPECT_FALSE(buffer->IsPreviewOpen());
  buffer->Do(StepUndoable::Make(counter, 1).get());
  buffer->EndCommand();
  EXPECT_EQ(buffer->CountUndoSteps(), 1);
  // A missing error-context string falls back to the generic context.
  buffer->BeginCommand(0, nullptr, kNoSuchString, 0);
  EXPECT_EQ(Text(buffer->GetOpenRecordErrorContext()), "Could not complete your request.");
  buffer->AbortCommand();
}

TEST_F(UndoTest, ModifiedFlagExportPreviewsAndWebObjectCounts) {
  Document doc(1);
  CUndoBuffer* buffer = doc.main.get();
  CDbDatabase* page = doc.pages[0].get();
  P<StepUndoable> clean = StepUndoable::Make(counter, 1);
  clean->dirty = false;
  clean->image = false;
  Command(buffer, {clean.get()});
  EXPECT_FALSE(doc.main->IsModified());
  EXPECT_FALSE(page->GetExportPreviewsStale());

  P<StepUndoable> web = StepUndoable::Make(counter, 1);
  web->web = true;
  Command(buffer, {web.get()});
  EXPECT_TRUE(page->IsModified()) << "a page answers for its main database";
  EXPECT_TRUE(page->GetExportPreviewsStale());
  EXPECT_EQ(page->GetWebChangeCount(), 1);
  EXPECT_EQ(log->Count(kDocMgrDocumentModified), 1);

  // Undoing a step that mixes a dirty and a clean undoable marks the document modified once.
  P<StepUndoable> dirty = StepUndoable::Make(counter, 1);
  P<StepUndoable> clean2 = StepUndoable::Make(counter, 1);
  clean2->dirty = false;
  Command(buffer, {dirty.get(), clean2.get()});
  doc.main->ClearModified();
  log->kinds.clear();
  buffer->Undo();
  EXPECT_TRUE(doc.main->IsModified());
  EXPECT_EQ(log->Count(kDocMgrDocumentModified), 1);

  // The web-object count follows the step back and forth.
  buffer->Undo();
  EXPECT_EQ(page->GetWebChangeCount(), 0);
  buffer->Redo();
  EXPECT_EQ(page->GetWebChangeCount(), 1);
  buffer->Undo();
  doc.main->ClearModified();
  buffer->Undo();
  EXPECT_FALSE(doc.main->IsModified()) << "a step of clean undoables marks nothing";
}

TEST_F(UndoTest, PagesForwardToTheMainDatabasesHistory) {
  Document doc(2);
  CUndoBuffer* pageBuffer = doc.pages[1].get();
  EXPECT_EQ(pageBuffer->GetDatabase(), doc.pages[0]) << "the main database's current page";
  Command(pageBuffer, {StepUndoable::Make(counter, 1).get()});
  EXPECT_EQ(doc.main->GetRecordCount(), 1);
  EXPECT_EQ(doc.pages[0]->GetRecordCount(), 1);
  ASSERT_TRUE(doc.main->GetLastRecord());
  pageBuffer->Undo();
  EXPECT_EQ(doc.main->CountRedoSteps(), 1);
  EXPECT_EQ(counter.value, 0);

  // A page that outlives its document forgets it and refuses further commands.
  P<CDbDatabase> orphan = doc.pages[1];
  doc.main->Close();
  doc.pages.clear();
  doc.main = NewEmptyDatabase();
  EXPECT_TRUE(orphan->IsMainDatabase());
  EXPECT_THROW(orphan->BeginCommand(0, nullptr, 0, 0), EInternalError);
}

// Undo and redo act on the page each undoable was performed on, not on the page that is current
// when they run.
TEST_F(UndoTest, UndoAndRedoActOnTheEditedPage) {
  Document doc(2);
  P<StepUndoable> onFirst = StepUndoable::Make(counter, 1);
  Command(doc.main.get(), {onFirst.get()});
  doc.main->SetCurrentPage(1);
  P<StepUndoable> onSecond = StepUndoable::Make(counter, 1);
  Command(doc.main.get(), {onSecond.get()});
  EXPECT_EQ(onFirst->doneOn, std::vector<CDbDatabase*>{doc.pages[0].get()});
  EXPECT_EQ(onSecond->doneOn, std::vector<CDbDatabase*>{doc.pages[1].get()});

  doc.main->Undo();
  doc.main->Undo();
  EXPECT_EQ(onFirst->undoneOn, std::vector<CDbDatabase*>{doc.pages[0].get()});
  doc.main->SetCurrentPage(0);
  doc.main->Redo();
  doc.main->Redo();
  EXPECT_EQ(onSecond->doneOn,
            (std::vector<CDbDatabase*>{doc.pages[1].get(), doc.pages[1].get()}));

  // A change handed to the buffer of a page that is not current is made on that page, and taken
  // back there; it still lands in the document's one history.
  P<StepUndoable> onOther = StepUndoable::Make(counter, 1);
  Command(doc.pages[1].get(), {onOther.get()});
  EXPECT_EQ(onOther->doneOn, std::vector<CDbDatabase*>{doc.pages[1].get()});
  EXPECT_EQ(doc.main->GetLastRecord()->CountUndoables(), 1);
  doc.main->Undo();
  EXPECT_EQ(onOther->undoneOn, std::vector<CDbDatabase*>{doc.pages[1].get()});
}

TEST_F(UndoTest, NoCommandBeginsWhileTheBufferPerforms) {
  Document doc;
  CUndoBuffer* buffer = doc.main.get();
  P<StepUndoable> reentrant = StepUndoable::Make(counter, 1);
  reentrant->onDo = [&] { buffer->BeginCommand(0, nullptr, 0, 0); };
  buffer->BeginCommand(0, nullptr, 0, 0);
  EXPECT_THROW(buffer->Do(reentrant.get()), EInternalError);
  EXPECT_EQ(buffer->GetDepth(), 1);
  // A widget being rebuilt may begin its commands all the same.
  CUndoBuffer::EnterWidgetRebuild();
  reentrant->onDo = [&] {
    buffer->BeginCommand(0, nullptr, 0, 0);
    buffer->EndCommand();
  };
  buffer->Do(reentrant.get());
  CUndoBuffer::LeaveWidgetRebuild();
  buffer->EndCommand();
  EXPECT_EQ(buffer->CountUndoSteps(), 1);
}

// Records keep undoables, undoables keep elements and elements keep their database: the history
// must go when the database closes, or the closed document is never freed.
TEST_F(UndoTest, ClosingTheDatabaseLetsGoOfItsHistory) {
  P<CDbDatabase> database = NewEmptyDatabase();
  bool destroyed = false;
  {
    P<element_test::TestLeaf> removed = element_test::TestLeaf::Make({0, 0, 1, 1});
    database->AdoptTree(removed.get());
    P<StepUndoable> step = StepUndoable::Make(counter, 1);
    step->keep = removed;  // as a record keeps an element taken out of the document
    step->destroyed = &destroyed;
    Command(database.get(), {step.get()});
    database->BeginCommand(kCommandPreview, nullptr, 0, 0);
  }
  EXPECT_GT(CKpObject::CountOf(database.get()), 1) << "the cycle through the history";
  database->Close();
  EXPECT_TRUE(destroyed);
  EXPECT_EQ(database->GetRecordCount(), 0);
  EXPECT_THROW(database->BeginCommand(0, nullptr, 0, 0), EInternalError);
  EXPECT_EQ(CKpObject::CountOf(database.get()), 1);
}

TEST_F(UndoTest, PendingToolEditsAreFinishedBeforeACommandOfTheirDocument) {
  Document doc;
  Document other;
  GetDocMgr()->SetCurrentDatabase(doc.main.get(), nullptr);
  services.toolEditPending = true;

  doc.main->BeginSimpleCommand(0, 0);
  doc.main->BeginCommand(0, nullptr, 0, 0);  // nested: nothing to finish
  doc.main->AbortCommand();
  doc.main->AbortCommand();
  other.main->BeginCommand(0, nullptr, 0, 0);  // another document's command
  other.main->AbortCommand();
  {
    StEditFinishSwitch menuHandler(nullptr, 0);
    EXPECT_EQ(doc.main->GetEditFinishing(), 0);
    doc.main->BeginCommand(0, nullptr, 0, 0);
    doc.main->AbortCommand();
  }
  EXPECT_EQ(doc.main->GetEditFinishing(), 1);
  EXPECT_EQ(services.calls, (std::vector<std::string>{"end-text", "finish-tool-edit"}));
  GetDocMgr()->SetCurrentDatabase(nullptr, nullptr);
}

TEST_F(UndoTest, PreparingForUndoEndsTheTextEditAndCancelsACommandMarkedToBeTakenBack) {
  Document doc(1);
  CDbDatabase* page = doc.pages[0].get();
  PrepareDocumentForUndo(nullptr);
  EXPECT_TRUE(services.calls.empty());

  // An ordinary open command stays open.
  page->BeginCommand(0, nullptr, 0, 0);
  page->Do(StepUndoable::Make(counter, 3).get());
  PrepareDocumentForUndo(page);
  EXPECT_EQ(services.calls, (std::vector<std::string>{"end-text"}));
  EXPECT_EQ(doc.main->GetDepth(), 1);
  EXPECT_EQ(counter.value, 3);

  // Once marked to be taken back, it is cancelled at once.
  doc.main->Reset(false);
  PrepareDocumentForUndo(page);
  EXPECT_EQ(doc.main->GetDepth(), 0);
  EXPECT_EQ(counter.value, 0);
  EXPECT_EQ(doc.main->GetRecordCount(), 0);

  // An unusable history refuses before anything is ended.
  services.calls.clear();
  doc.main->Reset(true);
  EXPECT_THROW(PrepareDocumentForUndo(page), EInternalError);
  EXPECT_TRUE(services.calls.empty());
}

TEST(CommandIcons, TableEntriesAndTheirFallback) {
  // Big-endian words: a count that promises five entries, three present, the last one cut short.
  const uint8_t table[] = {
      0, 0, 0, 5,                                               //
      0, 0, 0x2B, 0x8D, 0, 0, 0x27, 0x11, 0, 0, 0x4E, 0x21,    // 11149: icon 10001, image 20001
      0, 0, 0x2B, 0xF9, 0, 0, 0,    0,    0, 0, 0x4E, 0x22,    // 11257: image 20002 only
      0, 0, 0x2C, 0x24, 0, 0, 0x27,                            // 11300, cut short
  };
  CUndoBuffer::LoadCommandIconTable(table, sizeof(table));
  bool isImage = true;
  EXPECT_EQ(CUndoBuffer::LookUpCommandIcon(11149, &isImage), 10001);
  EXPECT_FALSE(isImage) << "the icon table wins over the image table";
  EXPECT_EQ(CUndoBuffer::LookUpCommandIcon(11257, &isImage), 20002);
  EXPECT_TRUE(isImage);
  EXPECT_EQ(CUndoBuffer::LookUpCommandIcon(11300, &isImage), kDefaultCommandIcon);
  EXPECT_FALSE(isImage);
  CUndoBuffer::LoadCommandIconTable(table, 3);  // too short for a count: nothing read
  CUndoBuffer::ReleaseCommandIconTables();
  EXPECT_EQ(CUndoBuffer::LookUpCommandIcon(11149, &isImage), kDefaultCommandIcon);
}

}  // namespace
