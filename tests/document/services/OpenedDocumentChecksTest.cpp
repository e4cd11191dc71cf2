#include "document/services/OpenedDocumentChecks.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "base/CVector.h"
#include "document/database/CDbDatabase.h"
#include "document/root/CDbRootElem.h"

namespace {

// Answers from sets of flagged databases and a scripted answer; records what the check did.
class ScriptedServices : public IOpenedDocumentServices {
 public:
  bool DocumentHasStoredTexts(CDbDatabase* d) override { return olderText.count(d) > 0; }
  bool DocumentHasMissingFonts(CDbDatabase* d) override { return missingFonts.count(d) > 0; }
  bool DocumentHasPlaceholderEffects(CDbDatabase* d) override { return missingEffects.count(d) > 0; }
  int32_t AskThreeButtonQuestion(int32_t messageId) override {
    calls.push_back("ask " + std::to_string(messageId));
    return answer;
  }
  void UpdateStoredTexts(CDbDatabase*, bool repair) override {
    calls.push_back(std::string("update") + (repair ? " repair" : ""));
  }
  void ResolveMissingFonts(IVector*, bool, bool olderText) override {
    calls.push_back(std::string("fonts") + (olderText ? " with older text" : ""));
  }
  void ShowMissingEffects(IVector*) override { calls.push_back("effects"); }
  void RepairExportOptions(IVector*) override { calls.push_back("export options"); }

  std::set<CDbDatabase*> olderText, missingFonts, missingEffects;
  int32_t answer = kAnswerConfirm;
  std::vector<std::string> calls;
};

class OpenedDocumentChecks : public ::testing::Test {
 protected:
  void SetUp() override {
    SetOpenedDocumentServices(&services);
    document = NewDbDatabase(CDbRootElem::Create().get());
    page = NewDbDatabase(CDbRootElem::Create().get());
    document->AppendPage(page.get());
    list = NewVector();
    list->Append(document.get());
  }
  void TearDown() override { SetOpenedDocumentServices(nullptr); }

  ScriptedServices services;
  P<CDbDatabase> document, page;
  P<IVector> list;
};

TEST_F(OpenedDocumentChecks, QuestionsAndRepairsFollowWhatWasFound) {
  using Calls = std::vector<std::string>;
  const struct {
    const char* name;
    bool older, fonts, effects, ask;
    int32_t answer;
    bool result;
    Calls calls;
  } cases[] = {
      {"nothing found", false, false, false, true, kAnswerConfirm, true, {"export options"}},
      {"older text, updated", true, false, false, false, kAnswerConfirm, true,
       {"ask 4032", "update repair", "export options"}},
      {"older text, left", true, false, false, false, 2, true, {"ask 4032", "export options"}},
      {"older text, cancelled", true, false, true, false, kAnswerThirdButton, false, {"ask 4032"}},
      {"fonts and older text, asked", true, true, false, true, kAnswerConfirm, true,
       {"ask 4029", "fonts with older text", "export options"}},
      {"fonts, asked and refused", false, true, false, true, 2, true, {"ask 4028", "export options"}},
      {"fonts, not asked", false, true, true, false, 2, true, {"fonts", "effects", "export options"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    services = ScriptedServices();
    // Found on the page, not on the document itself: pages are looked through too.
    if (c.older) services.olderText.insert(page.get());
    if (c.fonts) services.missingFonts.insert(page.get());
    if (c.effects) services.missingEffects.insert(page.get());
    services.answer = c.answer;
    EXPECT_EQ(c.result, CheckOpenedDocuments(list.get(), true, c.ask));
    EXPECT_EQ(c.calls, services.calls);
  }
}

TEST_F(OpenedDocumentChecks, NoListChecksNothing) {
  EXPECT_TRUE(CheckOpenedDocuments(nullptr, false, true));
  EXPECT_TRUE(services.calls.empty());
}

}  // namespace
