// Export size measurement: counted once, skipped while stale, and animated GIFs kept in a
// temporary file of their own that is never a fixed name and goes with the image.

#include <gtest/gtest.h>

#include "base/CKpFile.h"
#include "base/EVekErr.h"
#include "base/IKpStreams.h"
#include "document/database/CDbDatabase.h"
#include "document/io/IWriter.h"
#include "document/pixels/CDb8BitImage.h"
#include "document/pixels/ExportSizeServices.h"
#include "document/root/CDbRootElem.h"
#include "document/services/CExportOptions.h"

namespace {

class CountingWriter final : public IWriter {
 public:
  int32_t GetFormatId() override { return 0; }
  uint32_t GetCreator() override { return 0x3F3F3F3F; }
  uint32_t GetMacType() override { return 0x47494666; }  // 'GIFf'
  int32_t WriteForExport(CDb8BitImage*, CDbDatabase*, const CExportOptions&,
                         IKpOutputStream* stream, CProgressIndicator*, bool) override {
    ++writes;
    if (fail) throw EBadParam();
    const uint8_t bytes[37] = {};
    stream->Write(bytes, sizeof bytes);
    return 0;
  }
  int writes = 0;
  bool fail = false;
};

class Measuring : public ::testing::Test {
 protected:
  P<CDb8BitImage> MakeImage() {
    P<CDb8BitImage> image = CDb8BitImage::NewDb8BitImage({0, 0, 2, 2}, nullptr);
    image->mWriter = writer;
    image->mExportSize = -1;
    image->mStaleFlag = 0;
    return image;
  }
  P<CountingWriter> writer = MakeObject<CountingWriter>();
  P<CDbDatabase> document = NewDbDatabase(CDbRootElem::Create().get());
  CExportOptions options;
};

TEST_F(Measuring, CountsOnceAndNotWhileStale) {
  P<CDb8BitImage> image = MakeImage();
  image->MeasureExportSize(&options, document.get(), nullptr);
  image->MeasureExportSize(&options, document.get(), nullptr);
  EXPECT_EQ(image->mExportSize, 37);
  EXPECT_EQ(writer->writes, 1);
  EXPECT_EQ(image->GetTemporaryFile(), nullptr);

  P<CDb8BitImage> stale = MakeImage();
  stale->mStaleFlag = 1;
  stale->MeasureExportSize(&options, document.get(), nullptr);
  EXPECT_EQ(stale->mExportSize, -1);

  P<CDb8BitImage> failing = MakeImage();
  writer->fail = true;
  failing->MeasureExportSize(&options, document.get(), nullptr);  // swallowed
  EXPECT_EQ(failing->mExportSize, 0);
}

TEST_F(Measuring, TemporaryFilesAreUniqueAndRemovedWithTheImage) {
  options.formatKind = kExportGIFAnimation;
  P<CDb8BitImage> first = MakeImage();
  P<CDb8BitImage> second = MakeImage();
  first->MeasureExportSize(&options, document.get(), nullptr);
  second->MeasureExportSize(&options, document.get(), nullptr);
  EXPECT_EQ(first->mExportSize, 37);
  ASSERT_TRUE(first->GetTemporaryFile());
  ASSERT_TRUE(second->GetTemporaryFile());
  EXPECT_TRUE(CKpFile::Exists(first->GetTemporaryFile()));
  EXPECT_NE(first->GetTemporaryFile()->GetPosixPath(), second->GetTemporaryFile()->GetPosixPath());

  P<CKpFile> kept(const_cast<CKpFile*>(first->GetTemporaryFile()));
  first = nullptr;
  EXPECT_FALSE(CKpFile::Exists(kept.get()));
}

}  // namespace
