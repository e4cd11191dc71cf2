#include "document/services/WriteExportFile.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <sstream>

#include "base/CKpFile.h"
#include "base/CKpString.h"
#include "base/EVekErr.h"
#include "base/IKpStreams.h"
#include "document/services/CExportOptions.h"
#include "document/io/IWriter.h"
#include "tests/base/FileTestSupport.h"
#include "tests/platform/TempFolder.h"

namespace {

// Writes its text, then fails when asked to.
class FakeWriter : public IWriter {
 public:
  FakeWriter(std::string text, bool fail) : text(std::move(text)), fail(fail) {}
  int32_t GetFormatId() override { return 77; }
  uint32_t GetCreator() override { return 0x54455354; }  // 'TEST'
  uint32_t GetMacType() override { return 0x47494666; }  // 'GIFf'
  int32_t WriteForExport(CDb8BitImage*, CDbDatabase*, const CExportOptions&, IKpOutputStream* stream,
                         CProgressIndicator*, bool) override {
    stream->Write(text.data(), static_cast<uint32_t>(text.size()));
    if (fail) throw EInternalError();
    return 5;
  }

 private:
  std::string text;
  bool fail;
};

std::string Contents(const std::string& path) {
  std::ifstream in(path);
  std::stringstream all;
  all << in.rdbuf();
  return all.str();
}

qv::FileSpec SpecOf(const TempFolder& dir, const std::string& name) {
  return CKpFile::FromPath(MakeStringFromUtf8(dir.Path(name).c_str()).get(), false)->GetSpec();
}

TEST(WriteExportFile, WritesNewFilesAndReplacesOldOnes) {
  TempFolder dir;
  P<FakeWriter> writer = P<FakeWriter>::Adopt(new FakeWriter("GIF89a", false));
  CExportOptions options;
  EXPECT_EQ(5, WriteExportFile(writer.get(), nullptr, nullptr, options, SpecOf(dir, "new.gif"), nullptr, false));
  EXPECT_EQ("GIF89a", Contents(dir.Path("new.gif")));
  std::ofstream(dir.Path("old.gif")) << "previous contents, longer";
  WriteExportFile(writer.get(), nullptr, nullptr, options, SpecOf(dir, "old.gif"), nullptr, false);
  EXPECT_EQ("GIF89a", Contents(dir.Path("old.gif")));
  // Both a new file and a replaced one carry the writer's file type.
  for (const char* name : {"new.gif", "old.gif"})
    EXPECT_EQ(0x47494666u, CKpFile::FromSpec(SpecOf(dir, name), false)->GetFileType()) << name;
  ::mkdir(dir.Path("folder.gif").c_str(), 0700);
  WriteExportFile(writer.get(), nullptr, nullptr, options, SpecOf(dir, "folder.gif"), nullptr, false);
  EXPECT_EQ("GIF89a", Contents(dir.Path("folder.gif")));
  EXPECT_EQ(3, filetest::CountEntries(dir.Path()));  // no scratch file stays behind
}

TEST(WriteExportFile, FailedWriteLeavesNoPartialFile) {
  TempFolder dir;
  P<FakeWriter> failing = P<FakeWriter>::Adopt(new FakeWriter("GIF8", true));
  CExportOptions options;
  EXPECT_THROW(WriteExportFile(failing.get(), nullptr, nullptr, options, SpecOf(dir, "new.gif"), nullptr, false),
               EInternalError);
  EXPECT_EQ(0, filetest::CountEntries(dir.Path()));
  std::ofstream(dir.Path("old.gif")) << "previous";
  EXPECT_THROW(WriteExportFile(failing.get(), nullptr, nullptr, options, SpecOf(dir, "old.gif"), nullptr, false),
               EInternalError);
  EXPECT_EQ("previous", Contents(dir.Path("old.gif")));
  EXPECT_EQ(1, filetest::CountEntries(dir.Path()));
}

}  // namespace
