#pragma once
// Export-option sets of a page that name a format this installation cannot write (a custom format
// whose writer is not registered, or an unknown format number) are replaced by the first built-in
// preset, in the page's four sets and in its slices' own options.

class CDbDatabase;

// Replaces every such set of the page with the first built-in preset (reaching the pages that
// show a master page when the page is the master page), then the slices' options; when anything
// was replaced, the open document that shows the page is marked modified. Nothing for null.
void ReplaceMissingExportFormats(CDbDatabase* database);
