#pragma once
// The tag states of the property-list reader, one per open element inside "plist". Made only by
// the reader and by each other.
//
// A container state (plist, dict, array) with an open child passes StartElement and
// CharacterData to it; EndElement goes to the child first, and when the child says its own element
// ended the container takes the child's value and drops the child. Without a child a container
// ignores character data.
//
// - plist: "dict" opens a dictionary child; other elements are ignored. Ends at "plist". Its value
//   is the last dictionary that ended directly inside it.
// - dict: the expectation of a key or a value alternates with every element that starts directly
//   inside it, whatever its name. In a key turn "key" opens a primitive child; in a value turn
//   "dict", "array", "string", "bool", "integer" and "real" open a child. A value that ends is set
//   under the last key read (a later entry with the same key replaces the earlier value; a value
//   before any key goes under a null key, which the dictionary refuses, so it is lost). Ends at
//   "dict".
// - array: "dict", "array", "string", "bool", "integer" and "real" open a child, other elements
//   are ignored; each value that ends is appended. Ends at "array".
// - scalar (key, string, bool, integer, real): collects every piece of character data in order;
//   elements inside it are ignored and the first end tag ends it. A scalar is kept by the
//   container it is in, not as a state of its own: most elements are scalars, and their text is
//   gathered into a buffer the container reuses.
//
// Names are compared by identity only; a name outside the vocabulary may arrive as null.

#include "base/CKpObject.h"
#include "libs/widetext/WideChar.h"

class CKpDict;
class CKpString;
class IVector;

class IPropertyListReaderState : public virtual CKpObject {
 public:
  // True when the innermost open element is then a scalar, which takes character data.
  virtual bool StartElement(CKpString* name, IVector* attributes) = 0;
  // True when this state's own element has ended.
  virtual bool EndElement(CKpString* name) = 0;
  virtual void CharacterData(CKpString* text) = 0;
  // The same piece as the parser's UTF-8.
  virtual void CharacterDataUtf8(const char* text, int length) = 0;
  // The object built so far.
  virtual P<CKpObject> GetValue() = 0;

  IPropertyListReaderState* GetChild() const { return child; }

 protected:
  ~IPropertyListReaderState() override;

  P<IPropertyListReaderState> child;
};

// The container rules shared by plist, dict and array, and their scalar children.
class CContainerTagState : public IPropertyListReaderState {
 public:
  bool StartElement(CKpString* name, IVector* attributes) override;
  bool EndElement(CKpString* name) override;
  void CharacterData(CKpString* text) override;
  void CharacterDataUtf8(const char* text, int length) override;

 protected:
  // A start directly inside this element; may set `child` or open a scalar.
  virtual void StartOwnElement(CKpString* name) = 0;
  // Whether the name ends this element.
  virtual bool EndsHere(CKpString* name) const = 0;
  // The value of a child that ended.
  virtual void TakeChildValue(CKpObject* value) = 0;
  // The text of a scalar that ended.
  virtual void TakeScalar(CKpString* value);
  void OpenScalar();
  // Opens the child a value element starts: a dictionary, an array, a scalar, or nothing.
  void OpenValue(CKpString* name);

 private:
  bool scalarOpen = false;
  // The open scalar's pieces joined, made one shared string when it ends.
  WideString text;
};

class CPlistTagState final : public CContainerTagState {
 public:
  P<CKpObject> GetValue() override;

 protected:
  void StartOwnElement(CKpString* name) override;
  bool EndsHere(CKpString* name) const override;
  void TakeChildValue(CKpObject* value) override;

 private:
  P<CKpDict> value;
};

class CDictTagState final : public CContainerTagState {
 public:
  CDictTagState();
  P<CKpObject> GetValue() override;
  CKpDict* GetDict() const { return dict; }

 protected:
  void StartOwnElement(CKpString* name) override;
  bool EndsHere(CKpString* name) const override;
  void TakeChildValue(CKpObject* value) override;
  void TakeScalar(CKpString* value) override;

 private:
  P<CKpDict> dict;
  bool expectKey = true;
  P<CKpString> key;
};

class CVectorTagState final : public CContainerTagState {
 public:
  CVectorTagState();
  P<CKpObject> GetValue() override;

 protected:
  void StartOwnElement(CKpString* name) override;
  bool EndsHere(CKpString* name) const override;
  void TakeChildValue(CKpObject* value) override;

 private:
  P<IVector> vector;
};

// The factories; each returns a new state retained once.
P<IPropertyListReaderState> NewPlistTagState();
P<IPropertyListReaderState> NewDictTagState();
P<IPropertyListReaderState> NewVectorTagState();
