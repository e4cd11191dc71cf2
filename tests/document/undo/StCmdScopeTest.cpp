// The command scope: one transaction however deeply scopes nest, commit with its notification and
// usage log, roll-back of everything a failing step performed with the original error thrown
// again, abandoning, the smart-shape check of the outermost scope, and scopes over all open
// documents.

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "document/services/OpenDocuments.h"
#include "base/CKpFile.h"
#include "base/CKpString.h"
#include "base/CVector.h"
#include "base/IVector.h"
#include "document/services/CErrorReport.h"
#include "document/services/ErrorMessages.h"
#include "document/undo/CSetChildrenUndoable.h"
#include "document/undo/CUndoBufferSession.h"
#include "document/undo/StCmdScope.h"
#include "tests/document/services/TestDocument.h"
#include "tests/document/elements/ElementTestSupport.h"
#include "tests/document/undo/UndoTestSupport.h"

namespace {

using namespace undo_test;

constexpr int32_t kGroupNameId = 13041;    // "Group"
constexpr int32_t kPathNameId = 13046;     // "Path"
constexpr int32_t kContextId = 22057;      // "The document could not be drawn."

std::string Text(const P<CKpString>& text) { return text ? text->ToNarrowStdString() : "(null)"; }

class CmdScopeTest : public UndoTest {
 protected:
  void SetUp() override {
    UndoTest::SetUp();
    ResetReports();
  }
  // An empty error report, installed.
  static void ResetReports() {
    ClearErrorReport();
    GetErrorReport();
  }
  void TearDown() override {
    ClearErrorReport();
    UndoTest::TearDown();
  }
  static int32_t ReportCount() { return GetErrorReport()->GetCount(); }
};

TEST_F(CmdScopeTest, CommitKeepsTheStepNotifiesAndLogsIt) {
  services.usageLogging = true;
  Document doc;
  {
    StCmdScope scope(doc.main.get(), kContextId, kGroupNameId);
    EXPECT_EQ(StCmdScope::GetInnermost(), &scope);
    scope.Do(StepUndoable::Make(counter, 1).get());
    EXPECT_EQ(log->Count(kDocMgrHistoryChanged), 0) << "nothing is announced before the commit";
    scope.CheckTransaction();
    scope.Commit();
    EXPECT_FALSE(scope.IsOpen());
    EXPECT_EQ(log->Count(kDocMgrHistoryChanged), 1);
    scope.Commit();  // a second commit only logs
    scope.Abandon();  // and a closed scope abandons nothing
    EXPECT_THROW(scope.Do(StepUndoable::Make(counter, 1).get()), EInternalError);
  }
  EXPECT_EQ(StCmdScope::GetInnermost(), nullptr);
  EXPECT_EQ(counter.value, 1);
  ASSERT_EQ(doc.main->CountUndoSteps(), 1);
  EXPECT_EQ(Text(doc.main->GetLastRecord()->GetName()), "Group");
  EXPECT_EQ(services.logged, (std::vector<int32_t>{kGroupNameId, kGroupNameId}));

  // A step that changes nothing leaves no history but is still logged; the untitled name is not.
  {
    StCmdScope scope(doc.main.get(), 0, kPathNameId);
    scope.Commit();
  }
  {
    StCmdScope scope(doc.main.get(), 0, kUntitledStepNameId);
    scope.Commit();
  }
  EXPECT_EQ(doc.main->CountUndoSteps(), 1);
  EXPECT_EQ(services.logged, (std::vector<int32_t>{kGroupNameId, kGroupNameId, kPathNameId}));
}

TEST_F(CmdScopeTest, NestedScopesOpenOneTransaction) {
  Document doc;
  {
    StCmdScope outer(doc.main.get(), 0, 0);
    {
      StCmdScope middle(doc.main.get(), 0, kGroupNameId);
      {
        StCmdScope inner(doc.main.get(), 0, kPathNameId);
        EXPECT_EQ(inner.GetEnclosing(), &middle);
        EXPECT_EQ(doc.main->GetDepth(), 3);
        inner.Do(StepUndoable::Make(counter, 1).get());
        inner.CheckTransaction();
        inner.Commit();
      }
      middle.Do(StepUndoable::Make(counter, 10).get());
      middle.Commit();
    }
    EXPECT_EQ(doc.main->GetRecordCount(), 0);
    EXPECT_EQ(log->Count(kDocMgrHistoryChanged), 0);
    outer.Commit();
  }
  ASSERT_EQ(doc.main->GetRecordCount(), 1);
  EXPECT_EQ(Text(doc.main->GetLastRecord()->GetName()), "Group");
  doc.main->Undo();
  EXPECT_EQ(counter.value, 0) << "one step takes back what every level performed";
}

// A failing undoable rolls back everything its scope performed, reports the error with the
// record's context, announces nothing, and the caller receives the very error with its class.
TEST_F(CmdScopeTest, AFailingStepRollsBackEverythingInItsScope) {
  Document doc;
  P<StepUndoable> first = StepUndoable::Make(counter, 1);
  P<StepUndoable> failing = StepUndoable::Make(counter, 10);
  failing->failDo = true;
  StCmdScope scope(doc.main.get(), kContextId, kGroupNameId);
  EXPECT_THROW(RunInCmdScope(scope,
                             [&] {
                               StCmdScope inner(doc.main.get(), 0, kPathNameId);
                               inner.Do(first.get());
                               inner.Commit();
                               scope.Do(failing.get());
                             }),
               EBadSelection);
  EXPECT_EQ(counter.value, 0);
  EXPECT_EQ(doc.main->GetRecordCount(), 0);
  EXPECT_EQ(doc.main->GetDepth(), 0);
  EXPECT_FALSE(scope.IsOpen());
  EXPECT_EQ(log->Count(kDocMgrHistoryChanged), 0);
  ASSERT_EQ(ReportCount(), 1);
  ErrorReportEntry entry = GetErrorReport()->GetEntry(0);
  EXPECT_EQ(Text(entry.message), Text(GetErrorMessage(kEBadSelection)));
  EXPECT_EQ(Text(entry.context), "The document could not be drawn.");
}

TEST_F(CmdScopeTest, RollbackRethrowsTheOriginalOrAGenericError) {
  struct Case {
    const char* name;
    std::function<void()> fail;
    int32_t code;
  };
  const Case cases[] = {
      {"a subclass keeps its class", [] { throw EFileIsReadOnly(); }, kEFileIsReadOnly},
      {"a plain error keeps its payload",
       [] { throw EVekErr(kEScriptError, MakeStringFromUtf8("line 3")); }, kEScriptError},
      {"a foreign exception", [] { throw std::runtime_error("x"); }, kEGenericErrorOccurred},
  };
  for (const Case& c : cases) {
    Document doc;
    StCmdScope scope(doc.main.get(), 0, kGroupNameId);
    int32_t caught = 0;
    bool keptClass = false;
    try {
      RunInCmdScope(scope, [&] {
        scope.Do(StepUndoable::Make(counter, 1).get());
        c.fail();
      });
    } catch (const EFileIsReadOnly& e) {
      caught = e.GetCode();
      keptClass = true;
    } catch (const EVekErr& e) {
      caught = e.GetCode();
      if (c.code == kEScriptError) {
        EXPECT_EQ(Text(ToString(e.GetPayload().get())), "line 3");
      }
    }
    EXPECT_EQ(caught, c.code) << c.name;
    EXPECT_EQ(keptClass, c.code == kEFileIsReadOnly) << c.name;
    EXPECT_EQ(counter.value, 0) << c.name;
    EXPECT_EQ(Text(GetErrorReport()->GetEntry(0).context), "Could not complete your request.")
        << "the generic context for a record without one: " << c.name;
    ResetReports();
  }
}

TEST_F(CmdScopeTest, RollingBackNothingReportsNothingButStillThrows) {
  Document doc;
  StCmdScope scope(doc.main.get(), kContextId, 0);
  EXPECT_THROW(scope.Rollback(EBadParam()), EVekErr);
  EXPECT_EQ(ReportCount(), 0);
  EXPECT_THROW(scope.Rollback(EBadParam()), EVekErr) << "a closed scope only throws";
}

TEST_F(CmdScopeTest, AbandonedAndUncommittedScopesTakeTheirChangesBackSilently) {
  Document doc;
  {
    StCmdScope scope(doc.main.get(), 0, kGroupNameId);
    RunInCmdScope(scope, [&] {
      scope.Do(StepUndoable::Make(counter, 1).get());
      throw CUndoAbortSignal();
    });
  }
  {
    StCmdScope scope(doc.main.get(), 0, kGroupNameId);
    scope.Do(StepUndoable::Make(counter, 1).get());
  }
  EXPECT_EQ(counter.value, 0);
  EXPECT_EQ(doc.main->GetRecordCount(), 0);
  EXPECT_EQ(ReportCount(), 0);
  EXPECT_EQ(log->Count(kDocMgrHistoryChanged), 0);
  EXPECT_EQ(StCmdScope::GetInnermost(), nullptr);
}

// A group over its own child vector; a smart-shape group when it carries smart-shape data.
class ShapeGroup : public CDbElement {
 public:
  static P<ShapeGroup> Make(bool smartShape) {
    P<ShapeGroup> group = MakeObject<ShapeGroup>();
    group->children = NewVector();
    group->children->SetLink(group.get());
    group->smartShape = smartShape;
    return group;
  }
  void Add(CDbElement* child) { children->Append(child); }
  bool IsContainer() const override { return true; }
  bool IsSmartShape() const override { return smartShape; }
  P<IVector> GetChildren() const override { return children; }
  void SetChildren(IVector* replacement) override {
    children = replacement;
    children->SetLink(this);
  }
  void DrawSelection(CFeedbackContext*, const FloatPoint*, bool) override {}

