#include "document/services/OpenedDocumentChecks.h"

#include <vector>

#include "base/IVector.h"
#include "document/database/CDbDatabase.h"

namespace {

IOpenedDocumentServices gDefaults;
IOpenedDocumentServices* gInstalled = nullptr;

// Each document and every page of its main database.
std::vector<P<CDbDatabase>> DocumentsAndPages(IVector* documents) {
  std::vector<P<CDbDatabase>> work;
  for (int32_t i = 0; i < documents->Count(); ++i) {
    P<CDbDatabase> document = DynamicPointerCast<CDbDatabase, CKpObject>(documents->At(i));
    if (!document) continue;
    work.push_back(document);
    P<CDbDatabase> main = document->GetMainDatabase();
    P<IVector> pages = main ? main->GetPageList() : nullptr;
    for (int32_t p = 0; pages && p < pages->Count(); ++p)
      if (P<CDbDatabase> page = DynamicPointerCast<CDbDatabase, CKpObject>(pages->At(p))) work.push_back(page);
  }
  return work;
}

template <typename Test>
bool AnyAnswers(const std::vector<P<CDbDatabase>>& work, Test test) {
  for (const P<CDbDatabase>& database : work)
    if (test(database.get())) return true;
  return false;
}

}  // namespace

IOpenedDocumentServices& GetOpenedDocumentServices() { return gInstalled ? *gInstalled : gDefaults; }

void SetOpenedDocumentServices(IOpenedDocumentServices* services) { gInstalled = services; }

bool CheckOpenedDocuments(IVector* documents, bool repair, bool ask) {
  if (!documents) return true;
  IOpenedDocumentServices& services = GetOpenedDocumentServices();
  const std::vector<P<CDbDatabase>> work = DocumentsAndPages(documents);
  const bool olderText = AnyAnswers(work, [&](CDbDatabase* d) { return services.DocumentHasStoredTexts(d); });
  const bool missingFonts = AnyAnswers(work, [&](CDbDatabase* d) { return services.DocumentHasMissingFonts(d); });
  const bool missingEffects =
      AnyAnswers(work, [&](CDbDatabase* d) { return services.DocumentHasPlaceholderEffects(d); });

  if (olderText && !missingFonts) {
    const int32_t answer = services.AskThreeButtonQuestion(kOlderTextQuestion);
    if (answer == kAnswerThirdButton) return false;
    if (answer == kAnswerConfirm) {
      for (int32_t i = 0; i < documents->Count(); ++i)
        if (P<CDbDatabase> document = DynamicPointerCast<CDbDatabase, CKpObject>(documents->At(i)))
          services.UpdateStoredTexts(document.get(), repair);
    }
  }
  if (missingFonts) {
    const bool goOn =
        !ask || services.AskThreeButtonQuestion(olderText ? kMissingFontsAndOlderTextQuestion : kMissingFontsQuestion) ==
                    kAnswerConfirm;
    if (goOn) services.ResolveMissingFonts(documents, repair, olderText);
  }
  if (missingEffects) services.ShowMissingEffects(documents);
  services.RepairExportOptions(documents);
  return true;
}
