#include "libs/qvutility/AutoQTAtomContainer.h"

AutoQTAtomContainer* AutoQTAtomContainer::gm_pHead = nullptr;

int32_t AutoQTAtomContainer::Remove() {
  if (gm_pHead == this) {
    gm_pHead = next;
  } else {
    for (AutoQTAtomContainer* holder = gm_pHead; holder != nullptr; holder = holder->next) {
      if (holder->next == this) {
        holder->next = next;
        break;
      }
    }
  }
  int32_t others = 0;
  for (AutoQTAtomContainer* holder = gm_pHead; holder != nullptr; holder = holder->next) {
    if (holder != this && holder->container == container) ++others;
  }
  return others;
}
