#pragma once
// The check that runs after documents have been read: text stored by an older version, missing
// fonts and effects whose plug-ins are missing are looked for in every document and page, the
// user is asked where needed, and what can be repaired is repaired.

#include <cstdint>

class CDbDatabase;
class IVector;

// Answers of the questions: the confirming button, and the third button of the three-button
// question (cancel the open).
inline constexpr int32_t kAnswerConfirm = 901;
inline constexpr int32_t kAnswerThirdButton = 1005;
// Questions: missing fonts, missing fonts with older text, older text.
inline constexpr int32_t kMissingFontsQuestion = 4028;
inline constexpr int32_t kMissingFontsAndOlderTextQuestion = 4029;
inline constexpr int32_t kOlderTextQuestion = 4032;

// What the check asks of the text engine, the effects, the dialogs and the export settings.
// The application installs one implementation forwarding to those owners. Until it does (and in a
// run without them, such as a test or a batch tool) the defaults answer as a document model
// without text elements and live effects would: no database holds older text, misses a font or
// an effect plug-in; a question is answered with the confirming button; repairs do nothing.
// Main thread only.
class IOpenedDocumentServices {
 public:
  virtual ~IOpenedDocumentServices() = default;

  virtual bool DocumentHasStoredTexts(CDbDatabase* /*database*/) { return false; }
  virtual bool DocumentHasMissingFonts(CDbDatabase* /*database*/) { return false; }
  virtual bool DocumentHasPlaceholderEffects(CDbDatabase* /*database*/) { return false; }

  // Shows the three-button question with the message and answers the button chosen.
  virtual int32_t AskThreeButtonQuestion(int32_t /*messageId*/) { return kAnswerConfirm; }

  virtual void UpdateStoredTexts(CDbDatabase* /*database*/, bool /*repair*/) {}
  // Lets the user replace the missing fonts and updates the text.
  virtual void ResolveMissingFonts(IVector* /*documents*/, bool /*repair*/, bool /*olderText*/) {}
  virtual void ShowMissingEffects(IVector* /*documents*/) {}
  // Replaces export option sets that cannot be used.
  virtual void RepairExportOptions(IVector* /*documents*/) {}
};

// The installed services, or the defaults.
IOpenedDocumentServices& GetOpenedDocumentServices();
// Not owned: the implementation outlives its installation. Null puts the defaults back.
void SetOpenedDocumentServices(IOpenedDocumentServices* services);

// Checks the documents just read (a list of CDbDatabase; null checks nothing). `repair` is passed
// on to the repairs; with `ask` the user is asked before missing fonts are resolved. False when
// the user chose to cancel at the older-text question, else true.
bool CheckOpenedDocuments(IVector* documents, bool repair, bool ask);
