#pragma once
// A reader for the plain form that nearly every UTF-8 document of ours takes, much faster than the
// general parser: the optional byte-order mark and XML declaration (version 1.0, encoding UTF-8 or
// none, standalone), a document type declaration with at most an external identifier, comments,
// elements whose names are ASCII, attributes whose values hold no reference and no tab or line
// break, and character data with the five predefined entities and character references. Line
// breaks in character data are normalised as XML requires (CR LF and a lone CR become LF).
//
// It hands the callback the events the parser wrapper with the UTF-8 flag set hands it for the
// same bytes: StartElementUtf8 with the attributes as name/value pairs, EndElementUtf8, the
// character data through CharacterDataUtf8 while the callback wants it (in chunks of its own; only
// the text between two tags, joined, is the same) and Comment. Exceptions thrown by the callback
// are dropped as the wrapper drops them.
//
// Anything else (processing instructions, CDATA sections, an internal subset, other entities,
// other encodings) and anything that is not well-formed ends the scan with false, after some
// events may have been handed over: the caller then starts again with the parser wrapper, which
// answers for such a document and reports its faults. So whatever the scan accepts, the wrapper
// accepts too, with the same events.

#include <cstddef>

class IXmlParserCallback;

bool ScanPlainXml(const char* bytes, size_t count, IXmlParserCallback& callback);
