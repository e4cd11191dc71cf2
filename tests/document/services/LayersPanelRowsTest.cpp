#include "document/services/LayersPanelRows.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/CKpGView.h"
#include "base/CVector.h"
#include "base/EVekErr.h"
#include "base/IntRect.h"
#include "document/database/CDbDatabase.h"
#include "document/elements/CDbGroup.h"
#include "document/elements/CDbLayer.h"
#include "document/elements/ElementServices.h"
#include "document/images/CDbImage.h"
#include "document/images/CDbMask.h"
#include "document/root/CDbRootElem.h"
#include "document/root/CPickInfo.h"
#include "document/services/DocumentNavigation.h"
#include "document/services/LookLibraries.h"
#include "document/services/RecordedDocumentMethods.h"

namespace {

using Log = std::vector<std::string>;

std::string B(bool on) { return on ? "1" : "0"; }

class Navigation : public INavigationServices {
 public:
  void BeginStepGroup(CDbDatabase*) override { log->push_back("begin"); }
  void CommitStepGroup(CDbDatabase*, int32_t id) override { log->push_back("commit " + std::to_string(id)); }
  void AbandonStepGroup(CDbDatabase*) override { log->push_back("abandon"); }
  void ExitPaintMode(CDbDatabase*) override { log->push_back("exit paint mode"); }
  Log* log = nullptr;
};

class Methods : public IRecordedDocumentMethods {
 public:
  void SetAllLayersDisclosure(CDbDatabase*, bool on) override { log->push_back("all disclosure " + B(on)); }
  void SetLayerDisclosure(CDbDatabase*, int32_t layer, bool on) override {
    log->push_back("disclosure " + std::to_string(layer) + " " + B(on));
  }
  void SetLayerVisible(CDbDatabase*, int32_t layer, int32_t state, bool on, bool all) override {
    log->push_back("layer visible " + std::to_string(layer) + " " + std::to_string(state) + " " + B(on) + " " + B(all));
  }
  void SetLayerLocked(CDbDatabase*, int32_t layer, int32_t state, bool on, bool all) override {
    log->push_back("layer locked " + std::to_string(layer) + " " + std::to_string(state) + " " + B(on) + " " + B(all));
  }
  void SetCurrentLayerNum(CDbDatabase*, int32_t n) override { log->push_back("current layer " + std::to_string(n)); }
  void SelectAllOnLayer(CDbDatabase*, int32_t layer, bool remember, bool toggle) override {
    log->push_back("select all " + std::to_string(layer) + " " + B(remember) + " " + B(toggle));
  }
  void MoveSelectionToLayer(CDbDatabase*, int32_t layer, bool copy) override {
    log->push_back("move to " + std::to_string(layer) + " " + B(copy));
  }
  void SetElementVisible(CDbDatabase*, int32_t frame, int32_t layer, int32_t object, bool on) override {
    log->push_back("element visible " + std::to_string(frame) + " " + std::to_string(layer) + " " +
                   std::to_string(object) + " " + B(on));
  }
  void SetElementLocked(CDbDatabase*, int32_t, int32_t, int32_t, bool on, bool all, bool layers) override {
    log->push_back("element locked " + B(on) + " " + B(all) + " " + B(layers));
  }
  void LinkElementMask(CDbDatabase*, bool link) override { log->push_back("link mask " + B(link)); }
  void EnableElementMask(CDbDatabase*, bool enable) override { log->push_back("enable mask " + B(enable)); }
  Log* log = nullptr;
};

class Services : public ILayersPanelServices {
 public:
  P<CDbElement> GetSingleSelection(CDbDatabase*) override { return selected; }
  bool IsSelectionEmpty(CDbDatabase*) override { return selectionEmpty; }
  void SelectOnly(CDbDatabase*, CDbElement* element) override { log->push_back("select only " + Name(element)); }
  void ToggleSelection(CDbDatabase*, CDbElement* element) override { log->push_back("toggle " + Name(element)); }
  void SelectRangeTo(CDbDatabase*, CDbElement* element) override { log->push_back("range to " + Name(element)); }
  void MarkRangeAnchor(CDbElement* element) override { log->push_back("anchor " + Name(element)); }
  void MarkRendererDirty(CDbDatabase*) override { log->push_back("dirty"); }
  void EnterPaintMode(CDbDatabase*, CDbImage* image, CDbMask* selection, int32_t id) override {
    log->push_back("paint " + Name(image) + (selection ? " with selection " : " ") + std::to_string(id));
  }
  P<CDbMask> RenderAsMask(CDbElement* element, int32_t, bool alpha) override {
    log->push_back("render " + Name(element) + (alpha ? " alpha" : " luminance"));
    return NewDbMask(IntRect{0, 0, 2, 2}, 255);
  }
  void SetPixelSelectionFromMask(CDbDatabase*, CDbMask*, int32_t mode, int32_t id) override {
    log->push_back("pixel selection mode " + std::to_string(mode) + " " + std::to_string(id));
  }
  void AddElementMask(CDbDatabase*, CDbElement* element, CDbMask*, int32_t id) override {
    log->push_back("edit mask of " + Name(element) + " " + std::to_string(id));
  }
  void RefreshCurrentView() override { log->push_back("refresh"); }

