#pragma once
// Applying a style of the application's style list to the selection of a page, for the styles
// panel and the inspector's style panel. The style goes through the script document's recorded
// "applyStyle", so the step lands in the history, and in the step's script text, like any other
// command. Styles are named by their name and their position among the styles of that name:
// several styles may share a name, and an index into the list would not survive a change of it.

#include <cstdint>

class CDbDatabase;

// Nothing while the database edits the pixels of a bitmap. EBadParam when the list holds no
// style at the index; EInternalError when the style is not among the styles of its own name;
// ENoActiveDocument without a database.
void ApplyStyleAtIndex(CDbDatabase* database, int32_t index);
