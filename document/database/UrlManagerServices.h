#pragma once
// What the document's web-object services need of the URL manager, the application's library of
// link texts that the URL panel offers: the position of a link text in its list and the link
// object the panel edits while no web object is selected.
//
// The application installs the manager once it exists. Until then (a test, a batch tool) the
// defaults below stand for a manager whose list is empty and whose current link object is an
// empty hotspot made on first use and kept for the rest of the run. Main thread only.

#include <cstdint>

#include "base/CKpObject.h"
#include "base/CKpString.h"
#include "document/web/CDbURL.h"

class IUrlManagerServices {
 public:
  virtual ~IUrlManagerServices() = default;

  // The position of the link text in the manager's list; -1 when it is absent or null.
  virtual int32_t FindUrl(CKpString* /*url*/) { return -1; }
  // The link object that stands for the panel while nothing is selected, never null.
  virtual P<CDbURL> GetCurrentLinkObject() {
    if (!mCurrentLink) mCurrentLink = CDbURL::NewFromRect(FloatRect{0, 0, 0, 0});
    return mCurrentLink;
  }

 private:
  P<CDbURL> mCurrentLink;
};

// The installed services, or the defaults.
IUrlManagerServices& GetUrlManagerServices();
// Not owned: the implementation outlives its installation. Null puts the defaults back.
void SetUrlManagerServices(IUrlManagerServices* services);
