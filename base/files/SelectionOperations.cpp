#include "base/files/SelectionOperations.h"

#include <functional>
#include <set>

#include "base/CKpFile.h"
#include "base/CKpString.h"
#include "base/files/FsNodes.h"

namespace {

ISelectionDialogs gDefaultDialogs;
ISelectionDialogs* gDialogs = nullptr;

constexpr int32_t kAsk = 2;

// One question of an operation: its condition, texts, and what each button means.
struct Question {
  std::function<bool(const CKpFsItem&)> condition;
  int32_t messageId;
  int32_t firstId, secondId, boxId;
  int32_t rememberFirst, rememberSecond;
  bool actFirst, actSecond;
  bool withOwner;
};

struct WalkState {
  std::vector<int32_t> remembered;
  bool cancel = false;
  FsVisitedSet visitedFolders;
  std::set<WideString> visitedSiteFolders;

  // A folder is entered once; a local folder by its node, a site folder by its URL.
  bool Enter(const CKpFsItem& folder) {
    P<CKpFile> file = folder.GetFile();
    if (file) return visitedFolders.Enter(file);
    return visitedSiteFolders.insert(folder.GetURLText()).second;
  }
};

P<CKpString> Resource(int32_t id) { return MakeStringFromStdString(GetSelectionDialogs().GetResourceText(id)); }

// Asks one question; returns whether to act, sets the remembered value with the box ticked and
// the cancel flag when the dialog is cancelled.
bool AskItemQuestion(const Question& q, const CKpFsItem& item, int32_t& remembered, bool& cancel) {
  WideString format = GetSelectionDialogs().GetResourceText(q.messageId);
  WideString name = item.GetDisplayName();
  WideString owner = item.GetCheckedOutBy();
  P<CKpString> message = q.withOwner ? MakeFormattedString(format.c_str(), name.c_str(), owner.c_str())
                                     : MakeFormattedString(format.c_str(), name.c_str());
  bool ticked = false;
  int32_t choice = GetSelectionDialogs().RunConfirm3(message.get(), Resource(q.firstId).get(),
                                                     Resource(q.secondId).get(), Resource(q.boxId).get(), &ticked);
  if (choice == 0) {
    if (ticked) remembered = q.rememberFirst;
    return q.actFirst;
  }
  if (choice == 1) {
    if (ticked) remembered = q.rememberSecond;
    return q.actSecond;
  }
  cancel = true;
  return false;
}

// Runs the questions in order; true when the item passes them all.
bool PassesQuestions(const std::vector<Question>& questions, const CKpFsItem& item, WalkState& state) {
  for (size_t i = 0; i < questions.size(); ++i) {
    CKpFsItem copy(item);
    const Question& q = questions[i];
    if (!q.condition(copy)) continue;
    int32_t& remembered = state.remembered[i];
    bool act;
    if (remembered == q.rememberFirst) {
      act = q.actFirst;
    } else if (remembered == q.rememberSecond) {
      act = q.actSecond;
    } else {
      act = AskItemQuestion(q, copy, remembered, state.cancel);
    }
    if (state.cancel || !act) return false;
  }
  return true;
}

using Step = std::function<void(const CKpFsItem& item, WalkState& state)>;

void WalkItem(const CKpFsItem& item, bool recurse, WalkState& state, const Step& step) {
  if (recurse && item.IsFolder()) {
    if (!state.Enter(item)) return;
    for (const CKpFsItem& child : item.GetChildren()) {
      WalkItem(child, true, state, step);
      if (state.cancel) return;
    }
    return;
  }
  CKpFsItem copy(item);
  step(copy, state);
}

std::vector<int32_t> WalkSelection(const FsItemList& selection, bool recurse, size_t questionCount,
                                   const Step& step) {
  WalkState state;
  state.remembered.assign(questionCount, kAsk);
  for (const CKpFsItem& item : selection) {
    WalkItem(item, recurse, state, step);
    if (state.cancel) break;
  }
  return state.remembered;
}

// The usual pair of buttons ("Yes"/"No", "for all"): the first acts and is remembered as
// `actValue`, the second skips.
Question YesNo(std::function<bool(const CKpFsItem&)> condition, int32_t messageId, int32_t actValue,
               bool withOwner = false) {
  return Question{std::move(condition), messageId, 10206, 10207, 13602, actValue, 1 - actValue, true, false,
                  withOwner};
}

std::vector<int32_t> QuestionsThenAction(const FsItemList& selection, bool recurse, std::vector<Question> questions,
                                         std::function<void(const CKpFsItem&)> action) {
  return WalkSelection(selection, recurse, questions.size(), [&](const CKpFsItem& item, WalkState& state) {
    if (PassesQuestions(questions, item, state)) action(item);
  });
}

}  // namespace

