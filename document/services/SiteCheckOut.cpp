// The check-out of a site file before it is opened.

#include "document/services/SiteCheckOut.h"

#include <memory>
#include <optional>

#include "base/CKpDict.h"
#include "base/CKpFile.h"
#include "base/CKpString.h"
#include "base/EVekErr.h"
#include "base/files/SiteShare.h"
#include "base/resources/ResourceStrings.h"
#include "document/io/ReaderWriterRegistry.h"
#include "document/services/CDocMgr.h"
#include "document/services/CErrorReport.h"
#include "document/services/DocReadServices.h"
#include "document/services/DocumentPreferences.h"
#include "document/services/SiteCheckOutServices.h"
#include "document/services/SiteLookup.h"
#include "document/services/StSiteConnection.h"

namespace {

constexpr int32_t kTwoButtonDialogId = 975;
constexpr int32_t kThreeButtonDialogId = 976;
constexpr int32_t kOpenWithoutCheckOutItem = 900;
constexpr int32_t kCancelItem = 901;
constexpr int32_t kCheckOutItem = 1101;

constexpr int32_t kLockedByOtherStringId = 13601;
constexpr int32_t kCheckOutQuestionStringId = 13603;
constexpr int32_t kStatusReportStringId = 13625;
constexpr int32_t kStatusUnknownStringId = 13627;
constexpr int32_t kConnectionFailedStringId = 23040;
// The code of a failed connection to a site's server.
constexpr int32_t kSiteConnectionFailed = static_cast<int32_t>(0x80041427);

// The application's text of the string id, or the fallback when it has none.
P<CKpString> Text(int32_t id, const WideChar* fallback) {
  P<CKpString> text = FindResourceString(0, id);
  return text ? text : MakeString(fallback);
}

// The text with its first name placeholder ("%ls", "%@" or "^0") replaced by the name. The name
// is put in as text, never read as a format.
P<CKpString> WithName(const P<CKpString>& text, const CKpString* name) {
  WideString result = text->ToStdString();
  const WideString replacement = name ? name->ToStdString() : WideString();
  for (const WideChar* placeholder : {u"%ls", u"%@", u"^0"}) {
    const size_t at = result.find(placeholder);
    if (at == WideString::npos) continue;
    result.replace(at, WideString(placeholder).size(), replacement);
    break;
  }
  return MakeStringFromStdString(result);
}

P<CKpString> CheckOutQuestion(CKpString* fileName) {
  return WithName(Text(kCheckOutQuestionStringId, u"%ls is locked."), fileName);
}

// A connection to the site's server for the life of the scope (when the site has one); it
// disconnects only a connection it made.
struct StCheckOutConnection {
  StCheckOutConnection(ISiteConnection* connection, bool mayAsk) {
    if (connection) scope.emplace(connection, mayAsk, &connected, &cancelled);
  }
  bool connected = false;
  bool cancelled = false;
  std::optional<StSiteConnection> scope;
};

}  // namespace

bool AskCheckOut(CKpString* fileName, bool* cancelled) {
  if (cancelled) *cancelled = false;
  const int32_t item =
      GetSiteCheckOutServices().RunSiteDialog(kThreeButtonDialogId, CheckOutQuestion(fileName).get());
  if (item == kCancelItem && cancelled) *cancelled = true;
  return item == kCheckOutItem;
}

bool AskCheckOutLockedByOther(ISiteFileItem* item, CKpString* fileName, bool* cancelled) {
  if (cancelled) *cancelled = false;
  P<CKpString> message =
      Text(kLockedByOtherStringId, u"^0 is checked out by ^1. Check it out anyway?");
  message = message->ReplaceParam(u'0', fileName ? fileName : GetEmptyString().get());
  P<CKpString> holder = MakeStringFromStdString(item ? item->GetCheckedOutBy() : WideString());
  message = message->ReplaceParam(u'1', holder.get());
  const int32_t answer =
      GetSiteCheckOutServices().RunSiteDialog(kThreeButtonDialogId, message.get());
  if (answer == kCancelItem && cancelled) *cancelled = true;
  return answer == kCheckOutItem;
}

