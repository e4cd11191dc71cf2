// The wiring connects the application's preferences to every reader of them on the document floor:
// a value set on gPrefs after wiring is what each of them sees, and unwiring disconnects them.

#include <gtest/gtest.h>

#include "app/Wiring.h"
#include "base/CImageResolutionHolder.h"
#include "base/CKpDict.h"
#include "base/CKpMatrixHolder.h"
#include "base/CKpPrefs.h"
#include "base/PrefKeys.h"
#include "base/CKpString.h"
#include "base/CVector.h"
#include "base/ObjectFromXMLData.h"
#include "document/contours/ContourPreferences.h"
#include "document/database/CDbDatabase.h"
#include "document/database/CExportSettings.h"
#include "document/elements/ElementPreferences.h"
#include "document/images/CKpMaskHolder.h"
#include "document/pixels/CPixelBuffer.h"
#include "document/pixels/PixelWorker.h"
#include "document/pixels/BlendModes.h"
#include "document/root/CDbRootElem.h"
#include "document/services/CDocMgr.h"
#include "document/services/DocumentPreferences.h"
#include "document/services/FriendlyWarning.h"
#include "document/undo/CUndoBuffer.h"

namespace {

class WiringTest : public ::testing::Test {
 protected:
  void SetUp() override {
    gPrefs = MakeObject<CKpPrefs>();
    gRuntimePrefs = NewRuntimePrefs();
    WireApplication();
  }
  void TearDown() override {
    UnwireApplication();
    gPrefs = nullptr;
    gRuntimePrefs = nullptr;
  }
};

TEST_F(WiringTest, MaxUndosReachesTheUndoBufferAndTheSelectionHistory) {
  gPrefs->SetLong(u"MaxUndos", 37);
  EXPECT_EQ(MakeObject<CUndoBuffer>()->GetLimit(), 37);

  P<CDbDatabase> database = NewDbDatabase(CDbRootElem::Create().get());
  P<CVector> history = DynamicPointerCast<CVector>(database->GetSelectionHistory());
  ASSERT_TRUE(history);
  EXPECT_GE(history->Capacity(), 37);
  database->Close();
}

TEST_F(WiringTest, DocumentManagerReadsAndWritesTheApplicationPreferences) {
  gPrefs->SetBool(u"SingleLayerEditing", true);
  gPrefs->SetBool(u"MakeDocsDirtyOnOpen", true);
  CDocMgr* manager = GetDocMgr();
  manager->Initialize();
  EXPECT_TRUE(manager->GetSingleLayerEditing());
  manager->SetSingleLayerEditing(false);
  EXPECT_FALSE(gPrefs->GetBool(u"SingleLayerEditing"));
  manager->Shutdown();

  // Reading a document asks this of the same source.
  EXPECT_TRUE(ReadBooleanPreference(GetDocumentPreferences().get(), u"MakeDocsDirtyOnOpen", false));
  EXPECT_EQ(GetDocumentRuntimePreferences().get(), gRuntimePrefs.get());
}

TEST_F(WiringTest, ExportSettingsStartFromTheApplicationPreferences) {
  gPrefs->SetLong(u"HTMLSliceNamingPart1", 6);
  gPrefs->SetLong(u"HTMLFrameNamingPart2", 1);
  CExportSettings settings;
  EXPECT_EQ(settings.sliceAutoNaming[0], 6);
  EXPECT_EQ(settings.sliceFrameNaming[1], 1);
}

TEST_F(WiringTest, ElementAndContourPreferencesAreTheApplications) {
  gPrefs->SetBool(u"ShowSolidPoints", true);
  gPrefs->SetLong(u"MaskBarberColor", 0x33221100);
  gPrefs->SetDouble(u"BezInterpMaxErr", 0.25);
  EXPECT_TRUE(ReadElementBoolPreference(u"ShowSolidPoints", false));
  EXPECT_EQ(ReadElementColorPreference(u"MaskBarberColor", 0), 0x33221100u);
  EXPECT_EQ(ReadContourPreference(u"BezInterpMaxErr", 1), 0.25);
}

TEST_F(WiringTest, NoticeSwitchesAreApplicationPreferences) {
  P<CKpString> key = GetNoticeDisableKey(4711);
  gPrefs->SetBool(key.get(), true);
  EXPECT_TRUE(GetNoticeSwitchStore().GetBool(*key));
  EXPECT_EQ(ShowFriendlyWarning(4711, InternString(u"text")), 1) << "switched off: not shown";

  GetNoticeSwitchStore().SetBool(*key, false);
  EXPECT_FALSE(gPrefs->GetBool(key.get()));
}

TEST_F(WiringTest, HolderDictionariesResolveToHoldersOnlyWhileWired) {
  const P<CKpObject> dicts[] = {
      CKpMatrixHolder::Create(CKpMatrix::Identity())->ToDict(),
      NewImageResolutionHolder(72.0f, kResolutionInch)->ToDict(),
      CKpMaskHolder::Create({1, 2, 3, 4}, kMaskKindOval, 0, 0, nullptr)->ToDict(),
  };
  EXPECT_TRUE(DynamicPointerCast<CKpMatrixHolder>(ResolveDictObject(dicts[0])));
  P<CImageResolutionHolder> resolution =
      DynamicPointerCast<CImageResolutionHolder>(ResolveDictObject(dicts[1]));
  ASSERT_TRUE(resolution);
  EXPECT_EQ(resolution->GetUnits(), kResolutionInch);
  EXPECT_TRUE(DynamicPointerCast<CKpMaskHolder>(ResolveDictObject(dicts[2])));

  UnwireApplication();
  for (const P<CKpObject>& dict : dicts) EXPECT_EQ(ResolveDictObject(dict), dict);
}

TEST_F(WiringTest, UnwiringDisconnectsThePreferences) {
  gPrefs->SetLong(u"MaxUndos", 37);
  UnwireApplication();
  EXPECT_NE(GetDocumentPreferences().get(), gPrefs.get());
  EXPECT_NE(MakeObject<CUndoBuffer>()->GetLimit(), 37);
}

TEST_F(WiringTest, PreferencesMadeAfterWiringAreSeen) {
  gPrefs = MakeObject<CKpPrefs>();
  gPrefs->SetLong(u"MaxUndos", 12);
  EXPECT_EQ(MakeObject<CUndoBuffer>()->GetLimit(), 12);
}

// The worker starts with the wiring, as many processors as the override asks for (the machine's
// when it asks for none), and stops with the unwiring.
TEST(WiringPixelWorker, TheOverrideDecidesTheTwoThreadWalks) {
  struct Case {
    int32_t processorOverride;
    bool twoThreads;
  };
  for (const Case& c : {Case{1, false}, Case{2, true}}) {
    SCOPED_TRACE(c.processorOverride);
    gPrefs = MakeObject<CKpPrefs>();
    gPrefs->SetLong(u"MultiProcessorOverrideSwitch", c.processorOverride);
    WireApplication();
    EXPECT_EQ(HasPixelWorker(), c.twoThreads);
    EXPECT_EQ(CPixelBuffer::ProcessReadOnlySlot == &CPixelBuffer::ProcessReadOnlyTwoThreads,
              c.twoThreads);
    EXPECT_EQ(CPixelBuffer::ProcessReadWriteSlot == &CPixelBuffer::ProcessReadWriteTwoThreads,
              c.twoThreads);

    UnwireApplication();
    EXPECT_FALSE(HasPixelWorker());
    EXPECT_EQ(CPixelBuffer::ProcessReadOnlySlot, &CPixelBuffer::ProcessReadOnlyFirstOnly);
    EXPECT_EQ(CPixelBuffer::ProcessReadWriteSlot, &CPixelBuffer::ProcessReadWriteFirstOnly);
    gPrefs = nullptr;
  }
}

// Start-up builds the compositing tables and takes the procedure of normal blending for pixel
// sources from the preferences: the plain one unless "TryToUseVecOps" is set.
TEST_F(WiringTest, NormalBlendingProcedureFollowsThePreference) {
  EXPECT_EQ(GetSourceRowProc(kBlendNormal), &BlendRowsNormal);
  gPrefs->SetBool(prefkey::TryToUseVecOps.get(), true);
  WireApplication();
  EXPECT_EQ(GetSourceRowProc(kBlendNormal), &BlendRowsNormalVector);
  gPrefs->SetBool(prefkey::TryToUseVecOps.get(), false);
  WireApplication();
  EXPECT_EQ(GetSourceRowProc(kBlendNormal), &BlendRowsNormal);
}

}  // namespace
