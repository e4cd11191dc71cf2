#pragma once
// The one place where the application connects the floors: for each seam a lower floor declares
// (an interface with its default behaviour written beside it), WireApplication installs the
// implementation that exists so far:
//
// - the document floor's preferences (DocumentPreferences.h) read and write the application's
//   gPrefs and gRuntimePrefs, whenever these are set ("MaxUndos", the selection-history room,
//   "MakeDocsDirtyOnOpen", the document manager's keys, the export settings);
// - the element and contour code read those same preferences (ElementPreferences.h,
//   ContourPreferences.h);
// - the notices' don't-show-again switches (FriendlyWarning.h) are booleans of those preferences;
// - the base library's file streams identify formats through the reader-writer registry
//   (HostServices.h);
// - compound shapes recompute their result paths with the path-operation commands' geometry
//   (CompoundShapeServices.h, CompoundShapeGeometry.h);
// - the export templates' question whether a document has pop-up menus is answered by its web
//   objects (ExportFormatMatching.h, CDbDatabase::HasPopupMenus);
// - dictionaries from scripts and remote callers that describe a matrix or an image resolution
//   become their holders (ResolveDictObject, ObjectFromXMLData.h);
// - the pixel worker thread is started (PixelWorker.h), so that the splittable pixel walks use
//   their two-thread forms, unless "MultiProcessorOverrideSwitch" or the machine asks for one
//   processor.
// - the canvas overlays (IOverlaySources, CFeedbackRegistry.h) take a page's canvas and its
//   export slice grid from the page (OverlaySources.h); its guides, web objects, selection and
//   9-slice guides keep their defaults for now.
//
// It also builds the compositing tables (BlendModes.h), choosing the procedure of normal blending
// from the preference "TryToUseVecOps" as gPrefs holds it at that moment.
//
// Seams whose owners are not built yet keep their defaults, and are installed here when they are:
// undo services (UndoServices.h), database, document-manager and document-reading services
// (DatabaseServices.h, DocMgrServices.h, DocReadServices.h), the alert presenter
// (AlertPresenter.h), thumbnail notices (ThumbnailNotices.h), pick-record services
// (PickInfoServices.h), 9-slice scaling of path attributes (NineSliceAttrTransform.h), the
// 9-slice tool state (CKpMatrix.h), rectangle path making (ShapeBuilding.h), the export-size
// services of 8-bit images (ExportSizeServices.h), the services of
// element edits by their handles (ElementEditServices.h), script-value services
// and the script engine bridge (KpValueHooks.h, IKpScriptEngineBridge.h), the preference problem
// reporter (CKpPrefs.h), the view's services (CKpGView.h), the regular-expression engine
// (CRegexpSearch.h), the file-item services and selection dialogs (FsItemServices.h,
// SelectionOperations.h), the replace log's services (CProject.h), the panel menu services
// (CPanelMgr.h), the opened-document checks (OpenedDocumentChecks.h), the caret's canvas host
// (CCaretImp.h), the script host's Date maker (CKpDate.h), the confirmation before an HTML export
// replaces a file (FileHelpers.h), the document root and renderer as the pixel feeder asks them
// (PixelFeederServices.h), the rest of the canvas overlays' sources (IOverlaySources,
// CFeedbackRegistry.h), the look manager and selection as the live-effect menu and preview ask
// them (IEffectMenuServices, LiveEffectMenu.h), the site password dialog (IPasswordPrompt,
// StSiteConnection.h), the states, pages and recorded calls of layer, state and page
// navigation (INavigationServices, DocumentNavigation.h), the script document's other
// recorded methods (IRecordedDocumentMethods, RecordedDocumentMethods.h), the widget
// suspension while the clipboard is read (IWidgetSuspension, ClipboardCensus.h), the command
// panel objects (ICommandPanelFactory, CommandPanels.h), the current shortcut set (IShortcutSet,
// ShortcutTexts.h), the redraws, undo marks and view of arrow-key nudges (IPixelNudgeServices,
// PixelSelectionNudge.h), the web objects' behaviours (IBehaviourSources, BehaviourValueLists.h),
// the look libraries and colour wells (ILookServices, LookLibraries.h) and the selection and
// bitmap editing of the layers panel rows (ILayersPanelServices, LayersPanelRows.h).
// Also on their defaults: what the arrange and image-change undoables ask of a page database
// (UndoDatabaseServices.h), the main-thread dispatcher and export driver of document writing
// (DocWriteServices.h), the URL manager's link list and current link object
// (IUrlManagerServices, UrlManagerServices.h), the database factory, page states and window
// building of new documents (DocCreateServices.h), symbol editing (SymbolEditingServices.h), the
// behaviours and recorded script methods of button symbols (ISymbolButtonServices,
// SymbolButtonServices.h), the progress window of long renders
// (IToolStateServices::BeginRenderProgress, ToolStateServices.h) and the site setting, file
// status and dialogs of the check-out before opening (SiteCheckOutServices.h), and the script
// document and import tool that importing a file into a page uses (PageImportServices.h), what
// symbol instances ask of the reader, widget manager, text, tools, web objects, script document
// and the button-state behaviours of button symbols (ISymbolInstanceServices,
// CDbAliasServices.h), and the live-effect options dialog (IEffectOptionsDialog,
// CDbColorFill.h).
//
// The program calls WireApplication at start-up on the main thread, once the preferences are loaded
// (gPrefs) and before any document is made;
// tests that need the real connections call it too, and UnwireApplication when they are done.

void WireApplication();
// Puts back the default of every seam WireApplication installed.
void UnwireApplication();
