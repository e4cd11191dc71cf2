// New documents from preferences or given values, and one document made of the states of several
// files; a file that cannot be read leaves nothing open or alive.

#include <gtest/gtest.h>

#include <cstdint>
#include <deque>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "base/CKpDict.h"
#include "base/CKpFile.h"
#include "base/CKpGView.h"
#include "base/CKpString.h"
#include "base/CVector.h"
#include "base/EVekErr.h"
#include "base/IVector.h"
#include "document/database/CDbDatabase.h"
#include "document/images/CDbImage.h"
#include "document/io/StartupEvents.h"
#include "document/pixels/PixelFeederServices.h"
#include "document/root/CDbRootElem.h"
#include "document/root/CRenderRequest.h"
#include "document/services/CDocMgr.h"
#include "document/services/DocCreateServices.h"
#include "document/services/DocumentNavigation.h"
#include "document/services/DocumentPreferences.h"
#include "document/services/OpenDocuments.h"
#include "tests/document/io/ReaderTestSupport.h"
#include "tests/document/services/TestDocument.h"
#include "tests/platform/TempFolder.h"

namespace {

using namespace reader_test;

struct Page {
  int32_t id = 0;
  FloatRect canvas = FloatRect::EmptyBounds();
  uint32_t color = 0xFFFFFFFF;
  int32_t states = 1;
  TResolution resolution;
};

// A document model of maps: each database's canvas, colour, states and cels.
class FakeModel : public IDocCreateServices {
 public:
  P<CDbDatabase> NewDocumentDatabase(const FloatRect* canvas, const TResolution* resolution,
                                     CKpObject* further, uint32_t color) override {
    calls.push_back("new");
    EXPECT_EQ(further, nullptr);
    if (refuseDatabase) return nullptr;
    P<CDbDatabase> database = NewDbDatabase(CDbRootElem::Create().get());
    made.push_back(database);
    pages[database.get()] = Page{0, *canvas, color, 1, *resolution};
    return database;
  }
  void AppendNewPage(CDbDatabase*) override { calls.push_back("page"); }
  void ApplyExportPreferences(CDbDatabase*) override { calls.push_back("export-preferences"); }
  bool ApplyLastExportSettings(CDbDatabase*) override {
    calls.push_back("last-settings");
    return true;
  }
  P<IKpDoc> OpenArtDocForDatabase(CDbDatabase* database, bool modified) override {
    calls.push_back(modified ? "open:modified" : "open");
    if (failOpen) throw EOutOfMem();
    P<app_test::TestDoc> document = MakeObject<app_test::TestDoc>(database);
    document->modified = modified;
    return document;
  }
  bool RunNewDocumentDialog(FloatPoint& size, TResolution& resolution, uint32_t& color) override {
    if (!dialogAnswer) return false;
    size = FloatPoint{300, 200};
    resolution = TResolution{150.0f, 1};
    color = 0x11223344;
    return true;
  }

  void SetCanvasRect(CDbDatabase* page, const FloatRect& canvas) override {
    pages[page].canvas = canvas;
  }
  uint32_t GetCanvasColor(CDbDatabase* page) override { return pages[page].color; }
  void SetStateCount(CDbDatabase* page, int32_t count) override { pages[page].states = count; }
  bool AppendToStateCel(CDbDatabase* page, int32_t state, CDbElement* element) override {
    cels[page][state].push_back(P<CDbImage>(dynamic_cast<CDbImage*>(element)));
    return true;
  }

