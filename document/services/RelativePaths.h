#pragma once
// Text operations on '/'-separated paths and "file://" URLs: links written relative to an HTML
// file, and references in pages and templates resolved against their folder's URL. Results are
// new strings; letter case is compared in ASCII only.

#include "base/CKpObject.h"
#include "libs/widetext/WideChar.h"

class CKpFile;

// Longer than 7 units, the first 7 of which read "file://" in either case.
bool StartsWithFileScheme(WideStringView text);

// The text before the last separator, a separator at the very end not counting; empty when
// there is none ('a/b/c' gives 'a/b', 'a/b/' gives 'a', '/a' and 'abc' give '').
WideString ParentPath(WideStringView path, WideChar separator);

// The base with the relative path's components applied left to right: ".." steps to the parent,
// "." stays, others are appended after one '/'. Dots written as "%2e" count as dots. A ".." that
// would climb above the base's root (the "file:///" of a file URL, the "/" of an absolute path,
// the first component of a relative one) raises EBadParam: a reference never resolves outside.
WideString ResolveRelativePath(WideStringView relative, WideStringView base);

// The file a reference names: a file URL as it stands, anything else resolved against the base
// folder's URL, then decoded by CKpFile::FromURL. EBadParam for a reference climbing above the
// root; CKpFile::FromURL's errors for a text that is no file URL.
P<CKpFile> FileFromHref(WideStringView reference, WideStringView baseFolderUrl);

// The target relative to the base folder, with a "../" for each folder climbed. Only whole
// components match: base '/a/b' is no prefix of '/a/bc/x'. Letter case is ignored, and an empty
// base gives the target without a leading '/'.
WideString MakeRelativePath(WideStringView target, WideStringView base);
