#pragma once
// The page thumbnails a native document file carries: one picture and one page name per page
// other than the master page, in page order. The reader hands them to the document database,
// which gives them to the thumbnail manager once the pages exist.

#include "base/CKpObject.h"
#include "base/IVector.h"

struct CDbReadThumbnails : public virtual CKpObject {
  P<IVector> images;  // the pictures; an entry may be null
  P<IVector> names;   // CKpString page names
};
