#pragma once
// Small pages for the root's tests: named layers of a given kind and state count, leaves put into
// a layer's cel of one state, and the names of what a walk yields.

#include <set>
#include <string>

#include "base/CKpString.h"
#include "base/IEnumeration.h"
#include "base/IVector.h"
#include "document/elements/CDbCel.h"
#include "document/elements/CDbLayer.h"
#include "document/elements/IDbSymbolKind.h"
#include "document/elements/SymbolUpdate.h"
#include "document/root/CDbRootElem.h"
#include "document/root/CUniqueName.h"
#include "document/root/IDbSharedLayer.h"
#include "document/root/IDbSymbolDefinition.h"
#include "tests/document/elements/ElementTestSupport.h"

namespace root_test {

using element_test::TestLeaf;

inline P<CDbLayer> Layer(const char16_t* name, int32_t type = kNormalLayer,
                         int32_t sharing = kLayerNotShared) {
  return NewDbLayer(MakeString(name).get(), type, sharing);
}

// A root of `states` states holding the layers in the order given, bottom first.
inline P<CDbRootElem> RootWith(int32_t states, std::initializer_list<CDbLayer*> layers) {
  P<CDbRootElem> root = CDbRootElem::Create();
  root->SetStateCount(states);
  for (CDbLayer* layer : layers) root->InsertLayer(layer, kAppendChild);
  return root;
}

// A leaf painted in `color` over the bounds, appended to the layer's cel of the state.
inline P<TestLeaf> Put(CDbLayer* layer, int32_t state, FloatRect bounds,
                       ArgbPixel color = element_test::kOpaqueRed) {
  P<TestLeaf> leaf = TestLeaf::Make(bounds, color);
  layer->GetCel(state)->InsertChild(leaf.get(), kAppendChild);
  return leaf;
}

inline std::string Utf8(const CKpString* text) {
  if (!text) return "<null>";
  char buffer[512] = {};
  text->GetUtf8(buffer, sizeof buffer);
  return buffer;
}

inline std::string LayerName(const CKpObject* item) {
  const auto* layer = dynamic_cast<const CDbLayer*>(item);
  return layer ? Utf8(layer->GetLayerName().get()) : "?";
}

// The names of the layers a layer walk or a vector of layers yields, space-separated.
inline std::string Names(IEnumeration* walk) {
  std::string names;
  while (walk->HasMore()) names += (names.empty() ? "" : " ") + LayerName(walk->Next().get());
  return names;
}

inline std::string Names(IVector* layers) {
  std::string names;
  for (int32_t i = 0; i < layers->Count(); ++i)
    names += (names.empty() ? "" : " ") + LayerName(layers->At(i).get());
  return names;
}

// A shared layer: a proxy for content shown on several pages.
class TestSharedLayer final : public CDbLayer, public IDbSharedLayer {
 public:
  static P<TestSharedLayer> Make(std::string uid = "S", bool toAllPages = false) {
    P<TestSharedLayer> layer = P<TestSharedLayer>::Adopt(new TestSharedLayer());
    layer->AdoptChildren(NewVector());
    layer->SetLayerName(MakeString(u"S").get());
    layer->uid = std::move(uid);
    layer->toAllPages = toAllPages;
    return layer;
  }
  bool HasSharedIdentity() const override { return true; }
  std::string GetUid() const override { return uid; }
  bool IsSharedToAllPages() const override { return toAllPages; }
  void MarkShared() override { SetShareMode(kShareSharedLayer); }

  std::string uid;
  bool toAllPages = false;

 private:
  TestSharedLayer() = default;
};

// A symbol definition as the lookups see it.
class TestSymbol final : public CDbRootElem, public IDbSymbolDefinition {
 public:
  static P<TestSymbol> Make(uint32_t id, const char16_t* label, int32_t type) {
    P<TestSymbol> symbol = P<TestSymbol>::Adopt(new TestSymbol());
    symbol->name = CUniqueName::FromId(id);
    symbol->label = MakeString(label);
    symbol->type = type;
    return symbol;
  }
  P<CUniqueName> GetSymbolName() const override { return name; }
  P<CKpString> GetSymbolLabel() const override { return label; }
  int32_t GetSymbolType() const override { return type; }
  bool HasLinkName() const override { return static_cast<bool>(linkName); }
  P<CKpString> GetLinkSource() const override { return linkSource; }
  P<CUniqueName> GetLinkName() const override { return linkName; }
  bool ContainsSymbol(const CUniqueName* other) override {
    return other == name.get() || uses.count(other) > 0;
  }
  void ClearOwnerRoot() override { ownerCleared = true; }
  bool ReplaceUnusableButtonExportOptions(const CExportOptions& replacement) override {
    if (!buttonOptionsUnusable) return false;
    buttonOptionsUnusable = false;
    repairedFormat = replacement.formatKind;
    return true;
  }

  P<CUniqueName> name;
  P<CKpString> label;
  int32_t type = 0;
  P<CKpString> linkSource;
  P<CUniqueName> linkName;
  std::set<const CUniqueName*> uses;
  bool ownerCleared = false;
  bool buttonOptionsUnusable = false;
  int32_t repairedFormat = -1;

 private:
  TestSymbol() = default;
};

// A placed instance of a symbol: a leaf that knows its symbol's kind and name.
class TestInstance final : public TestLeaf, public IDbSymbolKind {
 public:
  static P<TestInstance> Make(int32_t type, const CUniqueName* master, FloatRect bounds = {0, 0, 1, 1},
                              ArgbPixel color = element_test::kOpaqueRed) {
    P<TestInstance> instance = P<TestInstance>::Adopt(new TestInstance());
    instance->type = type;
    instance->master = const_cast<CUniqueName*>(master);
    instance->bounds = bounds;
    instance->color = color;
    return instance;
  }
  int32_t GetSymbolType() const override { return type; }
  P<CUniqueName> GetMasterName() const override { return master; }
  void InvalidateCache(uint32_t bits) override {
    if (IsInSymbolUpdate()) ++invalidationsInSymbolUpdate;
    TestLeaf::InvalidateCache(bits);
  }

  int32_t type = 0;
  P<CUniqueName> master;
  int32_t invalidationsInSymbolUpdate = 0;

 private:
  TestInstance() = default;
};

}  // namespace root_test
