// The page list of a main database: making pages, their default and unique names, their order,
// finding them by name and identity, and the canvas colour shared from the master page.

#include "document/database/CDbDatabase.h"

#include <algorithm>
#include <string>

#include "base/CKpDict.h"
#include "base/CKpString.h"
#include "base/EVekErr.h"
#include "base/CVector.h"
#include "base/IVector.h"
#include "document/database/NewDocumentDatabase.h"
#include "document/root/CDbRootElem.h"
#include "document/services/DocumentPreferences.h"
#include "document/services/FileHelpers.h"
#include "document/web/CDbURL.h"

namespace {

// The default page name buffer holds this many UTF-16 units, its terminator included.
constexpr int32_t kPageNameCapacity = 256;
// Names longer than this keep any trailing number they have.
constexpr int32_t kLongestStrippedName = 1000;

// Values of the preference "DefaultDocColorState" that do not mean opaque white.
constexpr int32_t kTransparentCanvasChoice = 2;
constexpr int32_t kCustomCanvasChoice = 3;

template <typename Visit>
void ForEachPage(const P<IVector>& pages, Visit visit) {
  for (int32_t i = 0; i < pages->Count(); ++i)
    if (P<CDbDatabase> page = DynamicPointerCast<CDbDatabase>(pages->At(i)))
      if (!visit(*page)) return;
}

WideString NumberText(int32_t value) {
  const std::string digits = std::to_string(value);
  return WideString(digits.begin(), digits.end());
}

bool IsSpaceUnit(WideChar unit) { return unit == u' ' || unit == u'\t'; }
bool IsDigitUnit(WideChar unit) { return unit >= u'0' && unit <= u'9'; }

// The name without a number that follows white space at its end ("Page 12" gives "Page"); the
// first unit is never taken, so a name is never emptied.
WideString StripTrailingNumber(WideStringView name) {
  if (name.size() > static_cast<size_t>(kLongestStrippedName)) return WideString(name);
  size_t end = name.size();
  while (end > 1 && IsSpaceUnit(name[end - 1])) --end;
  size_t digits = end;
  while (digits > 1 && IsDigitUnit(name[digits - 1])) --digits;
  if (digits == end || !IsSpaceUnit(name[digits - 1])) return WideString(name.substr(0, end));
  size_t cut = digits;
  while (cut > 1 && IsSpaceUnit(name[cut - 1])) --cut;
  return WideString(name.substr(0, cut));
}

// Whether a listed page of the main database other than `page` bears the name (case ignored).
bool IsPageNameTaken(CDbDatabase& main, const CDbDatabase* page, const CKpString& name) {
  bool taken = false;
  ForEachPage(main.GetPageList(), [&](CDbDatabase& other) {
    if (&other == page) return true;
    P<CKpString> otherName = other.GetPageName();
    taken = otherName && otherName->Compare(&name, false) == 0;
    return !taken;
  });
  return taken;
}

// The name itself when no other page of the main database bears it; otherwise its base with the
// smallest number from 1 that makes it free.
P<CKpString> MakeUniquePageName(CDbDatabase& main, const CDbDatabase* page, P<CKpString> name) {
  if (!name || !IsPageNameTaken(main, page, *name)) return name;
  const WideString base = StripTrailingNumber(name->View());
  for (int32_t k = 1;; ++k) {
    P<CKpString> candidate = MakeStringFromStdString(base + u" " + NumberText(k));
    if (!IsPageNameTaken(main, page, *candidate)) return candidate;
  }
}

// Links to "<old>.htm" on any page of the document become links to "<new>.htm".
void RewritePageLinks(CDbDatabase& main, const CKpString& oldName, const CKpString& newName) {
  static const WideChar kExtension[] = u".htm";
  P<CKpString> oldLink = oldName.Append(kExtension, 4);
  P<CKpString> newLink = newName.Append(kExtension, 4);
  ForEachPage(main.GetPageList(), [&](CDbDatabase& page) {
    P<CDbRootElem> root = page.GetRootElem();
    if (!root) return true;
    P<IVector> objects = root->GetUrlObjects(nullptr, true, true, false);
    for (int32_t i = 0; i < objects->Count(); ++i) {
      P<CDbURL> object = DynamicPointerCast<CDbURL>(objects->At(i));
      P<CKpString> link = object ? object->GetURL() : nullptr;
      if (link && link->Compare(oldLink.get(), false) == 0) object->SetURL(newLink.get());
    }
    return true;
  });
}

}  // namespace

P<CDbDatabase> CDbDatabase::NewPageDatabase() {
  P<CDbDatabase> main = GetMainDatabase();
  P<CDbDatabase> source = main->GetPageCount() > 0 ? main->GetPage(0) : nullptr;
  if (!source) source = P<CDbDatabase>(this);
  P<CDbRootElem> root = source->GetRootElem();
  FloatRect canvas;
  TResolution resolution;
  uint32_t color = 0xFFFFFFFF;
  if (root) {
    canvas = root->GetCanvasRect();
    resolution = root->GetResolution();
    color = root->GetCanvasColor();
  } else {
    P<CKpDict> preferences = GetDocumentPreferences();
    const int32_t choice = ReadIntegerPreference(preferences.get(), u"DefaultDocColorState", 0);
    if (choice == kTransparentCanvasChoice)
      color = kTransparentCanvasColor;
    else if (choice == kCustomCanvasChoice && preferences)
      color = preferences->GetColor(u"CustomCanvasColor");
  }
  P<CDbDatabase> page =
      NewDocumentDatabase(root ? &canvas : nullptr, root ? &resolution : nullptr, nullptr, color);
  // A new page has no name, and there are no links to it to rename.
  if (page) page->mPageName = nullptr;
  return page;
}

