#pragma once
// The application's byte sources and sinks presented to the plug-in runtime as IVekStream objects:
// an open file for reading or writing, a read buffer in front of another stream, a caller-owned
// memory block, a locked CKpHandle, a growable CKpHandle and a caller-owned byte string.
//
// Each factory returns the new adapter holding one reference, owned by the caller. Adapter
// operations never throw: a failure inside one comes back as a status (an EVekErr's own code,
// 0x80040014 for anything else). Reference counts are plain integers; an adapter is used by one
// thread at a time.
//
// A file output adapter writes through CKpFileRef's scratch copy: its file gets the new contents
// when the adapter's last reference goes (or at CommitVekFileOutputStream), and keeps its former
// contents when that happens while an exception raised since the adapter's making unwinds.

#include <cstdint>
#include <string>

#include "plugins/runtime/IVekStream.h"

class CKpHandle;

namespace qv {
class FileSpec;
}

// The file (aliases resolved) opened for reading. The file layer's EVekErr passes on.
IVekStream* NewVekFileInputStream(const qv::FileSpec& spec);
// The file (aliases resolved) opened for writing; it must exist.
IVekStream* NewVekFileOutputStream(const qv::FileSpec& spec);
// A read buffer of max(bufferSize, 256) bytes in front of the inner stream, which it holds one
// reference of. EBadParam for no inner stream, EOutOfMem when the buffer cannot be had.
IVekStream* NewVekBufferedStream(IVekStream* inner, uint32_t bufferSize);
// The buffered stream over a file input stream; it holds the file stream's only reference.
IVekStream* NewVekBufferedFileInputStream(const qv::FileSpec& spec, uint32_t bufferSize);
// The caller's block, which must outlive the stream; position 0.
IVekStream* NewVekMemoryStream(const void* data, uint32_t length);
// The handle's whole block, locked for the life of the stream (while it stays locked the handle
// cannot move it). EBadParam for a null handle or one without a block.
IVekStream* NewVekHandleInputStream(CKpHandle* handle);
// Reads and writes the handle's block; the caller calls Open before anything else. A negative
// length means the block's size; a length beyond the block's size is refused with EBadParam.
// With growable set, a write past the block's end grows it by at least growthIncrement bytes.
IVekStream* NewVekHandleOutputStream(CKpHandle* handle, int32_t length, uint8_t flag, bool growable,
                                     uint32_t growthIncrement);
// The caller's byte string, which must outlive the stream; position 0.
IVekStream* NewVekStringStream(std::string* bytes);

// Puts the written contents of a file output adapter in place now, reporting a failure as the file
// layer's EVekErr; later writes fail. EBadParam for a stream that is no file output adapter.
void CommitVekFileOutputStream(IVekStream* stream);
