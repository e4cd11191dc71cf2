// Whole redraws through the renderer, copies of the current state's rendering made from other
// threads on the main thread, and the built-in image read through the GIF reader.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <exception>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

#include "base/EVekErr.h"
#include "base/IKpStreams.h"
#include "base/threads/MainThread.h"
#include "document/database/BuiltInImage.h"
#include "document/io/IReader.h"
#include "document/io/ReaderWriterRegistry.h"
#include "document/images/CDbImage.h"
#include "document/root/CDbRenderer.h"
#include "document/services/DocWriteServices.h"
#include "tests/document/database/DatabaseTestSupport.h"
#include "tests/document/elements/ElementTestSupport.h"

namespace {

using namespace database_test;

constexpr uint32_t kWhite = 0xFFFFFFFF;

// A page of two states, 8 x 8, with a red square at (2, 2)-(4, 4) in state 1.
class DrawnPage : public Page {
 public:
  DrawnPage() : Page(2, {{}}) {
    const FloatRect canvas{0, 0, 8, 8};
    root->SetCanvasRect(canvas);
    root->SetCanvasColor(kWhite);
    database->GetRenderer()->SetCanvasRect(canvas);
    square = element_test::TestLeaf::Make({2, 2, 4, 4});
    layers[0]->GetCel(1)->InsertChild(square.get(), kAppendChild);
    database->AdoptTree(square.get());
  }
  P<element_test::TestLeaf> square;
};

TEST(RenderedCopy, RedrawingEverythingInvalidatesTheWholeCanvas) {
  RecordMainThread();
  DrawnPage page;
  ASSERT_TRUE(page.database->UpdateRendering(0, 0));
  EXPECT_TRUE(page.database->GetInvalidArea().IsEmpty());
  page.database->RedrawAll();
  const FloatRect invalid = page.database->GetInvalidArea();
  EXPECT_LE(invalid.left, 0);
  EXPECT_LE(invalid.top, 0);
  EXPECT_GE(invalid.right, 8);
  EXPECT_GE(invalid.bottom, 8);
}

TEST(RenderedCopy, ANewCanvasIsDrawnWholeAndEndsTheSetsAreaRestrictions) {
  RecordMainThread();
  DrawnPage page;
  CDbDatabase& db = *page.database;
  CDbExportSetOptions options;
  options.areaRestricted = 1;
  db.SetExportOptionsAt(&options, 0, false);
  P<CDbExportOptionsHolder> before = db.GetExportOptionsHolder(0);
  ASSERT_TRUE(db.UpdateRendering(0, 0));

  db.SetCanvasRect({0, 0, 12, 6});
  EXPECT_EQ(page.root->GetCanvasRect(), (FloatRect{0, 0, 12, 6}));
  for (int32_t set = 0; set < kExportSetCount; ++set) {
    ASSERT_NE(db.GetExportOptionsHolder(set), nullptr);
    EXPECT_EQ(db.GetExportOptionsHolder(set)->Options().areaRestricted, 0) << set;
  }
  // A retained holder keeps what it held.
  EXPECT_EQ(before->Options().areaRestricted, 1);
  CDbImage* image = db.GetRenderedStateImage();
  ASSERT_NE(image, nullptr);
  const IntRect bounds = image->GetPixelBounds();
  EXPECT_EQ(bounds.right - bounds.left, 12);
  EXPECT_EQ(bounds.bottom - bounds.top, 6);
  EXPECT_TRUE(db.GetInvalidArea().IsEmpty());
}

// The buffer as rows of '.' (white), 'r' (red) and ' ' (untouched).
std::vector<std::string> Picture(const std::vector<uint32_t>& pixels, int32_t width) {
  std::vector<std::string> rows;
  for (size_t at = 0; at < pixels.size(); at += width) {
    std::string row;
    for (int32_t x = 0; x < width; ++x) {
      const uint32_t p = pixels[at + x];
      row += p == kWhite ? '.' : p == element_test::kOpaqueRed ? 'r' : ' ';
    }
    rows.push_back(row);
  }
  return rows;
}

TEST(RenderedCopy, TheCurrentStateIsCopiedScaledIntoTheBuffer) {
  RecordMainThread();
  DrawnPage page;
  page.database->SetCurrentState(1);
  std::vector<uint32_t> pixels(6 * 4, 0);
  // The rectangle (1, 1)-(4, 3) at scale 2 is 6 x 4 pixels.
  EXPECT_TRUE(page.database->CopyRenderedState({1, 1, 4, 3}, 2.0, pixels.data(), 6 * 4, true));
  EXPECT_EQ(Picture(pixels, 6), (std::vector<std::string>{"......", "......", "..rrrr",
                                                          "..rrrr"}));
  // Up to date already: copied again, nothing redrawn.
  std::vector<uint32_t> again(6 * 4, 0);
  EXPECT_FALSE(page.database->CopyRenderedState({1, 1, 4, 3}, 2.0, again.data(), 6 * 4, true));
  EXPECT_EQ(again, pixels);
  EXPECT_THROW(page.database->CopyRenderedState({1, 1, 4, 3}, 0.0, again.data(), 24, true),
               EVekErr);
  EXPECT_THROW(page.database->CopyRenderedState({1, 1, 4, 3}, 1.0, nullptr, 24, true), EVekErr);
}

// Hands work to the test's main thread, as the application's event loop does.
class QueueToMainThread : public IDocWriteServices {
 public:
  void RunOnMainThread(const std::function<void()>& work) override {
    if (IsOnMainThread()) return work();
    std::unique_lock<std::mutex> hold(mutex);
    pending = &work;
    changed.notify_all();
    changed.wait(hold, [this] { return pending == nullptr; });
    if (failure) std::rethrow_exception(std::exchange(failure, nullptr));
  }
  void Serve(const std::atomic<bool>& done) {
    std::unique_lock<std::mutex> hold(mutex);
    while (!done) {
      changed.wait_for(hold, std::chrono::milliseconds(5), [this] { return pending != nullptr; });
      if (!pending) continue;
      ranOn.push_back(std::this_thread::get_id());
      try {
        (*pending)();
      } catch (...) {
        failure = std::current_exception();
      }
      pending = nullptr;
      changed.notify_all();
    }
  }

