#pragma once
// StResource: a resource held for the life of the scope, as the UI class library hands them out.
// The resource is looked for in the open resource files from the current one down the chain and
// then among the application's built-in resources; the handle is the holder's own copy and is
// released at the end of the scope.

#include "platform/MacTypes.h"

class StResource {
 public:
  // throwOnFail: EResourceNotFound (0x80041415) when the resource is nowhere; otherwise the holder
  // is empty then.
  StResource(ResType type, SInt16 id, bool throwOnFail = true);
  StResource(const StResource&) = delete;
  StResource& operator=(const StResource&) = delete;
  ~StResource();

  Handle Get() const { return handle; }
  explicit operator bool() const { return handle != nullptr; }

 private:
  Handle handle = nullptr;
};
