#pragma once
// The text elements' part of IDbHasPath (the text element and the legacy text element): a text is
// a text shape that never snaps to the pixel grid, neither itself nor through children, so it
// takes no part in a snap run. Its path is the path the text is attached to (text on a path),
// which the text element supplies.

#include "document/elements/IDbHasPath.h"

class CTextShapePath : public virtual IDbHasPath {
 public:
  bool CanSnapToPixel() override { return false; }
  bool HasSnappableChildren() override { return false; }
  bool IsTextShape() override { return true; }
  bool GetSnapOffsetMode(bool) override { return false; }
  P<CDbElement> NewSnappedToPixel() override { return nullptr; }
  void ResetSnapState() override {}
  void ClearSnapFlag(bool) override { mSnapFlag = 0; }

  ~CTextShapePath() override = default;
};
