#pragma once
// Look dictionaries: the two-level tables in which a document keeps the looks its elements use.
// The outer table is keyed by a look's category, each inner table by the look's internal name;
// keys are interned strings compared by identity. Patterns and textures live in one-level tables
// keyed by name.

#include "base/CKpDict.h"

class CKpString;
class IDbLook;

class CDbLookDict : public CKpDict {
 public:
  CDbLookDict() = default;
  ~CDbLookDict() override;
};

P<CDbLookDict> NewLookDict();

// The value under the key when it is a dictionary; null otherwise.
P<CKpDict> GetSubDict(CKpDict* dictionary, CKpObject* key);
// The look stored under the category and the internal name; null when either is absent or the
// value is not a look.
P<IDbLook> FindLookInCategoryDict(CKpDict* dictionary, CKpString* category, CKpString* name);
// Stores the look under its category (an inner table made on first use) and its internal name,
// replacing a look stored there. Nothing for a null look or dictionary.
void AddLookToCategoryDict(CKpDict* dictionary, IDbLook* look);
// Removes the look stored under the look's category and name; an emptied category goes too.
bool RemoveLookFromCategoryDict(CKpDict* dictionary, IDbLook* look);
// Whether a look with the same category and name is stored and equals the given one.
bool ContainsEqualLook(CKpDict* dictionary, IDbLook* look);

// A new one-level table with the same keys: looks are copied (copy-on-write copies), patterns and
// textures, which never change once made, are shared. Null for null.
P<CKpDict> CopyLookTable(CKpDict* table);
// A new two-level dictionary whose category tables are copied with CopyLookTable. Null for null.
P<CDbLookDict> CopyCategoryLookDict(CKpDict* dictionary);
// The same for the effect lists: every list is copied, so a document's lists are its own.
P<CDbLookDict> CopyEffectLookDict(CKpDict* dictionary);
