#pragma once
// What a page's root asks of a shared layer: the proxy a page holds for content that several
// pages show. It has an identifier, may be shown on every page (the to-all-pages flag), and marks
// itself and its content as shared content after a change of sharing.

#include <string>

#include "base/CKpObject.h"

class IDbSharedLayer : public virtual CKpObject {
 public:
  virtual std::string GetUid() const = 0;
  virtual bool IsSharedToAllPages() const = 0;
  // The proxy and its content layer become shared content.
  virtual void MarkShared() = 0;

  ~IDbSharedLayer() override = default;
};
