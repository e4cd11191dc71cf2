#pragma once
// Editing the label of a button symbol, whose states each carry a copy of it: reading a text
// element's whole text, deciding whether to warn that the states' labels differ, and putting one
// label into every state.

#include <cstdint>

#include "base/CKpObject.h"
#include "base/CKpString.h"

class CDbDatabase;
class CDbElement;

// What the button services need of a text element; the text element implements it.
class ITextElement : public virtual CKpObject {
 public:
  virtual int32_t GetCharacterCount() = 0;
  virtual P<CKpString> GetCharacterString(int32_t start, int32_t count) = 0;
};

// The message asked before an edit of one state's label when the labels differ.
inline constexpr int32_t kButtonLabelsDifferMessageId = 12590;

// All characters of a text element; null for anything else.
P<CKpString> GetElementText(CKpObject* element);

// True when the warning was shown and confirmed. No warning is needed (false) unless the database
// edits a button symbol, the element is one of at least two per-state labels, their texts differ,
// and the element does not lie on a layer shared by all states (kLayerShared).
bool ConfirmButtonTextEdit(CDbDatabase* database, CDbElement* textElement);

// Records the replacement of every state's label by the element's text on the current page of
// the document holding `anyElement`; nothing for a null text element.
void ApplyButtonTextToAllStates(CDbElement* textElement, CDbElement* anyElement);
