#pragma once
// Remote-protocol value records (CXMLData) turned into base-library objects: scalars become
// strings (booleans the shared "true" and "false", numbers their text), "dict" a dictionary,
// "array" a vector, "obj" the live script object it names. Main thread: remote requests are
// handed to it before they are converted.

#include "base/CKpObject.h"

class CKpDict;
class CXMLData;

// The object for a record, by its element name: "void" and "null" give null; "bool", "int",
// "double", "string", "dict", "array" and "obj" their typed readers (base/xml/XmlDataValues.h);
// any other name the "value" attribute as a string. With `resolve`, the result passes through
// ResolveDictObject. Records from peers are checked: a missing attribute throws
// EAttributeDoesntExist, nesting deeper than the collection limit EVekErr(kEBadNesting).
P<CKpObject> ObjectFromXMLData(const CXMLData& record, bool resolve);

// Turns a dictionary carrying a class description into a native object: the first result of
// the registered converters, in order of registration; the object itself when it is no
// dictionary or no converter takes it.
P<CKpObject> ResolveDictObject(const P<CKpObject>& object);

// A dictionary converter: the native object the dictionary describes, or null.
using DictObjectConverter = P<CKpObject> (*)(CKpDict* dict);
// Adds a converter (the script host registers one per script class that has one; main thread,
// at start-up). A converter already registered is not added again.
void RegisterDictObjectConverter(DictObjectConverter converter);
void UnregisterDictObjectConverter(DictObjectConverter converter);
