#pragma once
// Helpers shared by the collection tests.

#include <functional>
#include <utility>

#include "base/CKpObject.h"
#include "base/CKpString.h"

// An object that runs a callback when it is destroyed.
class CTracked : public virtual CKpObject {
 public:
  explicit CTracked(std::function<void()> onDestroy = {}) : onDestroy(std::move(onDestroy)) {}
  ~CTracked() override {
    if (onDestroy) onDestroy();
  }

  CKpObject* receivedLink = nullptr;
  void SetLink(CKpObject* link) override {
    receivedLink = link;
    CKpObject::SetLink(link);
  }

 private:
  std::function<void()> onDestroy;
};

inline P<CKpString> S(const char16_t* text) { return MakeString(text); }