  std::map<CDbDatabase*, Page> pages;
  std::map<CDbDatabase*, std::map<int32_t, std::vector<P<CDbImage>>>> cels;
  std::vector<P<CDbDatabase>> made;
  std::vector<std::string> calls;
  bool refuseDatabase = false;
  bool failOpen = false;
  bool dialogAnswer = true;
};

// The same model as the views, the navigation and the pixel feeder read it.
class ModelViews : public IGViewServices {
 public:
  explicit ModelViews(FakeModel& model) : model(model) {}
  bool GetCanvasRect(CKpObject* database, FloatRect& out) override {
    out = model.pages[dynamic_cast<CDbDatabase*>(database)].canvas;
    return true;
  }
  void GetResolution(CKpObject* database, double& value, int32_t& unit) override {
    const TResolution& resolution = model.pages[dynamic_cast<CDbDatabase*>(database)].resolution;
    value = resolution.value;
    unit = resolution.unit;
  }
  FakeModel& model;
};

class ModelStates : public INavigationServices {
 public:
  explicit ModelStates(FakeModel& model) : model(model) {}
  int32_t GetStateCount(CDbDatabase* page) override { return model.pages[page].states; }
  FakeModel& model;
};

// Marks the first pixel of the request's image with the page and state it shows.
class ModelDrawing : public IPixelFeederServices {
 public:
  explicit ModelDrawing(FakeModel& model) : model(model) {}
  void DrawState(CDbDatabase& page, CRenderRequest& request, int32_t state) override {
    EXPECT_EQ(request.clipMask, nullptr);
    EXPECT_EQ(request.area, request.destination->GetPixelBounds()) << "the whole image";
    const IntRect area = request.destination->GetPixelBounds();
    request.destination->SetPixel(area.left, area.top,
                                  static_cast<ArgbPixel>(model.pages[&page].id << 8 | state));
  }
  FakeModel& model;
};

class CreatingTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    SignalStartupEvent(GetStartupEvents(), 1);
    SignalStartupEvent(GetStartupEvents(), 2);
  }
  void SetUp() override {
    preferences = NewDict();
    preferences->SetPoint(u"DefaultDocSize", FloatPoint{640, 480});
    preferences->SetDouble(u"DefaultDocRes", 96);
    preferences->SetString(u"DefaultDocResUnitName", InternString(u"cm").get());
    given.emplace(preferences.get(), nullptr);
    SetDocCreateServices(&model);
    SetGViewServices(&views);
    SetNavigationServices(&states);
    SetPixelFeederServices(&drawing);
    GetDocMgr()->Initialize();
    reader = MakeReader("PAGE", u"Emberlane test pages", FourCC("tPAG"), {u".page"});
    reader->onRead = [this](CDbDatabase* database) {
      read.push_back(P<CDbDatabase>(database));
      if (next.empty()) return;
      model.pages[database] = next.front();
      next.pop_front();
    };
    readers.Add(reader.get());
  }
  void TearDown() override {
    GetDocMgr()->Shutdown();
    SetDocCreateServices(nullptr);
    SetGViewServices(nullptr);
    SetNavigationServices(nullptr);
    SetPixelFeederServices(nullptr);
    given.reset();
    for (const P<CDbDatabase>& database : model.made) database->Close();
  }

  P<CKpFile> File(const std::string& name, const std::string& contents) {
    folder.Write(name, contents);
    return CKpFile::FromPath(MakeStringFromUtf8(folder.Path(name).c_str()).get(), false);
  }
  uint32_t PixelOf(CDbDatabase* result, int32_t state) {
    const std::vector<P<CDbImage>>& images = model.cels[result][state];
    if (images.size() != 1) return 0xDEAD;
    const IntRect area = images[0]->GetPixelBounds();
    return images[0]->GetPixel(area.left, area.top);
  }

  P<CKpDict> preferences;
  std::optional<StDocumentPreferences> given;
  FakeModel model;
  ModelViews views{model};
  ModelStates states{model};
  ModelDrawing drawing{model};
  P<TestReader> reader;
  StRegistryReaders readers;
  std::deque<Page> next;
  std::vector<P<CDbDatabase>> read;
  TempFolder folder;
};

TEST_F(CreatingTest, NewDocumentsTakeWhatIsNotGivenFromThePreferences) {
  struct Case {
    int32_t colorState;
    uint32_t expected;
  };
  preferences->SetColor(u"CustomCanvasColor", 0x336699FF);
  for (const Case c : {Case{2, 0xFFFFFF00}, Case{3, 0x336699FF}, Case{1, 0xFFFFFFFF},
                       Case{0, 0xFFFFFFFF}}) {
    preferences->SetLong(u"DefaultDocColorState", c.colorState);
    P<IKpDoc> document = GetDocMgr()->NewDocument(nullptr, nullptr, nullptr);
    ASSERT_TRUE(document);
    const Page& page = model.pages[model.made.back().get()];
    EXPECT_EQ(page.color, c.expected) << c.colorState;
    EXPECT_EQ(page.canvas, (FloatRect{0, 0, 640, 480}));
    EXPECT_EQ(page.resolution.value, 96.0f);
    EXPECT_EQ(page.resolution.unit, 1);
  }
  EXPECT_EQ(model.calls[0], "new");
  EXPECT_EQ(std::vector<std::string>(model.calls.begin() + 1, model.calls.begin() + 5),
            (std::vector<std::string>{"page", "export-preferences", "last-settings",
                                      "open:modified"}));
  EXPECT_TRUE(model.made.back()->IsMainDatabase());

  // Given values are used exactly.
  const FloatPoint size{12.5f, 30};
  const TResolution resolution{300.0f, 0};
  const uint32_t color = 0x01020304;
  ASSERT_TRUE(GetDocMgr()->NewDocument(&size, &resolution, &color));
  const Page& page = model.pages[model.made.back().get()];
  EXPECT_EQ(page.canvas, (FloatRect{0, 0, 12.5f, 30}));
  EXPECT_EQ(page.resolution.value, 300.0f);
  EXPECT_EQ(page.resolution.unit, 0);
  EXPECT_EQ(page.color, color);
}

