#pragma once
// StLiveEditCaches: while a tool edits elements interactively, the renderings of every ancestor
// of an edited element would be remade (and their effects run) at each mouse step. For the picks
// it is given, this object stops the ancestors along each pick path from keeping renderings, and
// with `suspendEffects` stops every element on the path from applying live effects; ending the
// edit (or leaving the scope) restores the flags, drops the renderings made meanwhile and has the
// changed elements redrawn. Main thread.

#include "base/CKpObject.h"

class CDbDatabase;
class CPickInfo;
class IVector;

class StLiveEditCaches {
 public:
  StLiveEditCaches();
  ~StLiveEditCaches();
  StLiveEditCaches(const StLiveEditCaches&) = delete;
  StLiveEditCaches& operator=(const StLiveEditCaches&) = delete;

  // Ends an edit still running, then takes the database (may be null) and the flag.
  void Begin(CDbDatabase* database, bool suspendEffects);
  // Suspends along every pick (CPickInfo) of the vector and remembers each.
  void Add(IVector* picks);
  void AddOne(CPickInfo* pick);
  // Restores along every remembered pick, then forgets the picks, the flag and the database.
  void End();

 private:
  void SetPathFlags(CPickInfo* pick, bool value);

  P<CDbDatabase> mDatabase;
  P<IVector> mPicks;
  bool mSuspendEffects = false;
};
