#pragma once
// The application's look manager: the installed patterns and textures (name -> pattern,
// respectively texture) that every new document starts from, and the application's style list.
// The tables are filled when the application loads its pattern and texture folders.
//
// Main thread only.

#include "base/CKpDict.h"
#include "base/IVector.h"

class LookMgr {
 public:
  // The tables themselves (never null): a document copies them.
  P<CKpDict> GetPatterns() const { return mPatterns; }
  P<CKpDict> GetTextures() const { return mTextures; }
  P<IVector> GetStyles() const { return mStyles; }
  // A null table stores an empty one.
  void SetPatterns(CKpDict* patterns);
  void SetTextures(CKpDict* textures);
  void SetStyles(IVector* styles);

 private:
  friend LookMgr& GetLookMgr();
  LookMgr();

  P<CKpDict> mPatterns;
  P<CKpDict> mTextures;
  P<IVector> mStyles;
};

LookMgr& GetLookMgr();