  std::string Name(CDbElement* element) {
    P<CKpString> name = element ? element->GetName() : nullptr;
    return name ? name->ToNarrowStdString() : "?";
  }

  P<CDbElement> selected;
  bool selectionEmpty = true;
  Log* log = nullptr;
};

// A tool of a kind, logging what it is told.
class RowTool : public IRowActionTool {
 public:
  RowTool(RowToolKind kind, Log* log) : kind(kind), log(log) {}
  RowToolKind GetRowToolKind() override { return kind; }
  void FinishInteraction() override { log->push_back("finish tool"); }
  void ForgetRememberedElement() override { log->push_back("forget"); }
  RowToolKind kind;
  Log* log;
};

// The tool manager's active tool.
class Tools : public IGViewServices {
 public:
  P<CKpObject> GetActiveTool() override { return tool; }
  P<CKpObject> tool;
};

// The image being edited, as the bitmap edit pick names it.
class Editing : public IElementServices {
 public:
  P<CPickInfo> GetBitmapEditPick(CDbDatabase*) override {
    return edited ? CPickInfo::Create(edited.get(), nullptr, -1, nullptr) : nullptr;
  }
  P<CDbImage> edited;
};

class Looks : public ILookServices {
 public:
  void SetTargetColor(const TargetColor& target, bool) override { log->push_back("well " + std::to_string(target.well)); }
  Log* log = nullptr;
};

template <typename T>
P<T> Named(P<T> element, const char* name) {
  element->SetName(MakeStringFromCString(name).get());
  return element;
}

class LayersPanel : public ::testing::Test {
 protected:
  void SetUp() override {
    photo = Named(NewImageBuffer(IntRect{0, 0, 4, 4}, 0xFFFFFFFF), "photo");
    shape = Named(NewDbGroup(), "shape");
    pinned = Named(NewDbGroup(), "pinned");
    pinned->SetLocked(true);
    P<IVector> children = NewVector();
    for (CDbElement* e : {static_cast<CDbElement*>(photo.get()), static_cast<CDbElement*>(shape.get()),
                          static_cast<CDbElement*>(pinned.get())})
      children->Append(e);
    layer = NewDbLayer(MakeStringFromCString("Layer").get(), kNormalLayer, kLayerNotShared);
    layer->AppendState(NewDbCel(children.get()).get());
    layer->SetDisclosure(false);
    web = NewDbLayer(MakeStringFromCString("Web").get(), kWebLayer, kLayerNotShared);
    web->AppendState(NewDbCel(nullptr).get());
    P<CDbRootElem> root = CDbRootElem::Create();
    root->InsertLayer(layer.get(), 0);
    root->InsertLayer(web.get(), 1);
    database = NewDbDatabase(root.get());
    methods.log = services.log = looks.log = navigation.log = &log;
    SetNavigationServices(&navigation);
    SetRecordedDocumentMethods(&methods);
    SetLayersPanelServices(&services);
    SetLookServices(&looks);
    SetElementServices(&editing);
    tools.tool = MakeObject<RowTool>(RowToolKind::kOther, &log);
    SetGViewServices(&tools);
  }
  void TearDown() override {
    SetGViewServices(nullptr);
    SetElementServices(nullptr);
    SetLookServices(nullptr);
    SetLayersPanelServices(nullptr);
    SetRecordedDocumentMethods(nullptr);
    SetNavigationServices(nullptr);
    database->Close();
  }
  int32_t ClickLayer(CDbLayer* row, int32_t index, RowModifiers keys, int32_t part) {
    return HandleLayerRowClick(database.get(), row, index, -1, keys, part);
  }
  int32_t ClickElement(int32_t elementIndex, RowModifiers keys, int32_t part) {
    return HandleLayerRowClick(database.get(), shape.get(), 0, elementIndex, keys, part);
  }

