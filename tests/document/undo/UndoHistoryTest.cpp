// The undo history: undo and redo over marker records, going to a record or change stamp, the
// names and records the menus and the history panel read, trailing markers and the selection
// mark.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "base/CKpString.h"
#include "base/IVector.h"
#include "document/undo/CUndoBufferSession.h"
#include "tests/document/undo/UndoTestSupport.h"

namespace {

using namespace undo_test;

std::string Text(const P<CKpString>& text) { return text ? text->ToNarrowStdString() : "(null)"; }

class UrlLog : public RecordingUndoServices {
 public:
  void NotifyUrlManager(int32_t kind, CDbDatabase* database) override {
    kinds.push_back(kind);
    databases.push_back(database);
  }
  std::vector<int32_t> kinds;
  std::vector<CDbDatabase*> databases;
};

class UndoHistoryTest : public UndoTest {
 protected:
  // A named step adding `delta`, or a named marker record with the script.
  void Step(CUndoBuffer* buffer, const char16_t* name, int32_t delta) {
    Command(buffer, {StepUndoable::Make(counter, delta).get()});
    buffer->GetLastRecord()->SetName(MakeString(name).get());
  }
  static void Marker(CUndoBuffer* buffer, const char16_t* name, CKpObject* script = nullptr) {
    buffer->BeginCommand(kCommandMarker, script, 0, 0);
    buffer->EndCommand();
    buffer->GetLastRecord()->SetName(MakeString(name).get());
  }
};

TEST_F(UndoHistoryTest, UndoAndRedoPassOverTrailingMarkers) {
  Document doc;
  CUndoBuffer* buffer = doc.main.get();
  Step(buffer, u"A", 1);
  Marker(buffer, u"M1");
  Step(buffer, u"B", 10);
  Marker(buffer, u"M2");
  EXPECT_EQ(Text(buffer->GetUndoName()), "B") << "the undo name skips markers";
  EXPECT_EQ(buffer->CountUndoSteps(), 2);

  buffer->Undo();
  EXPECT_EQ(counter.value, 1);
  EXPECT_EQ(buffer->GetLastRecordIndex(), 1) << "M2 and B went back together";
  EXPECT_EQ(Text(buffer->GetUndoName()), "A");
  EXPECT_EQ(Text(buffer->GetRedoName()), "B");

  buffer->Redo();
  EXPECT_EQ(counter.value, 11);
  EXPECT_EQ(buffer->GetLastRecordIndex(), 2) << "redo brings back B only";
  EXPECT_EQ(Text(buffer->GetRecordName(3)), "M2");
  buffer->Redo();
  EXPECT_EQ(counter.value, 11);
  EXPECT_EQ(buffer->GetLastRecordIndex(), 3) << "then M2 alone";
  EXPECT_EQ(Text(buffer->GetRedoName()), "");
}

TEST_F(UndoHistoryTest, GoingToRecordsAndStampsUnderTheLimit) {
  preferences->SetLong(u"MaxUndos", 2);
  Document doc;
  CUndoBuffer* buffer = doc.main.get();
  Step(buffer, u"A", 1);
  Step(buffer, u"B", 10);
  Step(buffer, u"C", 100);
  EXPECT_EQ(buffer->GetRecordCount(), 2);
  EXPECT_EQ(Text(buffer->GetRecordName(0)), "B");
  EXPECT_EQ(buffer->GetLastRecordIndex(), 1);
  EXPECT_EQ(buffer->GetChangeStamp(), 3);

  buffer->Undo();
  EXPECT_EQ(buffer->GetChangeStamp(), 2);
  EXPECT_EQ(counter.value, 11);
  EXPECT_EQ(buffer->GoToChangeStamp(3), 1);
  EXPECT_EQ(counter.value, 111) << "going to stamp 3 redoes C";

  // Markers count one record each when going to a record; -1 undoes everything.
  Marker(buffer, u"M");
  EXPECT_EQ(buffer->GetRecordCount(), 2) << "the marker pushed B out";
  EXPECT_EQ(buffer->GoToRecord(-1), -1);
  EXPECT_EQ(counter.value, 11);
  EXPECT_EQ(buffer->GoToRecord(0), 0);
  EXPECT_EQ(counter.value, 111);
  EXPECT_EQ(Text(buffer->GetRecordName(buffer->GetLastRecordIndex())), "C");
  EXPECT_EQ(buffer->GoToRecord(buffer->GetRecordCount()), 1);
  for (int32_t bad : {-2, 3})
    EXPECT_THROW(buffer->GoToRecord(bad), EBadParam) << bad;
  EXPECT_EQ(log->Count(kDocMgrHistoryChanged), 4) << "going to a record sends no kind 35";
}

TEST_F(UndoHistoryTest, RecordsByIndexAcrossBothLists) {
  Document doc;
  CUndoBuffer* buffer = doc.main.get();
  P<CKpString> script = MakeString(u"doc.group();");
  Step(buffer, u"A", 1);
  Step(buffer, u"B", 10);
  Marker(buffer, u"M", script.get());
  Step(buffer, u"C", 100);
  buffer->GoToRecord(0);
  // Index 1 is the next to redo (B), index 3 the last (C).
  std::vector<int32_t> serials;
  for (int32_t i = 0; i < 4; ++i) serials.push_back(buffer->GetRecordSerial(i));
  EXPECT_EQ(Text(buffer->GetRecordName(1)), "B");
  EXPECT_EQ(Text(buffer->GetRecordName(3)), "C");
  EXPECT_EQ(buffer->GetRecordScript(2).get(), script.get());
  EXPECT_EQ(buffer->GetRecordScript(1), nullptr);
  bool isImage = true;
  EXPECT_EQ(buffer->GetRecordIcon(2, &isImage), 0);
  EXPECT_FALSE(isImage);
  for (int32_t i = 0; i < 4; ++i) EXPECT_EQ(buffer->FindRecordBySerial(serials[i]), i);
  EXPECT_LT(serials[0], serials[3]);
  EXPECT_EQ(buffer->FindRecordBySerial(-7), -1);
  for (int32_t bad : {-1, 4, 5}) EXPECT_THROW(buffer->GetSession(bad), EBadParam) << bad;
}

TEST_F(UndoHistoryTest, NamesOfAllMarkerHistoriesAndEmptyLists) {
  Document doc;
  CUndoBuffer* buffer = doc.main.get();
  EXPECT_EQ(buffer->GetUndoName().get(), GetEmptyString().get());
  EXPECT_EQ(buffer->GetRedoName().get(), GetEmptyString().get());
  Marker(buffer, u"M1");
  Marker(buffer, u"M2");
  Marker(buffer, u"M3");
  EXPECT_EQ(Text(buffer->GetUndoName()), "M1") << "all markers: the oldest";
  buffer->Undo();
  EXPECT_EQ(buffer->GetRecordCount(), 3);
  EXPECT_EQ(buffer->GetLastRecordIndex(), -1) << "an undo of markers only takes all of them";
}

TEST_F(UndoHistoryTest, LastPerformedAnswersOnlyRightAfterAScriptedPerform) {
  Document doc;
  CUndoBuffer* buffer = doc.main.get();
  P<CKpString> name;
  P<CKpObject> script;
  Step(buffer, u"A", 1);
  EXPECT_FALSE(buffer->GetLastPerformed(&name, &script)) << "no script";
  P<CKpString> text = MakeString(u"doc.moveSelectionBy(1,0);");
  buffer->BeginCommand(0, text.get(), 0, 0);
  buffer->Do(StepUndoable::Make(counter, 1).get());
  buffer->EndCommand();
  buffer->GetLastRecord()->SetName(MakeString(u"Move").get());
  ASSERT_TRUE(buffer->GetLastPerformed(&name, &script));
  EXPECT_EQ(Text(name), "Move");
  EXPECT_EQ(script.get(), text.get());
  buffer->Undo();
  buffer->Redo();
  EXPECT_FALSE(buffer->GetLastPerformed(&name, &script)) << "after a redo";
  EXPECT_EQ(name, nullptr);
  EXPECT_EQ(script, nullptr);
}

TEST_F(UndoHistoryTest, TrailingMarkersAreRemovedOnlyForTheirScript) {
  Document doc;
  CUndoBuffer* buffer = doc.main.get();
  P<CKpString> mine = MakeString(u"mine");
  P<CKpString> other = MakeString(u"other");
  Step(buffer, u"A", 1);
  Marker(buffer, u"M", mine.get());
  EXPECT_EQ(buffer->GetTrailingMarkerScript().get(), mine.get());
  const int32_t before = log->Count(kDocMgrHistoryChanged);
  buffer->RemoveTrailingMarker(other.get());
  EXPECT_EQ(buffer->GetRecordCount(), 2);
  buffer->RemoveTrailingMarker(mine.get());
  EXPECT_EQ(buffer->GetRecordCount(), 1);
  EXPECT_EQ(counter.value, 1) << "the step before it stays done";
  EXPECT_EQ(log->Count(kDocMgrHistoryChanged), before + 1);
  EXPECT_EQ(buffer->GetTrailingMarkerScript(), nullptr);
  buffer->RemoveTrailingMarker(nullptr);
  EXPECT_EQ(buffer->GetRecordCount(), 1) << "a real step is never removed";

  // Nothing while a command is open.
  Marker(buffer, u"M", mine.get());
  buffer->BeginCommand(0, nullptr, 0, 0);
  EXPECT_EQ(buffer->GetTrailingMarkerScript(), nullptr);
  buffer->RemoveTrailingMarker(nullptr);
  buffer->EndCommand();
  EXPECT_EQ(buffer->GetRecordCount(), 2);
}

TEST_F(UndoHistoryTest, TheSelectionMarkIsSetAndAnnouncedOnce) {
  UrlLog urls;
  SetUndoServices(&urls);
  Document doc(1);
  CUndoBuffer* buffer = doc.main.get();
  buffer->NoteSelectionChanged();
  EXPECT_TRUE(urls.kinds.empty()) << "an empty history has nothing to mark";
  Step(buffer, u"A", 1);
  doc.pages[0]->NoteSelectionChanged();
  doc.pages[0]->NoteSelectionChanged();
  EXPECT_TRUE(buffer->GetRecordSelectionMark(0));
  ASSERT_EQ(urls.kinds, std::vector<int32_t>{33});
  EXPECT_EQ(urls.databases[0], doc.pages[0].get());
  Step(buffer, u"B", 1);
  EXPECT_FALSE(buffer->GetRecordSelectionMark(1));
  SetUndoServices(&services);
}

}  // namespace
