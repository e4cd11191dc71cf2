#pragma once
// A walk over every element of a tree: the top element itself, its mask and its children, depth
// first. It keeps its own list of what is left instead of recursing, so deep trees cannot exhaust
// the call stack.

#include <cstdint>
#include <utility>
#include <vector>

#include "base/IVector.h"
#include "document/elements/CDbElement.h"

template <typename Visit>
void ForEachInTree(CDbElement* top, Visit visit) {
  std::vector<P<CDbElement>> pending;
  if (top) pending.emplace_back(top);
  while (!pending.empty()) {
    P<CDbElement> element = std::move(pending.back());
    pending.pop_back();
    visit(*element);
    if (P<CDbElement> mask = element->GetMask()) pending.push_back(std::move(mask));
    if (P<IVector> children = element->GetChildren()) {
      for (int32_t i = children->Count() - 1; i >= 0; --i)
        if (P<CDbElement> child = DynamicPointerCast<CDbElement>(children->At(i)))
          pending.push_back(std::move(child));
    }
  }
}
