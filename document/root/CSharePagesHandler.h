#pragma once
// The share-pages dialog: two lists of page names side by side, the pages that do not show a
// layer (left) and the pages that show it (right), with a button that moves the selected names
// each way. The dialog edits the caller's two vectors in place and changes no document; the
// caller compares them with what it started from when the dialog ends with OK.

#include <cstdint>

#include "base/dialogs/CKpDlgHandler.h"

class CKpString;
class IVector;

// Layout and items of the dialog.
inline constexpr int32_t kSharePagesLayoutId = 1600;
inline constexpr int32_t kSharePagesMoveRight = 1101;
inline constexpr int32_t kSharePagesMoveLeft = 1102;
inline constexpr int32_t kSharePagesListWithout = 1103;
inline constexpr int32_t kSharePagesListWith = 1104;

class CSharePagesHandler : public CKpDlgHandler {
 public:
  // Retains both vectors (of CKpString; other entries are passed over). EBadParam for a null one.
  CSharePagesHandler(IVector* pagesWithout, IVector* pagesWith);
  ~CSharePagesHandler() override;

  void SetupItems() override;
  bool ItemHit(int32_t item) override;

  // Rebuilds both lists from the vectors, selecting the first entry of each, and enables each
  // move button exactly when its source list has an entry.
  void FillLists();
  // Removes the first string equal to the name (case-sensitive, unit by unit) from the source, if
  // any, and appends the name to the target either way.
  static void MoveName(CKpString* name, IVector* source, IVector* target);

 private:
  // Moves the names selected in the list from one vector to the other, then refills.
  void MoveSelected(int32_t list, IVector* source, IVector* target);

  P<IVector> mPagesWith;
  P<IVector> mPagesWithout;
};

// Runs the dialog over the two vectors; true when it ended with OK. After Cancel the vectors may
// have changed all the same, and the caller ignores them.
bool RunSharePagesDialog(IVector* pagesWithout, IVector* pagesWith);
