#include "platform/ApplicationResources.h"

#include "platform/FactoryPreferences_p.h"

#include <cstddef>
#include <iterator>
#include <string>

namespace {

struct StringResource {
  int16_t id;
  const char* text;  // system text encoding (plain ASCII here)
};

// The application's 'STR ' texts, by id.
constexpr StringResource kStrings[] = {
    // Context texts of error reports.
    {22019, "Could not complete your request."},
    {22057, "The document could not be drawn."},

    // Error messages, chosen by the error-message table.
    {23000, "There is not enough memory to complete the operation."},
    {23001, "A value passed to the operation is missing or not valid."},
    {23002, "The file or folder could not be found."},
    {23003, "An internal error occurred."},
    {23004, "The disk is full."},
    {23005, "The file is in use or locked by another application."},
    {23006, "An error occurred while reading or writing the disk."},
    {23007, "An error occurred."},
    {23009, "There are no objects that can be sliced."},
    {23010, "The file is in an unknown format."},
    {23011, "Memory is running low. Save your work and close some documents."},
    {23013, "The last object of a symbol cannot be deleted."},
    {23014, "A symbol cannot contain itself or an instance of itself."},
    {23015, "The file is damaged or its contents are not valid."},
    {23016, "The file is locked or cannot be written."},
    {23017, "A file with that name already exists."},
    {23018, "The application is already running."},
    {23019, "The file is compressed in a form that cannot be read."},
    {23020, "No files were selected."},
    {23022, "A value of the wrong type was passed."},
    {23023, "The selection is not suitable for this operation."},
    {23024, "The script needs a version of the scripting interface that is not available."},
    {23025, "There is no open document."},
    {23026, "Objects cannot be pasted into themselves."},
    {23027, "The request could not be carried out."},
    {23032, "The operation is not available here."},
    {23033, "A file the operation needs could not be opened."},
    {23034, "The operation could not be carried out on this object."},
    {23035, "The operation was stopped because of a problem with its data."},
    {23045, "A file of the batch could not be opened."},
    {23049, "Nothing is selected."},
    {23050, "The object is not part of the document."},

    // Notices (shown once each until the user turns them off).
    {10253, "Choose the folder that the exported files go to."},
    {10280, "The selection is copied as vector paths."},
    {10536, "This command cannot be used with the current selection."},
    {11382, "The symbol could not be changed."},
    {12502, "The palette was changed to suit the export settings."},
    {12511, "Some web features of this document cannot be exported with these settings."},
    {13145, "Spacers keep table cells at their sizes in the exported HTML."},
    {17126, "No matching files were found."},
    {20001, "This command cannot be used with the current selection."},
    {20005, "Select a path to join."},
    {20006, "Select at least two paths or shapes to combine."},
    {20007, "Select a path or shape first."},
    {20013, "Select a symbol instance to break its link."},
    {20014, "Make a pixel selection first."},
    {20015, "This command cannot be used with the current selection."},
    {20016, "This command cannot be used with the current selection."},
    {20019, "This command cannot be used with the current selection."},
    {20020, "This operation cannot be carried out on the current document."},
    {20021, "This command cannot be used with the current selection."},
    {20022, "This command cannot be used with the current selection."},
    {20023, "This command cannot be used with the current selection."},
    {20024, "This operation cannot be carried out now."},
    {20029, "This operation cannot be carried out now."},
    {20033, "This command needs a pixel selection."},
    {20041, "This command cannot be used with the current selection."},
    {20042, "This command cannot be used with the current selection."},
    {20047, "This operation cannot be carried out now."},
    {25041, "The page cannot be changed here."},
    {25042, "The page cannot be moved here."},
    {25114, "This operation cannot be carried out now."},

    // The identifier every master-page layer carries, by which the document model recognises
    // such layers. Fixed for good: layers made by any version of the program carry this text.
    {25031, "6d1c0a52-3f8e-4b7a-9e25-c4f0b8d93a61"},

    // Folder and file names of the preferences: the application's folder in the user's
    // preferences folder, and the file name (14005, 14011 and 1101 joined by spaces).
    {1101, "Preferences"},
    {1200, "Emberlane"},
    {14005, "Emberlane"},
    {14011, "1.0"},
    {17142, "The preferences could not be saved because the preferences file is locked."},

    // The file name of a page sent by mail when the document's own name cannot be used.
    {14477, "Untitled"},

    // Kind names of looks.
    {10188, "Multiple Effects"},
    // The colour fill effect: its category (colour adjustments) and its name.
    {12532, "Adjust Color"},
    {10311, "Color Fill"},

    // Descriptions of selected elements in the info display; a group reads "Group: 3 objects".
    {10109, "No Selection"},
    {10111, "Bitmap"},
    {10112, "object"},
    {10113, "objects"},
    {10513, "%ld Slices"},
    {10514, "%ld Hotspots"},
    {12243, "%ld Web Objects"},
    {13196, "Bitmap Mask"},
    {13197, "Vector Mask"},
    {10114, "Path"},
    {10115, "Group"},
    {10120, "Text"},
    {10121, "Composite Path"},
    {10182, "Text on a Path"},
    {10219, "Hotspot"},
    {10220, "Slice"},
    {10222, "Graphic Symbol"},
    {10527, "Compound Shape"},
    {11363, "Button Symbol"},
    {11364, "Animation Symbol"},

    // Type names of elements.
    {13041, "Group"},
    {13042, "Bitmap"},
    {13043, "Smart Shape"},
    {13045, "Symbol"},
    {13044, "Rectangle"},
    {13046, "Path"},
    {10515, "Rectangle"},

    // The command history: the name of a step that has none, and the question asked before a
    // step changes the structure of a smart shape.
    {11283, "Untitled Step"},
    {12256, "Snap to Pixels"},
    {13616, "This change alters the structure of a Smart Shape. Let it update itself?"},

    // Default names of pages and states; the fixed names of a button's four states.
    {12102, "Page"},
    {11198, "copy"},
    {12005, "State "},
    {25060, "Up"},
    {25061, "Over"},
    {25062, "Down"},
    {25063, "Over While Down"},

    // File items: the word a duplicate's name gets, and the units of sizes.
    {16067, " copy"},
    {12641, "MB"},
    {12642, "K"},
    // The memory a rasterised import takes (one number each).
    {13515, "Memory needed: "},
    {13516, "Memory: "},
    {13545, "%.1f MB"},
    {13546, "%.0f K"},

    // Shortcut texts: modifier names and their separator, the separator and brackets of lists.
    {13155, "+"},
    {13156, "Ctrl"},
    {13157, "Cmd"},
    {13158, "Opt"},
    {13159, "Shift"},
    {14403, " "},
    {14418, ","},
    {14434, "("},
    {14435, ")"},
    // The fixed choice lists: link targets, with "None" first in the five-entry list.
    {10508, "None"},
    {10509, "_blank"},
    {10510, "_parent"},
    {10511, "_self"},
    {10512, "_top"},

    // The name of the command panels folder.
    {1021, "Command Panels"},

    // The effects list's pop-up menu and the steps of the states panel and button editor.
    {12518, "None"},
    {13579, "Options"},
    {13583, "All On"},
    {13584, "All Off"},
    {13585, "More..."},
    {12568, "Switch Button State"},
    {13121, "Replace State with Previous"},
};

// A resource string holds at most 255 bytes after its length byte.
constexpr bool AllTextsFit() {
  for (const StringResource& s : kStrings)
    if (std::char_traits<char>::length(s.text) > 255) return false;
  return true;
}
static_assert(AllTextsFit(), "a 'STR ' resource holds at most 255 bytes");

constexpr bool IdsAreUnique() {
  for (size_t i = 0; i < std::size(kStrings); ++i)
    for (size_t j = i + 1; j < std::size(kStrings); ++j)
      if (kStrings[i].id == kStrings[j].id) return false;
  return true;
}
static_assert(IdsAreUnique(), "one text per resource id");

}  // namespace

const void* FindApplicationResource(uint32_t type, int32_t id, uint32_t* size) {
  for (const BinaryResource& r : kFactoryPreferences) {
    if (r.type == type && r.id == id) {
      if (size) *size = r.size;
      return r.bytes;
    }
  }
  if (size) *size = 0;
  return nullptr;
}

const char* FindApplicationString(int32_t id) {
  for (const StringResource& s : kStrings)
    if (s.id == id) return s.text;
  return nullptr;
}
