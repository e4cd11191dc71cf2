#pragma once
// Which of the user's defined sites holds a document's file in its local folder.

#include "base/CKpFile.h"
#include "base/files/SiteShare.h"

// The first defined site (in the site list's order) whose local folder contains the file,
// retained; null for no file, for a full path or name that is not plain ASCII (no controls,
// '$', '@', backslash, backquote or characters above 126), or when no site contains it.
P<SiteShareSite> FindSiteForFile(const CKpFile* file);