  P<CDbImage> photo;
  P<CDbGroup> shape, pinned;
  P<CDbLayer> layer, web;
  P<CDbDatabase> database;
  Navigation navigation;
  Methods methods;
  Services services;
  Editing editing;
  Tools tools;
  Looks looks;
  Log log;
};

const RowModifiers kPlain{};
const RowModifiers kOption{true, false, false};
const RowModifiers kShift{false, true, false};
const RowModifiers kCommand{false, false, true};

}  // namespace

TEST_F(LayersPanel, LayerRowPartsRunTheirCommands) {
  const struct {
    bool webRow;
    RowModifiers keys;
    int32_t part;
    int32_t answer;
    Log log;
  } cases[] = {
      {false, kPlain, kRowIndent, kRowNothing, {"disclosure 0 1"}},
      {false, kOption, kRowIndent, kRowNothing, {"all disclosure 1"}},
      {false, kPlain, kRowVisibility, kRowTrackVisibility, {}},
      {false, kOption, kRowVisibility, kRowNothing, {"layer visible 0 0 0 1"}},
      {false, kPlain, kRowLock, kRowTrackLayerLock, {}},
      {false, kOption, kRowLock, kRowNothing, {"layer locked 0 0 1 1"}},
      {false, kPlain, kRowLayerEnd, kRowHandled, {}},
      {true, kPlain, kRowLayerEnd, kRowNothing, {}},
      {false, kOption, kRowLayerEndMoveHere, kRowNothing, {"move to 0 1"}},
      {true, kPlain, kRowLayerEndMoveHere, kRowNothing, {}},
      {false, kPlain, kRowThumbnail, kRowNothing, {}},
  };
  for (const auto& c : cases) {
    log.clear();
    CDbLayer* row = c.webRow ? web.get() : layer.get();
    EXPECT_EQ(ClickLayer(row, c.webRow ? 1 : 0, c.keys, c.part), c.answer) << c.part;
    EXPECT_EQ(log, c.log) << c.part;
  }
  EXPECT_EQ(HandleLayerRowClick(nullptr, layer.get(), 0, -1, kPlain, kRowIndent), kRowNothing);
  EXPECT_EQ(HandleLayerRowClick(database.get(), layer.get(), -1, -1, kPlain, kRowIndent), kRowNothing);
}

TEST_F(LayersPanel, TheLockColumnOfAnAlwaysLockedLayerDoesNothing) {
  layer->SetShareMode(kShareMasterPage);  // master-page content is never unlocked
  EXPECT_EQ(ClickLayer(layer.get(), 0, kOption, kRowLock), kRowNothing);
  EXPECT_EQ(ClickLayer(layer.get(), 0, kPlain, kRowLock), kRowNothing);
  EXPECT_TRUE(log.empty());
}

TEST_F(LayersPanel, ALayerNameSelectsItsContentAndShiftExtendsToIt) {
  EXPECT_EQ(ClickLayer(layer.get(), 0, kPlain, kRowName), kRowHandled);
  EXPECT_EQ(log, (Log{"begin", "current layer 0", "select all 0 0 0", "commit 12569"}));
  EXPECT_EQ(database->GetCurrentLayer(), layer);

  // Shift-click after it: the selection exists, so the range runs up to the layer's cel.
  log.clear();
  services.selectionEmpty = false;
  EXPECT_EQ(ClickLayer(layer.get(), 0, kShift, kRowName), kRowHandled);
  EXPECT_EQ(log, (Log{"begin", "commit 12569", "range to ?", "dirty"}));

  // Shift-click with nothing selected marks the layer's elements as range anchors first.
  log.clear();
  services.selectionEmpty = true;
  ClickLayer(layer.get(), 0, kShift, kRowName);
  EXPECT_EQ(log, (Log{"begin", "current layer 0", "commit 12569", "anchor photo", "anchor shape", "anchor pinned",
                      "range to ?", "dirty"}));

  // Command with a selection adds the layer's content by the row's index.
  log.clear();
  services.selectionEmpty = false;
  ClickLayer(layer.get(), 0, kCommand, kRowName);
  EXPECT_EQ(log, (Log{"begin", "select all 0 1 1", "commit 12569"}));

  log.clear();
  layer->GetCelIfAny(0)->SetCelLocked(true);
  EXPECT_EQ(ClickLayer(layer.get(), 0, kPlain, kRowName), kRowHandled);
  EXPECT_TRUE(log.empty()) << "a locked layer's content is not selected";
}

