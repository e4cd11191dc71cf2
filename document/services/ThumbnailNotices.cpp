#include "document/services/ThumbnailNotices.h"

#include <atomic>

namespace {

std::atomic<IThumbnailNotices*> gReceiver{nullptr};

}  // namespace

void SetThumbnailNoticeReceiver(IThumbnailNotices* receiver) { gReceiver.store(receiver); }

void NoteElementThumbnailsStale(const CDbElement* element, bool pictures, bool masks) {
  if (IThumbnailNotices* receiver = gReceiver.load())
    receiver->InvalidateElementThumbnails(element, pictures, masks);
}

void NoteElementGone(const CDbElement* element) {
  if (IThumbnailNotices* receiver = gReceiver.load()) receiver->ForgetElement(element);
}

void NoteDatabaseGone(const CDbDatabase* database) {
  if (IThumbnailNotices* receiver = gReceiver.load()) receiver->ForgetDatabase(database);
}

void StorePageThumbnail(const CDbDatabase* page, CKpObject* image) {
  if (IThumbnailNotices* receiver = gReceiver.load()) receiver->StorePageThumbnail(page, image);
}
