#pragma once
// What the base library asks of the application's host services. So far the format
// identification: the base library's file input streams ask it for the file format of a file they
// open, and never reach the reader-writer registry themselves.
//
// The application installs the registry's identification (app/Wiring.h). Until it does (and in
// headless use) nothing is identified: every answer is 0. Any thread.

#include <cstdint>

namespace qv {
class FileSpec;
}

class IHostServices {
 public:
  virtual ~IHostServices() = default;

  // The format identifier of a file, from its FileSpec record and a Mac file-type hint (0: read
  // the type from the file system; 0xFFFFFFFF: no type). 0 when no format is known.
  virtual int32_t IdentifyFileFormat(const qv::FileSpec& /*spec*/, uint32_t /*macTypeHint*/) {
    return 0;
  }
};

// The installed services, or the defaults.
IHostServices& GetHostServices();
// Not owned: the implementation outlives its installation. Null puts the defaults back.
void SetHostServices(IHostServices* services);