TEST_F(LayersPanel, ALockedElementKeepsOnlyItsEyeAndLock) {
  EXPECT_EQ(ClickElement(2, kPlain, kRowThumbnail), kRowNothing);
  EXPECT_EQ(ClickElement(2, kPlain, kRowName), kRowNothing);
  EXPECT_TRUE(log.empty());
  EXPECT_EQ(ClickElement(2, kPlain, kRowVisibility), kRowTrackVisibility);
  EXPECT_EQ(ClickElement(2, kOption, kRowVisibility), kRowNothing);
  EXPECT_EQ(ClickElement(2, kPlain, kRowLock), kRowTrackElementLock);
  EXPECT_EQ(ClickElement(2, kOption, kRowLock), kRowNothing);
  EXPECT_EQ(log, (Log{"element visible -1 0 -1 0", "element locked 0 1 1"}));

  log.clear();
  pinned->SetShareMode(kShareMasterPage);
  EXPECT_EQ(ClickElement(2, kOption, kRowLock), kRowNothing);
  EXPECT_EQ(ClickElement(2, kPlain, kRowLock), kRowNothing);
  EXPECT_TRUE(log.empty());
}

TEST_F(LayersPanel, ElementThumbnailsAndNamesSelect) {
  EXPECT_EQ(ClickElement(1, kCommand, kRowThumbnail), kRowHandled);
  EXPECT_EQ(ClickElement(1, kShift, kRowName), kRowHandled);
  EXPECT_EQ(ClickElement(1, kPlain, kRowIndent), kRowHandled);
  EXPECT_EQ(log, (Log{"toggle shape", "dirty", "forget", "range to shape", "dirty", "refresh", "finish tool",
                      "select only shape"}));
  EXPECT_EQ(ClickElement(7, kPlain, kRowThumbnail), kRowNothing) << "no element at the index";
}

TEST_F(LayersPanel, OptionOnAThumbnailLoadsThePixelsAsASelection) {
  // An image with no pixel selection anywhere: bitmap editing starts with its alpha as selection.
  EXPECT_EQ(ClickElement(0, kOption, kRowThumbnail), kRowNothing);
  EXPECT_EQ(log, (Log{"render photo alpha", "paint photo with selection 12577"}));

  // Option+Command without a pixel selection falls through to the ordinary click.
  log.clear();
  EXPECT_EQ(ClickElement(0, RowModifiers{true, false, true}, kRowThumbnail), kRowHandled);
  EXPECT_EQ(log, (Log{"toggle photo", "dirty"}));

  // With a pixel selection in the selected image, the keys choose how the masks combine.
  editing.edited = photo;
  photo->SetPixelSelection(NewDbMask(IntRect{0, 0, 2, 2}, 255).get());
  services.selected = photo;
  services.selectionEmpty = false;
  const struct {
    RowModifiers keys;
    int32_t mode;
  } modes[] = {{{true, false, false}, kPixelSelectReplace},
               {{true, true, false}, kPixelSelectAdd},
               {{true, false, true}, kPixelSelectSubtract},
               {{true, true, true}, kPixelSelectIntersect}};
  for (const auto& m : modes) {
    log.clear();
    EXPECT_EQ(ClickElement(1, m.keys, kRowName), kRowNothing);
    EXPECT_EQ(log, (Log{"render shape alpha", "pixel selection mode " + std::to_string(m.mode) + " 12577"}));
  }
}

TEST_F(LayersPanel, MaskThumbnailsUseTheMaskOrFallThrough) {
  // No mask: the Option-click falls through to the mask thumbnail's own handling.
  EXPECT_EQ(ClickElement(1, kOption, kRowMaskThumbnail), kRowHandled);
  EXPECT_TRUE(log.empty());

  P<CDbGroup> mask = Named(NewDbGroup(), "mask");
  shape->SetMask(mask.get(), kMaskEnabled, false);  // works through luminance
  // Its luminance is rendered, but a group is no image and no image is selected: nothing ran, so
  // the click is handled as a plain one and edits the mask.
  EXPECT_EQ(ClickElement(1, kOption, kRowMaskThumbnail), kRowHandled);
  EXPECT_EQ(log, (Log{"render mask luminance", "edit mask of shape 11229", "well 1000", "well 0"}));

  log.clear();
  EXPECT_EQ(ClickElement(1, kPlain, kRowMaskThumbnail), kRowHandled);
  EXPECT_EQ(log, (Log{"edit mask of shape 11229", "well 1000", "well 0"}));
}

