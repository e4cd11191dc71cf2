#include "document/services/CFinder.h"

#include "document/elements/CDbElement.h"

CFinder::CFinder(P<IEnumerationWithDoc> enumeration) : enumeration(std::move(enumeration)) {}

CFinder::~CFinder() = default;

bool CFinder::SelectsElement(CDbElement*) { return false; }
