#include "document/services/OpenDocuments.h"

#include <algorithm>
#include <vector>

#include "base/EVekErr.h"
#include "document/services/IKpDoc.h"

namespace {

std::vector<P<IKpDoc>>& Documents() {
  static std::vector<P<IKpDoc>> documents;
  return documents;
}

auto Find(const IKpDoc* document) {
  auto& documents = Documents();
  return std::find_if(documents.begin(), documents.end(),
                      [document](const P<IKpDoc>& each) { return each.get() == document; });
}

}  // namespace

int32_t CountOpenDocs() { return static_cast<int32_t>(Documents().size()); }

P<IKpDoc> GetNthOpenDoc(int32_t n) {
  if (n < 0 || n >= CountOpenDocs()) return nullptr;
  return Documents()[static_cast<size_t>(n)];
}

bool IsDocumentOpen(const IKpDoc* document) {
  return document && Find(document) != Documents().end();
}

void AddOpenDoc(IKpDoc* document) {
  if (!document || IsDocumentOpen(document)) return;
  Documents().emplace_back(document);
}

void RemoveOpenDoc(IKpDoc* document) {
  auto at = Find(document);
  if (at == Documents().end()) return;
  // Released after the list no longer holds it, so that its destructor sees the list without it.
  P<IKpDoc> released = std::move(*at);
  Documents().erase(at);
}

void IKpDoc::Save(CProgressIndicator*, bool, int32_t) { throw EInternalError(); }

void IKpDoc::Close(bool) { RemoveOpenDoc(this); }

void IKpDoc::SetFile(CKpFile*) { throw EInternalError(); }
