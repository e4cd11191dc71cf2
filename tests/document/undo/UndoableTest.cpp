// The undoables on their own: what the standard base and the marker answer, and the child-vector
// record whose snapshots no later edit can reach.

#include <gtest/gtest.h>

#include <vector>

#include "base/CVector.h"
#include "base/IVector.h"
#include "document/database/CDbDatabase.h"
#include "document/root/CDbRootElem.h"
#include "document/undo/CSetChildrenUndoable.h"
#include "document/undo/IUndoable.h"
#include "tests/document/elements/ElementTestSupport.h"

namespace {

using namespace element_test;

// Overrides only Do and Undo, as most undoables do.
class RecordingUndoable : public CStdUndoable {
 public:
  void Do(const P<CDbDatabase>& database) override { doneOn.push_back(database.get()); }
  void Undo(const P<CDbDatabase>& database) override { undoneOn.push_back(database.get()); }
  std::vector<CDbDatabase*> doneOn;
  std::vector<CDbDatabase*> undoneOn;
};

P<CDbDatabase> NewEmptyDatabase() { return NewDbDatabase(CDbRootElem::Create().get()); }

TEST(Undoables, StandardRedoPerformsDoAgainOnTheDatabaseGiven) {
  P<CDbDatabase> first = NewEmptyDatabase();
  P<CDbDatabase> second = NewEmptyDatabase();
  P<RecordingUndoable> undoable = MakeObject<RecordingUndoable>();
  undoable->Do(first);
  undoable->Undo(first);
  undoable->Redo(second);
  EXPECT_EQ(undoable->doneOn, (std::vector<CDbDatabase*>{first.get(), second.get()}));
  EXPECT_EQ(undoable->undoneOn, std::vector<CDbDatabase*>{first.get()});
}

TEST(Undoables, AnswersOfTheStandardBaseAndTheMarker) {
  P<RecordingUndoable> standard = MakeObject<RecordingUndoable>();
  EXPECT_TRUE(standard->ChangesImage());
  EXPECT_FALSE(standard->AffectsWebObjects());
  EXPECT_TRUE(standard->MakesDirty());
  EXPECT_TRUE(standard->IsPageLocal());

  P<CPseudoUndoable> marker = CPseudoUndoable::Create();
  EXPECT_FALSE(marker->ChangesImage());
  EXPECT_FALSE(marker->AffectsWebObjects());
  EXPECT_TRUE(marker->MakesDirty());
  EXPECT_TRUE(marker->IsPageLocal());
  P<CDbDatabase> database = NewEmptyDatabase();
  marker->Do(database);
  marker->Undo(database);
  marker->Redo(database);
}

std::vector<CDbElement*> ChildrenOf(CDbElement* container) {
  std::vector<CDbElement*> result;
  P<IVector> children = container->GetChildren();
  for (int32_t i = 0; i < children->Count(); ++i)
    result.push_back(DynamicPointerCast<CDbElement>(children->At(i)).get());
  return result;
}

TEST(SetChildrenUndoable, DoUndoRedoExchangeTheChildren) {
  P<TestGroup> group = TestGroup::Make();
  P<TestLeaf> a = TestLeaf::Make({0, 0, 1, 1});
  P<TestLeaf> b = TestLeaf::Make({0, 0, 1, 1});
  group->Add(a.get());
  P<IVector> wanted = NewVectorOf(b.get());
  wanted->Append(a.get());

  P<CDbDatabase> database = NewEmptyDatabase();
  P<CSetChildrenUndoable> undoable = CSetChildrenUndoable::Create(group.get(), wanted.get());
  // The caller's vector is copied: changing it afterwards changes nothing.
  wanted->Clear();
  undoable->Do(database);
  EXPECT_EQ(ChildrenOf(group.get()), (std::vector<CDbElement*>{b.get(), a.get()}));
  EXPECT_EQ(b->GetDatabase(), database) << "installed children learn their database";
  undoable->Undo(database);
  EXPECT_EQ(ChildrenOf(group.get()), std::vector<CDbElement*>{a.get()});
  undoable->Redo(database);
  EXPECT_EQ(ChildrenOf(group.get()), (std::vector<CDbElement*>{b.get(), a.get()}));
  EXPECT_EQ(group->GetChildren()->GetLink(), group.get());
  database->Close();
}

// An edit of the live child vector after the record was performed must not change what the
// record restores: neither snapshot is ever the live vector.
TEST(SetChildrenUndoable, ALaterInPlaceEditCannotReachTheRecordsSnapshots) {
  P<TestGroup> group = TestGroup::Make();
  P<TestLeaf> a = TestLeaf::Make({0, 0, 1, 1});
  P<TestLeaf> b = TestLeaf::Make({0, 0, 1, 1});
  P<TestLeaf> stray = TestLeaf::Make({0, 0, 1, 1});
  group->Add(a.get());
  P<IVector> wanted = NewVectorOf(a.get());
  wanted->Append(b.get());
  P<CSetChildrenUndoable> undoable = CSetChildrenUndoable::Create(group.get(), wanted.get());

  undoable->Do(nullptr);
  group->InsertChild(stray.get(), kAppendChild);  // after the change, outside any record
  undoable->Undo(nullptr);
  EXPECT_EQ(ChildrenOf(group.get()), std::vector<CDbElement*>{a.get()});
  group->InsertChild(stray.get(), 0);  // before the change, outside any record
  undoable->Redo(nullptr);
  EXPECT_EQ(ChildrenOf(group.get()), (std::vector<CDbElement*>{a.get(), b.get()}));
  undoable->Undo(nullptr);
  EXPECT_EQ(ChildrenOf(group.get()), std::vector<CDbElement*>{a.get()});
}

TEST(SetChildrenUndoable, RefusesWhatItCannotChange) {
  P<TestLeaf> leaf = TestLeaf::Make({0, 0, 1, 1});
  P<IVector> children = NewVector();
  EXPECT_THROW(CSetChildrenUndoable::Create(nullptr, children.get()), EBadParam);
  P<CSetChildrenUndoable> onLeaf = CSetChildrenUndoable::Create(leaf.get(), children.get());
  EXPECT_THROW(onLeaf->Do(nullptr), EInternalError);
  onLeaf->Undo(nullptr);  // a Do that stopped before its snapshot: nothing to take back
}

}  // namespace
