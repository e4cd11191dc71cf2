#include "platform/QTAtomContainers.h"

namespace {
constexpr unsigned char kEmptyContainer[32] = {
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,  // header: reserved, lock count 0
    0, 0, 0, 20, 's', 'e', 'a', 'n',     // root atom: size 20, type 'sean'
    0, 0, 0, 1, 0, 0, 0, 0,              // atom id 1, reserved, no children
    0, 0, 0, 0,                          // reserved
};
}  // namespace

OSErr QTNewAtomContainer(QTAtomContainer* atomData) {
  if (atomData == nullptr) return paramErr;
  return PtrToHand(kEmptyContainer, atomData, sizeof kEmptyContainer);
}

OSErr QTDisposeAtomContainer(QTAtomContainer atomData) {
  if (atomData == nullptr) return nilHandleErr;
  DisposeHandle(atomData);
  return MemError();
}