WideString ISelectionDialogs::GetResourceText(int32_t id) {
  switch (id) {
    case 10206: return u"Yes";
    case 10207: return u"No";
    case 13602: return u"Apply to all";
    case 13601: return u"%ls is checked out by %ls. Check it out anyway?";
    case 13603: return u"%ls is locked.";
    case 13604: return u"Open Read-Only";
    case 13605: return u"Check Out";
    case 13606: return u"Unlock";
    case 13607: return u"%ls is checked out by %ls. Check it in anyway?";
    case 13608: return u"Undo the check-out of %ls and lose your changes?";
    case 13609: return u"%ls may be newer on the server. Check it out?";
    case 13611: return u"%ls may be newer on the server. Put it anyway?";
    case 13612: return u"Delete the selected items?";
    case 13613: return u"%ls is a folder or locked. Delete it?";
    case 13614: return u"%ls is checked out by you. Delete it?";
    case 13615: return u"%ls is checked out. Delete it?";
    case 17123: return u"The local file ^0 is missing.";
    default: return WideString();
  }
}

ISelectionDialogs& GetSelectionDialogs() { return gDialogs ? *gDialogs : gDefaultDialogs; }
void SetSelectionDialogs(ISelectionDialogs* dialogs) { gDialogs = dialogs; }

std::vector<int32_t> DeleteItems(const FsItemList& selection) {
  return WalkSelection(selection, false, 0, [](const CKpFsItem& item, WalkState& state) {
    state.cancel = false;
    item.Delete();
  });
}

std::vector<int32_t> DeleteItemsAskingCheckedOut(const FsItemList& selection, bool recurse) {
  return QuestionsThenAction(selection, recurse,
                             {YesNo([](const CKpFsItem& i) { return i.IsCheckedOut(); }, 13615, 0)},
                             [](const CKpFsItem& i) { i.Delete(); });
}

std::vector<int32_t> DeleteItemsAsking(const FsItemList& selection, bool recurse) {
  return QuestionsThenAction(
      selection, recurse,
      {YesNo([](const CKpFsItem& i) { return i.IsFolder() || (i.IsLocked() && !i.IsCheckedOutByMe()); }, 13613, 0),
       YesNo([](const CKpFsItem& i) { return i.IsCheckedOutByMe(); }, 13614, 0)},
      [](const CKpFsItem& i) { i.Delete(); });
}

std::pair<int32_t, bool> UndoCheckOutItems(const FsItemList& selection) {
  bool someByMe = false;
  // First button acts (ticked: all later items act); second skips (ticked: cancels everything).
  Question q{[](const CKpFsItem&) { return true; }, 13608, 10206, 10207, 13602, 0, -1, true, false, false};
  std::vector<int32_t> remembered =
      WalkSelection(selection, true, 1, [&](const CKpFsItem& item, WalkState& state) {
        if (!item.IsCheckedOutByMe()) return;
        someByMe = true;
        bool act = state.remembered[0] == 0;
        if (!act) {
          bool ticked = false;
          WideString name = item.GetDisplayName();
          P<CKpString> message =
              MakeFormattedString(GetSelectionDialogs().GetResourceText(q.messageId).c_str(), name.c_str());
          int32_t choice = GetSelectionDialogs().RunConfirm3(message.get(), Resource(q.firstId).get(),
                                                             Resource(q.secondId).get(), Resource(q.boxId).get(),
                                                             &ticked);
          if (choice == 0) {
            act = true;
            if (ticked) state.remembered[0] = 0;
          } else {
            state.cancel = choice == 2 || ticked;
          }
        }
        if (act && !item.IsCloaked()) item.UndoCheckOut();
      });
  return {remembered[0], someByMe};
}

