#pragma once
// CFeedbackRegistry: the overlays of the canvas that depend on the document alone (its ruler
// guides, the cells of the export slice grid, slice outlines and texts, the feedback of hotspots
// and slices, the 9-slice guides of a symbol being edited), kept per document database in seven
// display lists that are built on first request and kept until something discards them.
//
// A database registers itself when it is made and leaves when it goes; it is identified by its
// address and not retained. The list builders come with the guides, the slice grid and the web
// objects they draw. Main thread only.
//
// The lists:
//   0 feedback of the document's web objects            kept until discarded
//   1 cell lines of the export slice grid (notifies)    kept until discarded
//   2 overlay texts of HTML slices                      kept until discarded
//   3 no builder; stays empty (notifies)
//   4 outlines of selected slices, or of all slices     rebuilt at every request
//   5 ruler guides (notifies)                           kept until discarded
//   6 9-slice guide lines (notifies)                    kept until discarded

#include <array>
#include <cstdint>
#include <unordered_map>

#include "document/services/CFeedbackContext.h"

class CDbDatabase;
class IMultiObservable;

inline constexpr int32_t kFeedbackListCount = 7;
inline constexpr int32_t kNineSliceFeedbackList = 6;

struct FeedbackSet {
  struct Slot {
    CFeedbackContext list{1};
    bool built = false;
  };
  std::array<Slot, kFeedbackListCount> slots;
};

class CFeedbackRegistry {
 public:
  CFeedbackRegistry();
  CFeedbackRegistry(const CFeedbackRegistry&) = delete;
  CFeedbackRegistry& operator=(const CFeedbackRegistry&) = delete;

  // Registers the database with a fresh set (a registered one gets its set reset to fresh).
  // EBadParam for null.
  void Add(const CDbDatabase* database);
  // Removes and destroys the database's set; nothing when it is not registered. EBadParam for
  // null.
  void Remove(const CDbDatabase* database);
  // The database's set. EBadParam for null or an unregistered database.
  FeedbackSet& Lookup(const CDbDatabase* database);
  bool IsRegistered(const CDbDatabase* database) const;
  // Lists 1, 3, 5 and 6 of the database's set tell the renderer's observers of their areas.
  void SetRenderer(IMultiObservable* renderer, const CDbDatabase* database);
  // Erases list 6 of the database's set and clears its built flag.
  void EraseNineSliceFeedback(const CDbDatabase* database);

 private:
  std::unordered_map<const CDbDatabase*, FeedbackSet> mSets;
};

// The process-wide registry, made on first use and kept to the end of the process.
CFeedbackRegistry& GetFeedbackRegistry();
// Erases all seven lists of the database's set and clears their built flags; the lists that
// notify invalidate the areas they covered. EBadParam for an unregistered database.
void EraseAllFeedback(CFeedbackRegistry& registry, const CDbDatabase* database);