TEST_F(CreatingTest, AnUnknownResolutionUnitIsRefusedBeforeAnythingIsMade) {
  for (const WideChar* name : {u"72", u"points", u""}) {
    preferences->SetString(u"DefaultDocResUnitName", MakeString(name).get());
    const TResolution given{72.0f, 0};
    EXPECT_THROW(GetDocMgr()->NewDocument(nullptr, &given, nullptr), EBadParam);
  }
  preferences->Remove(u"DefaultDocResUnitName");
  EXPECT_THROW(GetDocMgr()->NewDocument(nullptr, nullptr, nullptr), EBadParam);
  EXPECT_TRUE(model.made.empty());
}

TEST_F(CreatingTest, ANewDocumentWhoseWindowFailsIsClosedAndTheDialogCanCancel) {
  model.failOpen = true;
  EXPECT_THROW(GetDocMgr()->NewDocument(nullptr, nullptr, nullptr), EOutOfMem);
  ASSERT_EQ(model.made.size(), 1u);
  EXPECT_TRUE(model.made[0]->IsClosed());

  model.failOpen = false;
  model.dialogAnswer = false;
  EXPECT_EQ(GetDocMgr()->NewDocumentWithDialog(), nullptr);
  EXPECT_EQ(model.made.size(), 1u);
  model.dialogAnswer = true;
  ASSERT_TRUE(GetDocMgr()->NewDocumentWithDialog());
  EXPECT_EQ(model.pages[model.made.back().get()].canvas, (FloatRect{0, 0, 300, 200}));
  EXPECT_EQ(model.pages[model.made.back().get()].color, 0x11223344u);
}

TEST_F(CreatingTest, EveryStateOfEveryFileBecomesOneStateInOrder) {
  next = {Page{1, {0, 0, 100, 100}, 0xFF0000FF, 2, {150.0f, 1}},
          Page{2, {0, 0, 200, 50.5f}, 0x00FF00FF, 3, {72.0f, 0}}};
  P<IVector> files = NewVector();
  files->Append(File("one.page", "PAGE one").get());
  files->Append(MakeString(u"not a file").get());
  files->Append(File("two.page", "PAGE two").get());
  P<CDbDatabase> result = GetDocMgr()->ReadFilesAsStates(files.get());
  ASSERT_TRUE(result);
  const Page& page = model.pages[result.get()];
  EXPECT_EQ(page.states, 5);
  const std::vector<uint32_t> expected{0x100, 0x101, 0x200, 0x201, 0x202};
  for (int32_t state = 0; state < 5; ++state)
    EXPECT_EQ(PixelOf(result.get(), state), expected[static_cast<size_t>(state)]) << state;
  EXPECT_EQ(page.canvas, (FloatRect{0, 0, 200, 100})) << "the canvas covers every file's";
  EXPECT_EQ(page.color, 0xFFFFFF00u) << "transparent";
  EXPECT_EQ(page.resolution.value, 150.0f) << "the first file's resolution";
  // Each image over its own file's canvas, snapped outward, in its file's canvas colour.
  P<CDbImage> fourth = model.cels[result.get()][3][0];
  EXPECT_EQ(fourth->GetPixelBounds(), (IntRect{0, 0, 200, 51}));
  EXPECT_EQ(fourth->GetPixel(10, 10), 0x00FF00FFu);
  ASSERT_EQ(read.size(), 2u);
  EXPECT_FALSE(result->IsClosed());
}

TEST_F(CreatingTest, NoFilesOrNoPagesGiveNothing) {
  EXPECT_EQ(GetDocMgr()->ReadFilesAsStates(nullptr), nullptr);
  P<IVector> files = NewVector();
  EXPECT_EQ(GetDocMgr()->ReadFilesAsStates(files.get()), nullptr);
  model.refuseDatabase = true;
  files->Append(File("one.page", "PAGE").get());
  EXPECT_EQ(GetDocMgr()->ReadFilesAsStates(files.get()), nullptr);
}

TEST_F(CreatingTest, AnUnreadableFileReleasesThePartlyBuiltDatabase) {
  next = {Page{1, {0, 0, 10, 10}, 0xFFFFFFFF, 2, {}}, Page{2, {0, 0, 10, 10}, 0xFFFFFFFF, 1, {}}};
  app_test::OpenDocs open;
  open.Add(MakeObject<app_test::TestDoc>());
  const int32_t openBefore = CountOpenDocs();
  P<IVector> files = NewVector();
  files->Append(File("one.page", "PAGE").get());
  files->Append(File("two.page", "PAGE").get());
  files->Append(File("broken.page", "not a page").get());
  EXPECT_THROW(GetDocMgr()->ReadFilesAsStates(files.get()), EUnknownReaderFormat);
  ASSERT_EQ(model.made.size(), 1u);
  EXPECT_TRUE(model.made[0]->IsClosed()) << "the document being built is let go";
  ASSERT_EQ(read.size(), 2u);
  for (const P<CDbDatabase>& database : read) EXPECT_TRUE(database->IsClosed());
  EXPECT_EQ(CountOpenDocs(), openBefore);
}

}  // namespace