void CDbDatabase::AddDefaultPage() {
  P<CDbDatabase> page = NewPageDatabase();
  if (!page) return;
  NamePage(page.get(), -1);
  AppendPage(page.get());
}

void CDbDatabase::EnsureOnePage() {
  if (GetPageCount() == 0) AddDefaultPage();
}

P<CDbDatabase> CDbDatabase::InsertPage(CDbDatabase* given, int32_t index) {
  P<CDbDatabase> page(given);
  if (page)
    TakeSymbolsOfPage(page.get());
  else
    page = NewPageDatabase();
  if (!page) return nullptr;
  if (!page->mPageName) NamePage(page.get(), index);
  if (index < 0 || index > GetPageCount()) index = GetPageCount();
  InsertPageAt(page.get(), index);
  return page;
}

void CDbDatabase::MovePage(int32_t from, int32_t to) {
  if (from < 0 || to < 0) throw EBadParam();
  if (from == to) return;
  P<CDbDatabase> page = GetPage(from);
  if (!page || IsSymbolDatabase()) return;
  // The page keeps its links, its master-page mark and its name: only its place changes.
  P<CDbDatabase> current = GetPage(mCurrentPage);
  mPages->RemoveAt(from);
  const int32_t at = from < to ? to - 1 : to;
  if (at < GetPageCount())
    mPages->InsertAt(page.get(), at);
  else
    mPages->Append(page.get());
  if (current) mCurrentPage = std::max(0, GetPageIndex(current.get()));
}

void CDbDatabase::NamePage(CDbDatabase* given, int32_t index) {
  CDbDatabase* page = given ? given : this;
  P<CDbDatabase> main = GetMainDatabase();
  if (index == -1) index = main->GetPageCount();
  WideChar text[kPageNameCapacity] = {};
  MakeDefaultPageName(index, text, kPageNameCapacity);
  P<CKpString> name = MakeString(text);
  if (name->GetLength() == 0) name = MakeString(u"Page");
  // The first position's name is unique as well: a page inserted before the first one must not
  // take the name the first page already bears.
  name = MakeUniquePageName(*main, page, name);
  page->mPageName = name;
}

P<CDbDatabase> CDbDatabase::FindPageByName(const CKpString* name) {
  if (!name) return nullptr;
  // Only the main database's list counts: a page taken out of it (and kept for undo) is gone.
  P<CDbDatabase> found;
  ForEachPage(GetMainDatabase()->GetPageList(), [&](CDbDatabase& page) {
    if (page.mPageName && page.mPageName->Compare(name, false) == 0) found = P<CDbDatabase>(&page);
    return !found;
  });
  return found;
}

P<CDbDatabase> CDbDatabase::FindPageById(const std::string& id) {
  P<CDbDatabase> found;
  ForEachPage(GetMainDatabase()->GetPageList(), [&](CDbDatabase& page) {
    if (page.mUniqueId == id) found = P<CDbDatabase>(&page);
    return !found;
  });
  return found;
}

bool CDbDatabase::HasPageNameWithColon() {
  bool found = false;
  ForEachPage(GetMainDatabase()->GetPageList(), [&](CDbDatabase& page) {
    found = page.mPageName && page.mPageName->IndexOf(u':', 0) >= 0;
    return !found;
  });
  return found;
}

void CDbDatabase::TakeSymbolsOfPage(CDbDatabase* page) {
  P<CDbRootElem> root = page ? page->GetRootElem() : nullptr;
  if (!root || !mRoot) return;
  P<IVector> theirs = root->GetSymbols();
  P<IVector> ours = mRoot->GetSymbols();
  // A page already linked here answers this database's own list: nothing is its own.
  if (!theirs || theirs == ours || theirs->Count() == 0) return;
  if (!ours) {
    mRoot->SetSymbols(nullptr);
    ours = mRoot->GetSymbols();
  }
  for (int32_t i = 0; i < theirs->Count(); ++i) ours->Append(theirs->At(i).get());
}

void CDbDatabase::SetCanvasColor(uint32_t color, bool isSet, bool toLinkedPages) {
  mCanvasColor = color;
  mCanvasColorSet = isSet ? 1 : 0;
  if (!toLinkedPages || !mIsMasterPage) return;
  ForEachPage(GetMainDatabase()->GetPageList(), [&](CDbDatabase& page) {
    if (&page != this && page.mMasterPageLinked) page.SetCanvasColor(color, isSet, false);
    return true;
  });
}

void CDbDatabase::SetPageName(CKpString* given) {
  P<CKpString> name(given);
  P<CDbDatabase> main = GetMainDatabase();
  // A listed page never takes a name another page bears: the lookup by name would find only one.
  if (main.get() != this && main->GetPageIndex(this) >= 0)
    name = MakeUniquePageName(*main, this, name);
  if (mPageName && name && mPageName->Compare(name.get(), true) != 0)
    RewritePageLinks(*main, *mPageName, *name);
  mPageName = name;
}

void CDbDatabase::AdmitPageName() {
  if (!mOwner || !mPageName) return;
  // Entering the list (a new page, or one given back by undo) under a name another page took in
  // the meantime: this page gives way. Links are left alone, they may well mean the other page.
  mPageName = MakeUniquePageName(*mOwner, this, mPageName);
}

P<CDbDatabase> MakePagedDocument(CDbDatabase* document) {
  if (!document) return nullptr;
  // A document that already has a page list is paged; wrapping it again would nest page lists.
  if (document->GetPageCount() > 0 || !document->IsMainDatabase() ||
      document->IsSymbolDatabase())
    return P<CDbDatabase>(document);
  P<CDbDatabase> main = document->NewPageDatabase();
  if (!main) return nullptr;
  main->AppendPage(document);
  return main;
}
