#pragma once
// The questions of the check-out before opening a file of a site (CDocMgr::CheckOutBeforeOpen).

class CKpString;
class ISiteFileItem;

// Dialog 976 with the check-out question: true to check out; false to open without checking out,
// with `cancelled` set when the user cancelled the open.
bool AskCheckOut(CKpString* fileName, bool* cancelled);
// The same with the question about a file that somebody else has checked out.
bool AskCheckOutLockedByOther(ISiteFileItem* item, CKpString* fileName, bool* cancelled);
// Dialog 975 with the message (its buttons: open without checking out, cancel); true when the
// first button closed it.
bool RunTwoButtonDialog(CKpString* message);
