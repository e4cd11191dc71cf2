#pragma once
// What elements and databases tell the thumbnail manager: that an element's pictures or mask
// pictures are stale, that an element is gone (its pending requests with it), that a database is
// gone. The manager installs itself as the receiver when the application starts; until then there
// are no thumbnails, and the notices go nowhere.

class CDbDatabase;
class CDbElement;
class CKpObject;

class IThumbnailNotices {
 public:
  virtual void InvalidateElementThumbnails(const CDbElement* /*element*/, bool /*pictures*/,
                                           bool /*masks*/) {}
  virtual void ForgetElement(const CDbElement* /*element*/) {}
  virtual void ForgetDatabase(const CDbDatabase* /*database*/) {}
  // A page's thumbnail as a document file stored it, to be shown until the page is drawn anew.
  virtual void StorePageThumbnail(const CDbDatabase* /*page*/, CKpObject* /*image*/) {}

 protected:
  ~IThumbnailNotices() = default;
};

// The receiver, not owned; null detaches it.
void SetThumbnailNoticeReceiver(IThumbnailNotices* receiver);

void NoteElementThumbnailsStale(const CDbElement* element, bool pictures, bool masks);
void NoteElementGone(const CDbElement* element);
void NoteDatabaseGone(const CDbDatabase* database);
void StorePageThumbnail(const CDbDatabase* page, CKpObject* image);
