#include "base/OutOfMem.h"

#include <gtest/gtest.h>

#include <new>
#include <vector>

#include "base/CKpObject.h"
#include "base/EVekErr.h"

namespace {

// Asks for more storage than the address space holds: the library throws std::bad_alloc.
void AskForEverything() {
  std::vector<char> storage;
  storage.reserve(storage.max_size());
}

TEST(OutOfMem, AFailedAllocationArrivesAsOutOfMem) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "AddressSanitizer ends the process on an impossible allocation instead of throwing";
#endif
  EXPECT_THROW(WithOutOfMem(AskForEverything), EOutOfMem);
  EXPECT_THROW(WithOutOfMem([] { throw std::bad_array_new_length(); }), EOutOfMem);
  try {
    WithOutOfMem([] { throw std::bad_alloc(); });
    FAIL();
  } catch (const EVekErr& error) {
    EXPECT_EQ(kEOutOfMem, error.GetCode());
    EXPECT_FALSE(error.GetPayload());
  }
}

TEST(OutOfMem, OtherOutcomesPassUnchanged) {
  EXPECT_EQ(7, WithOutOfMem([] { return 7; }));
  int value = 0;
  int& same = WithOutOfMem([&]() -> int& { return value; });
  EXPECT_EQ(&value, &same);
  EXPECT_THROW(WithOutOfMem([] { throw EBadParam(); }), EBadParam);
  EXPECT_THROW(WithOutOfMem([] { throw std::length_error("long"); }), std::length_error);
}

// An object whose constructor asks for more than there is: making one is EOutOfMem, not the
// library's exception, though the object's own storage was had.
class GreedyObject : public CKpObject {
 public:
  GreedyObject() { AskForEverything(); }
};

TEST(OutOfMem, MakingAnObjectWhoseConstructorRunsOutIsOutOfMem) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "AddressSanitizer ends the process on an impossible allocation instead of throwing";
#endif
  EXPECT_THROW(MakeObject<GreedyObject>(), EOutOfMem);
}

}  // namespace
