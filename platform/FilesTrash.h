#pragma once
// Moving items to the Trash. The Trash is the user's desktop trash folder ($XDG_DATA_HOME/Trash,
// by default ~/.local/share/Trash): the item goes into its "files" folder, a record of where it
// came from and when into its "info" folder, so the desktop can put it back.

#include "platform/Files.h"

// Moves the item (a folder with everything in it) into the Trash under its own name, or its name
// followed by a space and a number when that is taken. target (may be null) receives the item's
// new reference. fLckdErr for a locked item, permErr for a volume's root, diffVolErr when the
// Trash lies on another volume than the item (nothing is copied across volumes).
EMBERPLATFORM_API OSStatus FSMoveObjectToTrashSync(const FSRef* source, FSRef* target, OptionBits options);
