#pragma once
// The strokes most recently applied, so the interface can offer them again: one process-wide
// list, oldest first, at most the preference "MRUStrokes" long (read at every addition). A stroke
// is known by its category and internal name, compared exactly.

#include "base/CKpObject.h"
#include "base/IVector.h"

class IDbLook;

class CRecentStrokes {
 public:
  static CRecentStrokes& Get();

  // A new vector with the most recent stroke first; the looks are shared.
  P<IVector> GetList() const;
  // The first remembered look (oldest first) with the stroke's category and name, or null.
  P<IDbLook> Find(const P<IDbLook>& stroke) const;
  // Records that the stroke was applied: moves it to the most recent place, or appends it,
  // dropping the oldest look when the list is at its limit. Nothing for a null stroke, without a
  // current document or while that document has a command open.
  void Add(const P<IDbLook>& stroke);

  // Empties the list (tests).
  void Clear();

 private:
  CRecentStrokes();
  P<IVector> list;
};
