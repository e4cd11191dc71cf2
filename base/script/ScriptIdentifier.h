#pragma once
// Whether a text can be written as a bare property name in script source and used as a property
// of a script object: an ASCII letter or "_" first, then ASCII letters, digits or "_".

class CKpString;

// False for null and for the empty string.
bool IsScriptIdentifier(const CKpString* name);
