#pragma once
// The host services the application installs at start-up for the lower layers. So far the
// format-identification entry: the base library's file input streams ask it for the file format
// of a file they open, and never reach the reader-writer registry themselves.

#include <cstdint>

namespace qv {
class FileSpec;
}

// The format identifier of a file, from its FileSpec record and a Mac file-type hint (0: read the
// type from the file system; 0xFFFFFFFF: no type). 0 when no format is known.
using IdentifyFileFormatProc = int32_t (*)(const qv::FileSpec& spec, uint32_t macTypeHint);

// What the installed entry answers. Until the application installs one (and in headless use)
// nothing is identified: 0.
int32_t IdentifyFileFormatHook(const qv::FileSpec& spec, uint32_t macTypeHint);
// Installs the entry (null removes it); the application does so at start-up with its registry's
// identification.
void InstallIdentifyFileFormatHook(IdentifyFileFormatProc identify);
