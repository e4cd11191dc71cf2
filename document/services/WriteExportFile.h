#pragma once
// Writing one exported image to its file.

#include <cstdint>

class CDb8BitImage;
class CDbDatabase;
class CExportOptions;
class CProgressIndicator;
class IWriter;

namespace qv {
class FileSpec;
}

// Writes the rendered image through the writer into the file: a folder of that name is removed,
// the bytes go through a file output stream tagged with the writer's format id into a new file
// beside the target (with the writer's creator and type), which takes the target's place once
// the write is complete. When the writer or the stream fails, nothing is left behind and an
// existing file keeps its former contents; the error passes on. Returns the writer's answer.
int32_t WriteExportFile(IWriter* writer, CDb8BitImage* image, CDbDatabase* document, const CExportOptions& options,
                        const qv::FileSpec& spec, CProgressIndicator* progress, bool flag);
