#pragma once
// Small pages for the root's tests: named layers of a given kind and state count, leaves put into
// a layer's cel of one state, and the names of what a walk yields.

#include <string>

#include "base/CKpString.h"
#include "base/IEnumeration.h"
#include "base/IVector.h"
#include "document/elements/CDbCel.h"
#include "document/elements/CDbLayer.h"
#include "document/root/CDbRootElem.h"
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

}  // namespace root_test