namespace {

std::vector<int32_t> OpenItemsOffering(const FsItemList& selection, int32_t secondId,
                                       const std::function<void(const CKpFsItem&)>& chosenAction) {
  // First keeps the item as it is (remember 0), second acts (remember 1).
  std::vector<Question> questions{{[](const CKpFsItem& i) { return i.IsLocked(); }, 13603, 13604, secondId, 13602,
                                   0, 1, false, true, false}};
  return WalkSelection(selection, true, 1, [&](const CKpFsItem& item, WalkState& state) {
    CKpFsItem copy(item);
    if (questions[0].condition(copy)) {
      int32_t& remembered = state.remembered[0];
      bool act = remembered == 1 ? true : remembered == 0 ? false : AskItemQuestion(questions[0], copy, remembered, state.cancel);
      if (state.cancel) return;
      if (act) chosenAction(item);
    }
    item.Open();
  });
}

}  // namespace

std::vector<int32_t> OpenItemsOfferingUnlock(const FsItemList& selection) {
  return OpenItemsOffering(selection, 13606, [](const CKpFsItem& i) { i.Unlock(); });
}

std::vector<int32_t> OpenItemsOfferingCheckOut(const FsItemList& selection) {
  return OpenItemsOffering(selection, 13605, [](const CKpFsItem& i) {
    if (!i.IsCloaked() && !i.IsFolder() && i.TestSiteFlag2Again()) i.CheckOut(false);
  });
}

std::vector<int32_t> CheckInItems(const FsItemList& selection) {
  return QuestionsThenAction(
      selection, true,
      {YesNo([](const CKpFsItem& i) { return i.IsCheckedOut() && !i.IsCheckedOutByMe(); }, 13607, 0, true)},
      [](const CKpFsItem& i) {
        if (!i.IsCloaked()) i.CheckIn();
      });
}

std::vector<int32_t> CheckOutItems(const FsItemList& selection) {
  return QuestionsThenAction(
      selection, true,
      {YesNo([](const CKpFsItem& i) { return i.TestSiteFlag5() && !i.IsCheckedOutByMe(); }, 13609, 1),
       YesNo([](const CKpFsItem& i) { return i.IsCheckedOut() && !i.IsCheckedOutByMe(); }, 13601, 1, true)},
      [](const CKpFsItem& i) {
        if (!i.IsCloaked()) i.CheckOut(false);
      });
}

std::vector<int32_t> PutItems(const FsItemList& selection) {
  Question exists = YesNo([](const CKpFsItem& i) { return i.Exists() && i.TestSiteFlag6(); }, 13611, 0);
  std::vector<Question> questions{exists};
  return WalkSelection(selection, true, 1, [&](const CKpFsItem& item, WalkState& state) {
    if (!item.Exists()) {
      P<CKpString> text = Resource(17123)->ReplaceParam(u'0', MakeStringFromStdString(item.GetDisplayName()).get());
      if (!GetSelectionDialogs().ShowErrorAlertConfirm(text.get())) state.cancel = true;
      return;
    }
    if (PassesQuestions(questions, item, state) && !item.IsCloaked()) item.Put();
  });
}

void DeleteSelectedItems(const FsItemList& selection) {
  for (const CKpFsItem& item : selection) {
    if (item.IsCheckedOut() || item.IsLocked()) {
      DeleteItemsAsking(selection, false);
      return;
    }
  }
  if (GetSelectionDialogs().AskStandardConfirm(13612)) DeleteItems(selection);
}

void DeleteSelectedItemsAskingCheckedOut(const FsItemList& selection) {
  for (const CKpFsItem& item : selection) {
    if (item.IsCheckedOut() || item.IsLocked()) {
      DeleteItemsAskingCheckedOut(selection, false);
      return;
    }
  }
  if (GetSelectionDialogs().AskStandardConfirm(13612)) DeleteItems(selection);
}

void CheckInSelectedItems(const FsItemList& selection) { CheckInItems(selection); }
void CheckOutSelectedItems(const FsItemList& selection) { CheckOutItems(selection); }
void PutSelectedItems(const FsItemList& selection) { PutItems(selection); }

void UndoCheckOutSelectedItems(const FsItemList& selection) {
  if (!UndoCheckOutItems(selection).second) GetSelectionDialogs().ShowFriendlyWarning(17126);
}

void OpenSelectedItemsOfferingUnlock(const FsItemList& selection) { OpenItemsOfferingUnlock(selection); }
void OpenSelectedItemsOfferingCheckOut(const FsItemList& selection) { OpenItemsOfferingCheckOut(selection); }