  std::mutex mutex;
  std::condition_variable changed;
  const std::function<void()>* pending = nullptr;
  std::exception_ptr failure;
  std::vector<std::thread::id> ranOn;
};

TEST(RenderedCopy, AWorkerThreadsCopyIsMadeOnTheMainThread) {
  RecordMainThread();
  DrawnPage page;
  page.database->SetCurrentState(1);

  // Without a dispatcher a worker is refused and the renderer is left alone.
  bool refused = false;
  std::thread([&] {
    std::vector<uint32_t> pixels(64);
    try {
      page.database->CopyRenderedState({0, 0, 8, 8}, 1.0, pixels.data(), 32, true);
    } catch (const EVekErr&) {
      refused = true;
    }
  }).join();
  EXPECT_TRUE(refused);

  QueueToMainThread queue;
  SetDocWriteServices(&queue);
  std::atomic<bool> done{false};
  std::vector<uint32_t> pixels(64, 0);
  bool changed = false;
  std::thread worker([&] {
    changed = page.database->CopyRenderedState({0, 0, 8, 8}, 1.0, pixels.data(), 32, true);
    done = true;
  });
  queue.Serve(done);
  worker.join();
  SetDocWriteServices(nullptr);
  EXPECT_TRUE(changed);
  ASSERT_EQ(queue.ranOn.size(), 1u);
  EXPECT_EQ(queue.ranOn[0], std::this_thread::get_id());
  EXPECT_EQ(Picture(pixels, 8)[2], "..rr....");
}

// A GIF reader that answers a page holding one element, or fails.
class TestGifReader : public IReader {
 public:
  int32_t GetFormatId() override { return ::GetFormatId(u"kVekCfFormat_GIF"); }
  P<CKpString> GetFilterPattern() override { return MakeString(u"*.gif"); }
  P<CKpString> GetDisplayName() override { return MakeString(u"GIF"); }
  uint32_t GetMacType() override { return 0x47494666; }
  bool AcceptsExtension(const WideChar*) override { return false; }
  P<CDbDatabase> Read(P<IKpInputStream>& stream, bool interactive, CKpString*,
                      const CDocumentDefaults*, CProgressIndicator*) override {
    ++reads;
    streamLength = stream ? static_cast<int32_t>(stream->GetLength()) : -1;
    EXPECT_FALSE(interactive);
    if (fail) throw EBadParam();
    page = std::make_unique<Page>(1, std::initializer_list<LayerSpec>{{}});
    leaf = element_test::TestLeaf::Make({0, 0, 3, 2});
    page->layers[0]->GetCel(0)->InsertChild(leaf.get(), kAppendChild);
    return empty ? nullptr : page->database;
  }

  int32_t reads = 0;
  int32_t streamLength = -2;
  bool fail = false;
  bool empty = false;
  std::unique_ptr<Page> page;
  P<element_test::TestLeaf> leaf;
};

TEST(BuiltInImage, TheGifReaderReadsTheResourceAndAnswersACopyOfItsImage) {
  EXPECT_EQ(LoadBuiltInGifImage(), nullptr);  // no GIF reader registered

  P<TestGifReader> reader = MakeObject<TestGifReader>();
  GetReaderWriterRegistry().AddReader(reader.get(), false);
  P<CDbElement> image = LoadBuiltInGifImage();
  ASSERT_NE(image, nullptr);
  EXPECT_EQ(reader->reads, 1);
  EXPECT_EQ(reader->streamLength, 0);  // the application carries no such resource: empty
  EXPECT_NE(image, reader->leaf);
  FloatRect bounds;
  image->GetBounds(0, bounds, nullptr);
  EXPECT_EQ(bounds, (FloatRect{0, 0, 3, 2}));
  EXPECT_TRUE(reader->page->database->IsClosed());

  reader->empty = true;
  EXPECT_EQ(LoadBuiltInGifImage(), nullptr);
  reader->fail = true;
  EXPECT_EQ(LoadBuiltInGifImage(), nullptr);
  GetReaderWriterRegistry().RemoveAllReaders();
}

}  // namespace
