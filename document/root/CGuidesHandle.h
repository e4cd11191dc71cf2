#pragma once
// CGuidesHandle: the guide positions of one orientation of a page (x values of vertical guides,
// y values of horizontal ones), in pixels, in the order they were placed. A page root holds one
// per orientation; snapping and the HTML export read them.

#include <cstdint>
#include <vector>

#include "base/CKpObject.h"

class CGuidesHandle : public virtual CKpObject {
 public:
  // An empty guide set.
  static P<CGuidesHandle> Create();
  CGuidesHandle() = default;
  ~CGuidesHandle() override;

  int32_t GetCount() const { return static_cast<int32_t>(mGuides.size()); }
  // EBadParam for an index outside 0 .. count - 1.
  double GetGuide(int32_t index) const;
  void AddGuide(double position) { mGuides.push_back(position); }
  // EBadParam for an index outside 0 .. count - 1.
  void RemoveGuide(int32_t index);
  P<CGuidesHandle> Copy() const;

 private:
  std::vector<double> mGuides;
};
