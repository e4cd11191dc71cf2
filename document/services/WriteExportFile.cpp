#include "document/services/WriteExportFile.h"

#include "base/CKpFile.h"
#include "base/CKpStreams.h"
#include "base/CKpString.h"
#include "base/EVekErr.h"
#include "document/io/IWriter.h"
#include "libs/qvutility/FileSpec.h"

int32_t WriteExportFile(IWriter* writer, CDb8BitImage* image, CDbDatabase* document, const CExportOptions& options,
                        const qv::FileSpec& spec, CProgressIndicator* progress, bool flag) {
  if (!writer) throw EBadParam();
  P<CKpFile> file = CKpFile::FromSpec(spec, false);
  if (CKpFile::IsFolder(file.get())) file->Delete();

  // The image is written into a new file beside the target, created exclusively, and takes the
  // target's place only once complete: a failed export leaves no partial file and never costs an
  // existing file its contents.
  P<CKpFile> scratch = CKpFile::NewTempFile(file->GetParent().get(), MakeString(u".export").get());
  scratch->CreateFile(writer->GetMacType(), writer->GetCreator());
  try {
    P<IKpOutputStream> stream = NewFileOutputStream(scratch->GetSpec(), writer->GetFormatId());
    const int32_t result = writer->WriteForExport(image, document, options, stream.get(), progress, flag);
    CloseFileOutputStream(stream.get());
    stream = nullptr;
    if (CKpFile::Exists(file.get())) {
      file->ExchangeWith(scratch.get());
      scratch->Delete();  // now holding the former contents
    } else {
      scratch->Rename(file->GetName().get());
    }
    return result;
  } catch (...) {
    CKpFile::DeleteIfExists(scratch.get());
    throw;
  }
}