bool RunTwoButtonDialog(CKpString* message) {
  return GetSiteCheckOutServices().RunSiteDialog(kTwoButtonDialogId, message) ==
         kOpenWithoutCheckOutItem;
}

void CDocMgr::CheckOutBeforeOpen(CKpFile* file) {
  if (!file) throw EBadParam();
  const int32_t mode =
      ReadIntegerPreference(GetDocumentPreferences().get(), u"CheckSiteInfo", 1);
  if (mode < 1 || (mode == 1 && !file->IsLocked())) return;
  const int32_t format = GetReaderWriterRegistry().IdentifyFileFormat(file->GetSpec(), 0);
  const bool interactive = GetDocReadServices().AllowInteraction(true);
  if (format == 0 || format == GetFormatId(u"kKpInternalUnknownFormat")) return;

  ISiteCheckOutServices& services = GetSiteCheckOutServices();
  P<CKpString> name = file->GetName();
  P<SiteShareSite> site = FindSiteForFile(file);
  if (!site) return;
  const bool locked = file->IsLocked();

  if (!site->IsCheckInOutEnabled()) {
    if (interactive && locked && !RunTwoButtonDialog(CheckOutQuestion(name.get()).get()))
      throw EUserCanceled();
    return;
  }

  // A site that can connect to its server is its own connection.
  P<ISiteConnection> connection = DynamicPointerCast<ISiteConnection>(site);
  StCheckOutConnection first(connection.get(), true);
  if (first.cancelled) return;
  std::unique_ptr<ISiteFileItem> item = services.GetSiteFileItem(site.get(), file);
  // A first connection that fails is no error: the file is treated as offline.
  const bool offline = !first.connected;
  const bool checkedOut = !offline && item && item->IsCheckedOut();
  const bool lockedByOther = checkedOut && !item->IsCheckedOutByMe();
  const bool onOpen = services.ChecksOutWhenOpening(site.get());
  bool askedAboutLock = false;
  bool cancelled = false;

  if (lockedByOther) {
    if (!interactive) return;
    askedAboutLock = true;
    const bool proceed = AskCheckOutLockedByOther(item.get(), name.get(), &cancelled);
    if (cancelled) throw EUserCanceled();
    if (!proceed) return;
  } else {
    if (checkedOut || !locked) return;
    const bool statusUnknown = !(item && item->IsStatusKnown());
    if (offline || !onOpen || statusUnknown) {
      if (!interactive) {
        if (onOpen) return;
      } else {
        const bool proceed = AskCheckOut(name.get(), &cancelled);
        if (cancelled) throw EUserCanceled();
        if (!proceed) return;
      }
    }
  }

  StCheckOutConnection second(connection.get(), interactive);
  if (second.cancelled) throw EUserCanceled();
  if (!second.connected) {
    P<CKpString> siteName =
        MakeStringFromStdString(connection ? connection->GetName() : site->GetLocalFolderPath());
    throw EVekErr(kSiteConnectionFailed,
                  WithName(Text(kConnectionFailedStringId, u"Could not connect to ^0."),
                           siteName.get()));
  }
  if (!item) return;
  if (offline) item->RefreshStatus();
  bool proceed = true;
  if (!askedAboutLock && item->IsCheckedOut() && !item->IsCheckedOutByMe()) {
    // Nobody was asked yet about somebody else's lock: without interaction it stays theirs.
    proceed = interactive && AskCheckOutLockedByOther(item.get(), name.get(), &cancelled);
    if (cancelled) throw EUserCanceled();
  }
  if (!item->IsStatusKnown()) {
    if (interactive) {
      P<CKpString> report = Text(kStatusReportStringId, u"^0 ^1")
                                ->ReplaceParam(u'0', Text(kStatusUnknownStringId,
                                                          u"The server status of the file is unknown:")
                                                         .get())
                                ->ReplaceParam(u'1', name.get());
      ReportErrorContext(report);
    }
    return;
  }
  if (proceed) item->CheckOut(true);
}
