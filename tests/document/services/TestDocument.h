#pragma once
// An open document for tests of the document services: it shows a database, may have a file, and
// remembers what it was told. OpenDocs puts documents into the application's open-document list
// for the life of a scope.

#include <initializer_list>
#include <vector>

#include "document/services/IKpDoc.h"
#include "document/services/OpenDocuments.h"
#include "base/CKpFile.h"
#include "document/database/CDbDatabase.h"

namespace app_test {

class TestDoc : public IKpDoc {
 public:
  explicit TestDoc(CDbDatabase* database = nullptr, CKpFile* file = nullptr)
      : database(database), file(file), openedFrom(file) {}
  P<CDbDatabase> GetCurrentDatabase() override { return database; }
  P<CKpFile> GetFile() override { return file; }
  P<CKpFile> GetOpenedFromFile() override { return openedFrom; }
  void SetModified(bool on) override { modified = on; }

  P<CDbDatabase> database;
  P<CKpFile> file;
  P<CKpFile> openedFrom;
  bool modified = false;
};

struct OpenDocs {
  OpenDocs() = default;
  explicit OpenDocs(std::initializer_list<CDbDatabase*> databases) {
    for (CDbDatabase* database : databases) Add(MakeObject<TestDoc>(database));
  }
  ~OpenDocs() {
    for (const P<TestDoc>& doc : docs) RemoveOpenDoc(doc.get());
  }
  OpenDocs(const OpenDocs&) = delete;
  OpenDocs& operator=(const OpenDocs&) = delete;

  TestDoc* Add(P<TestDoc> doc) {
    docs.push_back(std::move(doc));
    AddOpenDoc(docs.back().get());
    return docs.back().get();
  }

  std::vector<P<TestDoc>> docs;
};

}  // namespace app_test
