#include "document/services/BehaviourValueLists.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <map>
#include <string>
#include <vector>

#include "base/CVector.h"
#include "document/database/CDbDatabase.h"
#include "document/elements/CDbGroup.h"
#include "document/elements/CDbLayer.h"
#include "document/root/CDbRootElem.h"
#include "document/services/DocumentNavigation.h"
#include "document/services/SymbolEditingServices.h"

namespace {

class PlaySound : public IPlaySoundBehaviour {
 public:
  explicit PlaySound(const char* file) : file(file) {}
  P<CKpString> GetSoundFile() override { return file ? MakeStringFromCString(file) : nullptr; }
  const char* file;
};

class StatusMessage : public IStatusMessageBehaviour {
 public:
  explicit StatusMessage(const char* text) : text(text) {}
  P<CKpString> GetMessage() override { return MakeStringFromCString(text); }
  const char* text;
};

P<IVector> ListOf(std::initializer_list<P<CKpObject>> items) {
  P<IVector> list = NewVector();
  for (const P<CKpObject>& item : items) list->Append(item.get());
  return list;
}

P<CKpObject> Sound(const char* file) { return MakeObject<PlaySound>(file); }
P<CKpObject> Message(const char* text) { return MakeObject<StatusMessage>(text); }

// A page whose web layer holds the elements in state 0 (and `second` in state 1).
P<CDbDatabase> PageWithWebObjects(std::initializer_list<CDbElement*> first, std::initializer_list<CDbElement*> second = {}) {
  P<CDbLayer> web = NewDbLayer(nullptr, kWebLayer, kLayerNotShared);
  for (auto* elements : {&first, &second}) {
    P<IVector> children = NewVector();
    for (CDbElement* e : *elements) children->Append(e);
    P<CDbCel> cel = NewDbCel(children.get());
    web->AppendState(cel.get());
  }
  P<CDbRootElem> root = CDbRootElem::Create();
  root->SetStateCount(web->GetStateCount());  // the layer keeps all its states
  root->InsertLayer(web.get(), 0);
  return NewDbDatabase(root.get());
}

std::vector<std::string> Texts(IVector* list) {
  std::vector<std::string> texts;
  for (int32_t i = 0; i < list->Count(); ++i)
    texts.push_back(DynamicPointerCast<CKpString, CKpObject>(list->At(i))->ToNarrowStdString());
  return texts;
}

class Sources : public IBehaviourSources {
 public:
  P<IVector> GetBehaviours(CDbElement* element) override {
    auto found = behaviours.find(element);
    return found == behaviours.end() ? nullptr : found->second;
  }
  P<IVector> GetButtonBehaviours(CDbDatabase*) override { return button; }
  P<IVector> GetSymbolBehaviours(CDbDatabase*) override { return symbol; }
  std::map<CDbElement*, P<IVector>> behaviours;
  P<IVector> button, symbol;
};

class ButtonSymbolDatabase : public CDbDatabase {
 public:
  bool IsSymbolDatabase() const override { return true; }
};

class ButtonEditing : public ISymbolEditingServices {
 public:
  bool EditsButtonSymbol(CDbDatabase* database) override { return database == symbol; }
  CDbDatabase* symbol = nullptr;
};

// The document the symbol is edited from.
class SymbolOwner : public INavigationServices {
 public:
  P<CDbDatabase> GetDocumentDatabase(CDbDatabase* database) override {
    return database == symbol ? P<CDbDatabase>(outer) : P<CDbDatabase>(database);
  }
  CDbDatabase* symbol = nullptr;
  CDbDatabase* outer = nullptr;
};

class BehaviourLists : public ::testing::Test {
 protected:
  void SetUp() override {
    SetBehaviourSources(&sources);
    SetSymbolEditingServices(&states);
    SetNavigationServices(&owner);
  }
  void TearDown() override {
    SetNavigationServices(nullptr);
    SetSymbolEditingServices(nullptr);
    SetBehaviourSources(nullptr);
  }
  Sources sources;
  ButtonEditing states;
  SymbolOwner owner;
};

}  // namespace

TEST_F(BehaviourLists, EachSoundOnceInTheOrderMet) {
  P<CDbElement> hotspotA = NewDbGroup(), hotspotB = NewDbGroup(), slice = NewDbGroup();
  P<CDbDatabase> page = PageWithWebObjects({hotspotA.get(), hotspotB.get()}, {slice.get()});
  sources.behaviours[hotspotA.get()] = ListOf({Sound("click.wav"), Message("Home"), Sound(nullptr)});
  sources.behaviours[hotspotB.get()] = ListOf({Sound("beep.wav"), Sound("click.wav")});
  sources.behaviours[slice.get()] = ListOf({Sound("whoosh.wav"), Message("Home"), Message("Next")});

  EXPECT_EQ(Texts(CollectPlaySoundFiles(page.get()).get()),
            (std::vector<std::string>{"click.wav", "beep.wav", "whoosh.wav"}));
  EXPECT_EQ(Texts(CollectStatusMessages(page.get()).get()), (std::vector<std::string>{"Home", "Next"}));
  page->Close();
}

TEST_F(BehaviourLists, AnEditedButtonListsItsOwnBehavioursFirst) {
  P<CDbElement> hotspot = NewDbGroup();
  P<CDbDatabase> document = PageWithWebObjects({hotspot.get()});
  sources.behaviours[hotspot.get()] = ListOf({Message("Document")});
  P<CDbDatabase> button = MakeObject<ButtonSymbolDatabase>();
  states.symbol = button.get();
  owner.symbol = button.get();
  owner.outer = document.get();
  sources.button = ListOf({Message("Pressed")});
  sources.symbol = ListOf({Message("Hover"), Message("Pressed"), Message("Document")});

  EXPECT_EQ(Texts(CollectStatusMessages(button.get()).get()),
            (std::vector<std::string>{"Pressed", "Hover", "Document"}));
  // The document itself does not see the button's behaviours.
  EXPECT_EQ(Texts(CollectStatusMessages(document.get()).get()), (std::vector<std::string>{"Document"}));
  document->Close();
  button->Close();
}

TEST_F(BehaviourLists, NothingToGatherGivesAnEmptyList) {
  P<CDbDatabase> empty = NewDbDatabase(CDbRootElem::Create().get());
  EXPECT_EQ(CollectPlaySoundFiles(empty.get())->Count(), 0);
  EXPECT_EQ(CollectStatusMessages(nullptr)->Count(), 0);
  empty->Close();
}
