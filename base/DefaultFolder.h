#pragma once
// Reading a file whose contents name other files relative to it: the file's folder becomes the
// default folder of the platform's file calls for as long as the reading lasts.

namespace qv {
class FileSpec;
}
struct DefaultFolderRecord;

// Makes the folder the FileSpec record names, or, when it names no existing folder, the folder that
// holds it, the default folder; the one before is stored in the record, which the caller later
// hands to PopDefaultFolder (platform/MacDefaultFolder.h). Failures are not reported: the default
// folder may then stay as it was, and the record as it was given.
void SetDefaultFolderFromSpec(DefaultFolderRecord& save, const qv::FileSpec& spec);
