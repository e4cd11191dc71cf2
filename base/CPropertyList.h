#pragma once
// CPropertyList: a dictionary that reads itself from a property-list file and writes itself to
// one (the configuration of the send-to buttons is read this way). Keys are interned strings, as
// in the dictionary; every scalar read from a file is a string, which the typed getters convert.

#include <cstdint>

#include "base/CKpObject.h"

class CKpDict;
class CKpFile;
class CKpString;
class IVector;

class CPropertyList : public virtual CKpObject {
 public:
  // The value when it is of that kind, else null (no conversion).
  virtual P<CKpDict> GetDict(CKpObject* key);
  virtual P<CKpString> GetString(CKpObject* key);
  virtual P<IVector> GetVector(CKpObject* key);
  // The dictionary's typed getters and setters.
  virtual bool GetBool(CKpObject* key);
  virtual double GetDouble(CKpObject* key);
  virtual int32_t GetLong(CKpObject* key);
  virtual void SetValue(CKpObject* key, CKpDict* value);
  virtual void SetValue(CKpObject* key, CKpString* value);
  virtual void SetValue(CKpObject* key, IVector* value);
  virtual void SetBool(CKpObject* key, bool value);
  virtual void SetDouble(CKpObject* key, double value);
  virtual void SetLong(CKpObject* key, int32_t value);
  // Makes the dictionary read from the file the list's dictionary; a file that holds no
  // dictionary leaves the list with a new empty one. A file that is not well-formed
  // (EInternalError) or cannot be read leaves the list as it was.
  virtual void ReadFromFile(const CKpFile* file);
  // Writes the list's dictionary in place of the file (see ReplaceWithPropertyListFile): a failure
  // leaves the file as it was. No file type or creator is set.
  virtual void WriteToFile(const CKpFile* file);

  CKpDict* GetDictionary() const { return dict; }

 private:
  friend P<CPropertyList> NewPropertyList(const CKpFile* file);
  CPropertyList();
  ~CPropertyList() override;

  P<CKpDict> dict;
};

// A new list with an empty dictionary, then read from the file when one is given (an error from
// reading passes on and nothing is returned). EOutOfMem when it cannot be allocated.
P<CPropertyList> NewPropertyList(const CKpFile* file);
P<CPropertyList> NewPropertyList();
