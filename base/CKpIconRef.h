#pragma once
// CKpIconRef: which icon to show for an entry (a registered application icon, a system icon, the
// icon of a file, an icon made from an image object, or the icon a file or folder of a given name
// would have) without holding any platform icon; the platform layer resolves it when it draws.
// CKpIconRefHolder carries one where only objects travel (dictionaries, vectors, dialog values).

#include <cstdint>

#include "base/CKpObject.h"
#include "libs/widetext/WideChar.h"

#include "base/CKpFile.h"

class CKpIconRef {
 public:
  enum Kind : int32_t {
    kNone = 0,
    kAppIcon = 1,
    kSystemIcon = 2,
    kFileIcon = 3,
    kObjectIcon = 4,
    kFileNameIcon = 5,
    kFolderNameIcon = 6,
  };

  CKpIconRef() = default;
  // Kinds 1 (icon identifier) and 2 (four-character icon type).
  CKpIconRef(int32_t kind, int32_t value, int32_t flag) : kind(kind), value(value), flag(flag) {}
  CKpIconRef(CKpFile* file, int32_t flag);
  CKpIconRef(CKpObject* object, int32_t flag);
  // Kinds 5 and 6: the icon an item of that leaf name would have.
  CKpIconRef(int32_t kind, WideString name, int32_t flag) : kind(kind), name(std::move(name)), flag(flag) {}
  virtual ~CKpIconRef();
  CKpIconRef(const CKpIconRef& other) = default;
  CKpIconRef& operator=(const CKpIconRef& other) = default;

  int32_t GetKind() const { return kind; }
  int32_t GetValue() const { return value; }
  int32_t GetFlag() const { return flag; }
  P<CKpFile> GetFile() const;
  P<CKpObject> GetObject() const { return object; }
  WideString GetName() const { return name; }

 private:
  int32_t kind = kNone;
  int32_t value = 0;
  P<CKpFile> file;
  P<CKpObject> object;
  WideString name;
  int32_t flag = 0;
};

class CKpIconRefHolder : public virtual CKpObject {
 public:
  static P<CKpIconRefHolder> New(const CKpIconRef& ref);
  CKpIconRef GetIconRef() const { return ref; }

 protected:
  explicit CKpIconRefHolder(const CKpIconRef& ref) : ref(ref) {}

 private:
  CKpIconRef ref;
};
