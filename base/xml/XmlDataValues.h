#pragma once
// The value elements of the remote-scripting protocol read back as values. Each reader first
// checks the element name and throws EBadParamType when it is not its kind; a missing "value"
// (or, in a dictionary, "key") attribute throws EAttributeDoesntExist. Records come from peers:
// nesting deeper than the collection limit throws EVekErr(kEBadNesting).
//
//   bool    value "true" or "false"         array  one value element per item
//   int     value: decimal integer          dict   one value element per entry, with "key"
//   double  value: floating-point number    obj    value: object id; class: script class name
//   string  value: the text

#include <cstdint>

#include "base/CKpObject.h"

class CKpDict;
class CKpString;
class CXMLData;
class IVector;

// "true" or "false" exactly; any other value throws EBadParam.
bool XmlDataToBool(const CXMLData& record);
// Read as a text stream reads an integer: leading white space skipped, reading stops at the
// first character that does not belong to the number; 0 when the text does not begin with one.
// Values beyond 32 bits read as the nearest limit.
int32_t XmlDataToInt(const CXMLData& record);
// Read the same way as a decimal floating-point number; a result of exactly zero is read again
// as an integer.
double XmlDataToDouble(const CXMLData& record);
P<CKpString> XmlDataToString(const CXMLData& record);
// Each child converted by ObjectFromXMLData with dictionaries resolved, in order.
P<IVector> XmlDataToArray(const CXMLData& record);
// Each child converted likewise and stored under its "key"; a later key replaces an earlier one.
P<CKpDict> XmlDataToDict(const CXMLData& record);
// The live script object named by the first word of "value" ("0" when there is none), with a
// reference for the caller; null when the id names no live object. EInvalidObjectID when there
// is no live-object registry (no script host).
P<CKpObject> XmlDataToObject(const CXMLData& record);

// Adds one reference to the live script object of every "obj" element of the tree (the node and
// all its descendants), so that the objects a reply names stay alive for the peer, which releases
// them later. The references are not released here. Ids that name no live object are passed
// over; without a live-object registry nothing is pinned.
void PinXmlObjectReferences(const CXMLData& tree);
