#include "tools/ShapeBuilding.h"

#include <atomic>

#include "base/EVekErr.h"
#include "document/elements/CDbElement.h"

namespace {

std::atomic<RectanglePathMaker> gRectangleMaker{nullptr};

}  // namespace

void SetRectanglePathMaker(RectanglePathMaker maker) { gRectangleMaker.store(maker); }

P<CDbElement> NewRectanglePathElement(const FloatRect& rect, double roundness,
                                      const CPathAttrs* attributes, CKpObject* reserved,
                                      int32_t roundnessMode) {
  const RectanglePathMaker maker = gRectangleMaker.load();
  if (!maker) throw EInternalError();
  return maker(rect, roundness, attributes, reserved, roundnessMode);
}