TEST_F(LayersPanel, MaskLinkAndEnableToggleTheSelectedMask) {
  EXPECT_THROW(ToggleSelectedMaskLink(database.get()), EVekErr);
  EXPECT_THROW(ToggleSelectedMaskEnabled(database.get()), EVekErr);
  EXPECT_THROW(EditElementMask(database.get(), true, nullptr), EVekErr);

  P<CDbGroup> mask = NewDbGroup();
  shape->SetMask(mask.get(), kMaskLinked | kMaskByShape | kMaskShowsAttributes, false);
  services.selected = shape;
  ToggleSelectedMaskLink(database.get());
  ToggleSelectedMaskEnabled(database.get());
  EXPECT_EQ(log, (Log{"link mask 0", "enable mask 1"}));
  EXPECT_TRUE(IsSelectedMaskShowingAttrs(database.get()));
  shape->SetMask(mask.get(), kMaskShowsAttributes, false);
  EXPECT_FALSE(IsSelectedMaskShowingAttrs(database.get())) << "a luminance mask draws no attributes";

  // A click on the link column selects the element first when another is selected.
  log.clear();
  services.selected = photo;
  EXPECT_THROW(ClickElement(1, kPlain, kRowMaskLink), EVekErr) << "the fake selection stays on the photo";
  EXPECT_EQ(log.front(), "select only shape");
}

TEST_F(LayersPanel, AnImageIsEditedFromThePanelWhenTheToolAllows) {
  const struct {
    RowToolKind tool;
    bool pixelSelection;
    Log log;
  } cases[] = {
      {RowToolKind::kNone, false, {"paint photo 12553", "refresh"}},
      {RowToolKind::kBitmap, false, {"paint photo 12553", "refresh"}},
      {RowToolKind::kPointer, false, {"finish tool", "select only photo"}},
      {RowToolKind::kSubselection, true, {"paint photo with selection 12553", "refresh"}},
      {RowToolKind::kOther, true, {"finish tool", "exit paint mode", "select only photo"}},
  };
  P<CDbImage> other = Named(NewImageBuffer(IntRect{0, 0, 2, 2}, 0xFFFFFFFF), "other");
  for (const auto& c : cases) {
    log.clear();
    tools.tool = c.tool == RowToolKind::kNone ? nullptr : MakeObject<RowTool>(c.tool, &log);
    editing.edited = c.pixelSelection ? other : nullptr;
    other->SetPixelSelection(c.pixelSelection ? NewDbMask(IntRect{0, 0, 1, 1}, 255).get() : nullptr);
    SelectElementFromPanel(database.get(), photo.get());
    EXPECT_EQ(log, c.log) << static_cast<int>(c.tool);
  }
  log.clear();
  tools.tool = MakeObject<RowTool>(RowToolKind::kBitmap, &log);
  editing.edited = photo;
  SelectElementFromPanel(database.get(), photo.get());
  EXPECT_TRUE(log.empty()) << "the image being edited is kept";

  // A tool that knows nothing of the rows is one of the other tools: the image is selected only.
  tools.tool = MakeObject<CKpObject>();
  editing.edited = nullptr;
  SelectElementFromPanel(database.get(), photo.get());
  EXPECT_EQ(log, (Log{"select only photo"}));
}

TEST_F(LayersPanel, CursorsShowHowTheSelectionWouldCombine) {
  EXPECT_EQ(GetLayersListCursor(database.get(), layer.get(), kOption, kRowName), kCursorArrow);
  EXPECT_EQ(GetLayersListCursor(database.get(), photo.get(), kPlain, kRowThumbnail), kCursorArrow);
  EXPECT_EQ(GetLayersListCursor(database.get(), photo.get(), kOption, kRowVisibility), kCursorArrow);
  EXPECT_EQ(GetLayersListCursor(database.get(), shape.get(), kOption, kRowThumbnail), kCursorArrow)
      << "neither an image row nor a selected image";
  EXPECT_EQ(GetLayersListCursor(database.get(), photo.get(), kOption, kRowThumbnail), kCursorSelectReplace);

  editing.edited = photo;
  photo->SetPixelSelection(NewDbMask(IntRect{0, 0, 2, 2}, 255).get());
  services.selected = photo;
  const struct {
    RowModifiers keys;
    int32_t cursor;
  } cases[] = {{{true, false, false}, kCursorSelectReplace},
               {{true, true, false}, kCursorSelectAdd},
               {{true, false, true}, kCursorSelectSubtract},
               {{true, true, true}, kCursorSelectIntersect}};
  for (const auto& c : cases) EXPECT_EQ(GetLayersListCursor(database.get(), shape.get(), c.keys, kRowName), c.cursor);
  photo->SetPixelSelection(nullptr);
  EXPECT_EQ(GetLayersListCursor(database.get(), shape.get(), RowModifiers{true, true, true}, kRowName),
            kCursorSelectReplace);
}
