#pragma once
// Handing a file to the mail client as the attachment of a new message.
//
// There is no mail client to hand it to here: the stand-in writes the message the client would
// be given - a MIME message with the file attached in base64 - into an outbox folder, one new
// file per message ("message-N.eml", never replacing one that is there), written to a temporary
// name beside it and renamed into place. A mail program or a test picks the messages up from
// there. The outbox is made with the owner's rights only when it is missing; a link or another
// user's folder in its place is refused.

#include <string>

#include "platform/MacTypes.h"

// Sends the file at the path: noErr once the message is in the outbox; fnfErr when the file
// cannot be read, paramErr for a null or empty path or one naming no file, and the error of the
// file system when the outbox or the message cannot be written (nothing is left behind then).
EMBERPLATFORM_API OSErr SendFileByEmail(const char* path);
// The outbox: the folder set last, else "Emberlane/Outbox" in the user's configuration folder
// ($XDG_CONFIG_HOME, else ~/.config); empty when there is none.
EMBERPLATFORM_API std::string GetMailOutboxFolder();
// Null or empty puts the default back.
EMBERPLATFORM_API void SetMailOutboxFolder(const char* folder);
