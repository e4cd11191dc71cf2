#include "commands/BusyCommands.h"

#include <gtest/gtest.h>

namespace {

TEST(BusyCommands, OnlyTheListedCommandsRunWhileBusy) {
  const struct {
    int32_t command;
    bool allowed;
  } cases[] = {
      {33108, false}, {33109, true},  {33110, false}, {33111, false}, {33112, true},  {33115, true},
      {33116, false}, {33174, false}, {33175, true},  {33176, true},  {33177, false}, {33178, true},
      {33179, false}, {33180, true},  {33181, false}, {33268, true},  {33275, true},  {33327, true},
      {33356, false}, {33357, true},  {33363, true},  {33370, true},  {33371, false}, {45006, false},
      {45007, true},  {45009, true},  {45010, false}, {0, false},     {-33109, false},
  };
  for (const auto& c : cases) EXPECT_EQ(IsCommandAllowedWhileBusy(c.command), c.allowed) << c.command;
}

}  // namespace