  P<IVector> children;
  bool smartShape = false;
};

struct SmartShapeDocument {
  SmartShapeDocument() {
    P<CDbRootElem> root = CDbRootElem::Create();
    P<CDbLayer> layer = NewDbLayer(nullptr, kNormalLayer, kLayerNotShared);
    shape = ShapeGroup::Make(true);
    plain = ShapeGroup::Make(false);
    root->AddLayer(layer.get());
    layer->GetCel(0)->InsertChild(shape.get(), kAppendChild);
    layer->GetCel(0)->InsertChild(plain.get(), kAppendChild);
    database = NewDbDatabase(root.get());
  }
  ~SmartShapeDocument() { database->Close(); }

  // An undoable that adds a leaf to the container.
  static P<IUndoable> AddLeafTo(CDbElement* container) {
    P<IVector> children = SnapshotChildren(container);
    children->Append(element_test::TestLeaf::Make({0, 0, 1, 1}).get());
    return CSetChildrenUndoable::Create(container, children.get());
  }

  P<ShapeGroup> shape;
  P<ShapeGroup> plain;
  P<CDbDatabase> database;
};

TEST_F(CmdScopeTest, TheOutermostScopeAsksBeforeASmartShapeGroupChanges) {
  SmartShapeDocument doc;
  // What was asked of the smart shapes and the user (every scope also commits a text edit).
  auto asked = [&] {
    std::vector<std::string> calls;
    for (const std::string& call : services.calls)
      if (call != "commit-text") calls.push_back(call);
    return calls;
  };
  // A change outside the smart shape asks nothing.
  {
    StCmdScope scope(doc.database.get(), 0, kGroupNameId);
    RunInCmdScope(scope, [&] { scope.Do(SmartShapeDocument::AddLeafTo(doc.plain.get()).get()); });
  }
  EXPECT_TRUE(asked().empty());

  // Yes: the smart shape handles the change and the step is kept. Only the outermost asks.
  {
    StCmdScope scope(doc.database.get(), 0, kGroupNameId);
    RunInCmdScope(scope, [&] {
      StCmdScope inner(doc.database.get(), 0, 0);
      inner.Do(SmartShapeDocument::AddLeafTo(doc.shape.get()).get());
      inner.CheckTransaction();
      EXPECT_TRUE(asked().empty());
      inner.Commit();
    });
  }
  EXPECT_EQ(asked(), (std::vector<std::string>{"confirm:13616", "smart-shape"}));
  EXPECT_EQ(services.handledGroups, std::vector<CDbElement*>{doc.shape.get()});
  EXPECT_EQ(doc.shape->GetChildCount(), 1);
  EXPECT_EQ(doc.database->CountUndoSteps(), 2);

  // No: the whole step is taken back, without a history entry or an error report.
  services.calls.clear();
  services.confirmAnswer = false;
  {
    StCmdScope scope(doc.database.get(), 0, kGroupNameId);
    RunInCmdScope(scope, [&] {
      scope.Do(SmartShapeDocument::AddLeafTo(doc.plain.get()).get());
      scope.Do(SmartShapeDocument::AddLeafTo(doc.shape.get()).get());
    });
  }
  EXPECT_EQ(asked(), std::vector<std::string>{"confirm:13616"});
  EXPECT_EQ(doc.shape->GetChildCount(), 1);
  EXPECT_EQ(doc.plain->GetChildCount(), 1);
  EXPECT_EQ(doc.database->CountUndoSteps(), 2);
  EXPECT_EQ(ReportCount(), 0);

  // While a smart shape is being driven, the snapshot holds no groups and nothing is asked.
  services.calls.clear();
  services.smartShapeActive = true;
  {
    StCmdScope scope(doc.database.get(), 0, kGroupNameId);
    RunInCmdScope(scope, [&] { scope.Do(SmartShapeDocument::AddLeafTo(doc.shape.get()).get()); });
  }
  EXPECT_TRUE(asked().empty());
  EXPECT_EQ(doc.shape->GetChildCount(), 2);
}

// A step handed to the buffer of a page that is not current is made on that page, so that page's
// smart-shape groups are the ones compared.
TEST_F(CmdScopeTest, TheSmartShapeCheckLooksAtThePageTheStepChanges) {
  SmartShapeDocument page;
  Document doc(1);
  doc.main->AppendPage(page.database.get());
  doc.main->SetCurrentPage(0);
  services.confirmAnswer = false;
  {
    StCmdScope scope(page.database.get(), 0, kGroupNameId);
    RunInCmdScope(scope, [&] { scope.Do(SmartShapeDocument::AddLeafTo(page.shape.get()).get()); });
  }
  int32_t questions = 0;
  for (const std::string& call : services.calls) questions += call == "confirm:13616";
  EXPECT_EQ(questions, 1);
  EXPECT_EQ(page.shape->GetChildCount(), 0) << "refused: the step was taken back";
  EXPECT_EQ(doc.main->GetRecordCount(), 0);
}

TEST(CmdScopeSnapshot, HoldsTheDatabaseAndTheCountOfEverySmartShapeGroup) {
  SmartShapeDocument doc;
  doc.shape->Add(element_test::TestLeaf::Make({0, 0, 1, 1}).get());
  P<CKpDict> snapshot = StCmdScope::CreateSnapshot(doc.database.get(), true, true);
  ASSERT_EQ(snapshot->Count(), 2);
  EXPECT_EQ(snapshot->ValueAt(0), doc.database);
  EXPECT_EQ(snapshot->KeyAt(1), doc.shape);
  // The structure signature of a group holding one leaf.
  EXPECT_EQ(Text(ToString(snapshot->ValueAt(1).get())), "3");
  EXPECT_EQ(StCmdScope::CreateSnapshot(doc.database.get(), false, false)->Count(), 0);
}

TEST(CmdScopeSnapshot, CoversTheGroupsInsideTheDocumentsSymbols) {
  SmartShapeDocument doc;
  // A symbol's content: a root of its own, listed among the document's symbols.
  P<CDbRootElem> symbol = CDbRootElem::Create();
  P<CDbLayer> layer = NewDbLayer(nullptr, kNormalLayer, kLayerNotShared);
  symbol->AddLayer(layer.get());
  P<ShapeGroup> inSymbol = ShapeGroup::Make(true);
  layer->GetCel(0)->InsertChild(inSymbol.get(), kAppendChild);
  P<IVector> symbols = NewVector();
  symbols->Append(symbol.get());
  doc.database->GetRootElem()->SetSymbols(symbols.get());

  P<CKpDict> snapshot = StCmdScope::CreateSnapshot(doc.database.get(), true, true);
  EXPECT_TRUE(snapshot->Contains(doc.shape.get()));
  EXPECT_TRUE(snapshot->Contains(inSymbol.get()));
  EXPECT_FALSE(snapshot->Contains(doc.plain.get()));
}

using app_test::OpenDocs;

// A scope over every open document opens a level in each, performs each undoable once (in the
// front document), and lets a document opened during the step join under the outermost ids.
TEST_F(CmdScopeTest, AScopeOverAllDocumentsPerformsOnce) {
  Document a;
  Document b;
  Document late;
  OpenDocs open{a.main.get(), b.main.get()};
  GetDocMgr()->SetCurrentDatabase(b.main.get(), nullptr);
  JoinCurrentCmdScope(late.main.get());  // no scope open: nothing
  EXPECT_EQ(late.main->GetDepth(), 0);
  {
    StCmdScope scope(nullptr, kContextId, kGroupNameId);
    EXPECT_TRUE(scope.SpansAllDocuments());
    EXPECT_EQ(a.main->GetDepth(), 1);
    EXPECT_EQ(b.main->GetDepth(), 1);
    P<StepUndoable> step = StepUndoable::Make(counter, 1);
    {
      StCmdScope inner(nullptr, 0, kPathNameId);
      inner.Do(step.get());
      EXPECT_THROW(JoinCurrentCmdScope(nullptr), EBadParam);
      JoinCurrentCmdScope(late.main.get());
      JoinCurrentCmdScope(late.main.get());  // once only
      inner.Commit();
    }
    EXPECT_EQ(step->doneOn, std::vector<CDbDatabase*>{b.main.get()}) << "performed once";
    EXPECT_EQ(late.main->GetDepth(), 1);
    EXPECT_EQ(scope.GetBuffers()->Count(), 3);
    scope.Do(StepUndoable::Make(counter, 10).get(), late.main.get());
    P<CDbDatabase> stranger = NewEmptyDatabase();
    EXPECT_THROW(scope.Do(StepUndoable::Make(counter, 1).get(), stranger.get()), EBadParam);
    scope.Commit();
  }
  EXPECT_EQ(counter.value, 11);
  EXPECT_EQ(a.main->GetRecordCount(), 0);
  ASSERT_EQ(b.main->GetRecordCount(), 1);
  ASSERT_EQ(late.main->GetRecordCount(), 1);
  EXPECT_EQ(Text(late.main->GetLastRecord()->GetName()), "Group") << "the outermost scope's name";
  EXPECT_EQ(Text(late.main->GetLastRecord()->GetErrorContext()),
            "The document could not be drawn.");
  GetDocMgr()->SetCurrentDatabase(nullptr, nullptr);
}

// A document that closes while a step over every open document runs leaves the step: what the
// step did to it is taken back, its history emptied, and the step goes on in the others.
TEST_F(CmdScopeTest, ADocumentClosingDuringAnAllDocumentsStepLeavesIt) {
  Document stays;
  Document closes;
  OpenDocs open{stays.main.get(), closes.main.get()};
  Command(closes.main.get(), {StepUndoable::Make(counter, 100).get()});
  {
    StCmdScope scope(nullptr, 0, kGroupNameId);
    StCmdScope inner(nullptr, 0, 0);
    inner.Do(StepUndoable::Make(counter, 10).get(), closes.main.get());
    inner.Do(StepUndoable::Make(counter, 1).get(), stays.main.get());
    WithdrawFromCmdScope(closes.main.get());
    EXPECT_EQ(closes.main->GetDepth(), 0);
    EXPECT_EQ(closes.main->GetRecordCount(), 0);
    EXPECT_EQ(counter.value, 101);  // its part of the step is taken back, not its history
    EXPECT_FALSE(scope.GetBuffers()->Contains(closes.main.get()));
    EXPECT_FALSE(inner.GetBuffers()->Contains(closes.main.get()));
    WithdrawFromCmdScope(closes.main.get());  // a second time: nothing
    inner.Commit();
    scope.Commit();
  }
  EXPECT_EQ(counter.value, 101);
  EXPECT_EQ(stays.main->GetRecordCount(), 1);
  EXPECT_EQ(closes.main->GetDepth(), 0);
}

TEST_F(CmdScopeTest, AScopeThatCannotOpenEveryLevelOpensNone) {
  Document a;
  Document closed;
  closed.main->Close();
  OpenDocs open{a.main.get(), closed.main.get()};
  EXPECT_THROW(StCmdScope(nullptr, 0, kGroupNameId), EInternalError);
  EXPECT_EQ(a.main->GetDepth(), 0);
  EXPECT_EQ(StCmdScope::GetInnermost(), nullptr);

  // Inside an open scope, a failing inner scope leaves the chain as it was.
  StCmdScope outer(a.main.get(), 0, 0);
  EXPECT_THROW(StCmdScope(closed.main.get(), 0, 0), EInternalError);
  EXPECT_EQ(StCmdScope::GetInnermost(), &outer);
  EXPECT_EQ(a.main->GetDepth(), 1);
}

}  // namespace
