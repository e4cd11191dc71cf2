#include "document/services/CApuPath.h"

#include <gtest/gtest.h>

#include "libs/pathengine/PgPath.h"

namespace {

PgPathPtr Segment(float length) {
  PgPathPtr path = PgCreatePath();
  PgMoveTo(path.get(), 0, 0);
  PgLineTo(path.get(), length, 0);
  return path;
}

TEST(CApuPath, SetPathReplacesTheHeldPathAndKeepsOneHandedBack) {
  P<CApuPath> holder = CApuPath::Create(Segment(10));
  PgPathPtr next = Segment(20);
  PgPath* raw = next.get();
  holder->SetPath(std::move(next));
  ASSERT_EQ(holder->GetPath(), raw);
  EXPECT_EQ(raw->magic, kPgPathLive);

  // The held path handed back as if the caller owned it: kept, never freed under the holder.
  holder->SetPath(PgPathPtr(raw));
  EXPECT_EQ(holder->GetPath(), raw);
  EXPECT_EQ(holder->GetPath()->magic, kPgPathLive);
  EXPECT_EQ(holder->GetPath()->contourCount, 1);

  holder->SetPath(nullptr);
  EXPECT_EQ(holder->GetPath(), nullptr);
  holder->SetPath(nullptr);  // a holder of nothing frees nothing
  EXPECT_EQ(holder->GetPath(), nullptr);
}

}  // namespace
