#include "document/services/ButtonTextEdits.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

#include "base/CVector.h"
#include "document/database/CDbDatabase.h"
#include "document/elements/CDbElement.h"
#include "document/elements/CDbLayer.h"
#include "document/root/CDbRootElem.h"
#include "document/services/RecordedDocumentMethods.h"
#include "document/services/SymbolEditingServices.h"
#include "document/undo/UndoServices.h"

namespace {

class Label : public CDbElement, public ITextElement {
 public:
  static P<Label> Make(const char* text) {
    P<Label> label = P<Label>::Adopt(new Label());
    label->text = text;
    return label;
  }
  int32_t GetCharacterCount() override { return static_cast<int32_t>(std::string(text).size()); }
  P<CKpString> GetCharacterString(int32_t start, int32_t count) override {
    return MakeStringFromCString(std::string(text).substr(start, count).c_str());
  }
  void DrawSelection(CFeedbackContext*, const FloatPoint*, bool) override {}
  const char* text = "";
};

class Button : public ISymbolEditingServices {
 public:
  bool EditsButtonSymbol(CDbDatabase* database) override { return database == symbol; }
  P<IVector> GetButtonLabels(CDbDatabase* database) override { return database == symbol ? labels : nullptr; }
  CDbDatabase* symbol = nullptr;
  P<IVector> labels;
};

class Alerts : public IUndoServices {
 public:
  bool ConfirmWithDontAskAgain(int32_t id) override {
    asked.push_back(id);
    return answer;
  }
  std::vector<int32_t> asked;
  bool answer = true;
};

class Recorder : public IRecordedDocumentMethods {
 public:
  void ReplaceButtonTextStrings(CDbDatabase* database, CKpString* text, bool uniform) override {
    page = database;
    replaced = text->ToNarrowStdString();
    uniformAttrs = uniform;
  }
  CDbDatabase* page = nullptr;
  std::string replaced = "(none)";
  bool uniformAttrs = true;
};

class ButtonText : public ::testing::Test {
 protected:
  void SetUp() override {
    up = Label::Make("Go");
    over = Label::Make("Go");
    down = Label::Make("Go");
    extra = Label::Make("Other");
    // A layer with one cel per state, each holding that state's label.
    layer = NewDbLayer(nullptr, kNormalLayer, kLayerNotShared);
    for (CDbElement* label : {static_cast<CDbElement*>(up.get()), static_cast<CDbElement*>(over.get()),
                              static_cast<CDbElement*>(down.get())}) {
      P<IVector> children = NewVectorOf(label);
      if (label == over.get()) children->Append(extra.get());
      layer->AppendState(NewDbCel(children.get()).get());
    }
    P<CDbRootElem> root = CDbRootElem::Create();
    root->SetStateCount(layer->GetStateCount());  // the layer keeps all its states
    root->InsertLayer(layer.get(), 0);
    symbol = NewDbDatabase(root.get());
    button.symbol = symbol.get();
    button.labels = NewVector();
    for (CDbElement* label : {static_cast<CDbElement*>(up.get()), static_cast<CDbElement*>(over.get()),
                              static_cast<CDbElement*>(down.get())})
      button.labels->Append(label);
    SetSymbolEditingServices(&button);
    SetUndoServices(&alerts);
  }
  void TearDown() override {
    SetUndoServices(nullptr);
    SetSymbolEditingServices(nullptr);
    symbol->Close();
  }

  P<Label> up, over, down, extra;
  P<CDbLayer> layer;
  P<CDbDatabase> symbol;
  Button button;
  Alerts alerts;
};

}  // namespace

TEST_F(ButtonText, WarnsOnlyWhenTheStatesLabelsDiffer) {
  EXPECT_FALSE(ConfirmButtonTextEdit(symbol.get(), over.get())) << "all labels read Go";
  over->text = "Go!";
  EXPECT_TRUE(ConfirmButtonTextEdit(symbol.get(), over.get()));
  EXPECT_EQ(alerts.asked, std::vector<int32_t>{kButtonLabelsDifferMessageId});
  alerts.answer = false;
  EXPECT_FALSE(ConfirmButtonTextEdit(symbol.get(), up.get())) << "declined";
}

TEST_F(ButtonText, NoWarningOutsideTheLabelsOfAnEditedButton) {
  over->text = "Go!";
  EXPECT_FALSE(ConfirmButtonTextEdit(symbol.get(), extra.get())) << "a second text on a state is no label";
  EXPECT_FALSE(ConfirmButtonTextEdit(nullptr, over.get()));
  EXPECT_FALSE(ConfirmButtonTextEdit(symbol.get(), nullptr));
  button.symbol = nullptr;
  EXPECT_FALSE(ConfirmButtonTextEdit(symbol.get(), over.get())) << "not a button symbol";
  button.symbol = symbol.get();
  button.labels = NewVectorOf(over.get());
  EXPECT_FALSE(ConfirmButtonTextEdit(symbol.get(), over.get())) << "a single label";
  EXPECT_TRUE(alerts.asked.empty());
}

TEST_F(ButtonText, ALabelOnALayerSharedByAllStatesIsNotWarnedAbout) {
  over->text = "Go!";
  layer->SetSharing(kLayerShared);
  EXPECT_FALSE(ConfirmButtonTextEdit(symbol.get(), over.get()));
  EXPECT_TRUE(alerts.asked.empty());
}

TEST_F(ButtonText, ReadsTextsAndAppliesOneLabelToAllStates) {
  EXPECT_EQ(GetElementText(extra.get())->ToNarrowStdString(), "Other");
  EXPECT_EQ(GetElementText(layer.get()), nullptr);
  EXPECT_EQ(GetElementText(nullptr), nullptr);

  Recorder recorder;
  SetRecordedDocumentMethods(&recorder);
  symbol->AdoptTree(layer.get());
  ApplyButtonTextToAllStates(nullptr, up.get());
  EXPECT_EQ(recorder.replaced, "(none)") << "no text element records nothing";
  ApplyButtonTextToAllStates(extra.get(), up.get());
  EXPECT_EQ(recorder.replaced, "Other");
  EXPECT_EQ(recorder.page, symbol.get());
  EXPECT_FALSE(recorder.uniformAttrs);
  SetRecordedDocumentMethods(nullptr);
}
