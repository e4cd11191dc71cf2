#pragma once
// Making whole document databases: a brand-new document (from the user's default document, the
// default document built into the application, or an empty page built from the arguments) and a
// paged document around a single page.
//
// Reading the default document needs the native reader and the application's folders and
// resources, which live above the document model. The application installs one implementation
// that answers with them. Until it does (a test, a batch tool) the default below has no default
// document, and every new document is built from the arguments. Main thread only.

#include <cstdint>

#include "base/CKpObject.h"
#include "base/FloatRect.h"
#include "document/elements/CDbElement.h"

class CDbDatabase;
class CDbRootElem;
class CKpDict;
class CKpString;

class INewDocumentServices {
 public:
  virtual ~INewDocumentServices() = default;

  // The default document, read by the native reader: the user's default document file when there
  // is one, else the default document built into the application (then *builtIn is set). Null
  // when there is neither. Read errors pass to the caller, which falls back to an empty page.
  virtual P<CDbDatabase> ReadDefaultDocument(bool* /*builtIn*/) { return nullptr; }
  // Empties the root's fill-look library and fills it with the look manager's built-in fills;
  // with `effectsToo` also fills the root's effect library with the built-in effects. Default:
  // nothing, since the document model keeps no look libraries of its own: the inspector's look
  // lists are made above it.
  virtual void FillBuiltInLooks(CDbRootElem* /*root*/, bool /*effectsToo*/) {}
  // The current time in the system's short date and time form, for "CreationTime". Default: the
  // C library's local date and time.
  virtual P<CKpString> FormatCurrentDateTime();
};

// The installed services, or the defaults.
INewDocumentServices& GetNewDocumentServices();
// Not owned: the implementation outlives its installation. Null puts the defaults back.
void SetNewDocumentServices(INewDocumentServices* services);

// A new document database. The default document is taken when one can be read, with the canvas,
// resolution and metadata given (each may be null) and the canvas colour; otherwise a page is
// built from them. A canvas colour with alpha 0 is a transparent canvas. Without metadata the
// document's text table gets a "CreationTime" entry. Only the empty page's own failures pass on.
P<CDbDatabase> NewDocumentDatabase(const FloatRect* canvas, const TResolution* resolution,
                                   CKpDict* metadata, uint32_t canvasColor);

// A document with a page list: the document itself when it has pages (or is a page or a symbol
// database); otherwise a new main database, sized like it, with the document as its one page.
// Null for null.
P<CDbDatabase> MakePagedDocument(CDbDatabase* document);
