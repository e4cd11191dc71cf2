#pragma once
// Holders that share one QuickTime atom container: the container goes when its last holder goes.
// Every live holder is in one list, newest first; create and destroy holders on one thread (the
// list has no lock).

#include <cstdint>

#include "libs/qvutility/QvExport.h"
#include "platform/QTAtomContainers.h"

class QVUTILITY_API AutoQTAtomContainer {
 public:
  AutoQTAtomContainer() : container(nullptr), next(gm_pHead) { gm_pHead = this; }
  AutoQTAtomContainer(const AutoQTAtomContainer& other) : container(other.container), next(gm_pHead) {
    gm_pHead = this;
  }
  AutoQTAtomContainer& operator=(const AutoQTAtomContainer&) = delete;
  ~AutoQTAtomContainer() {
    if (Remove() == 0 && container != nullptr) {
      QTDisposeAtomContainer(container);
      container = nullptr;
    }
  }

  // Unlinks this holder and counts the remaining holders of the same container.
  int32_t Remove();

  QTAtomContainer container;
  AutoQTAtomContainer* next;

  static AutoQTAtomContainer* gm_pHead;
};
