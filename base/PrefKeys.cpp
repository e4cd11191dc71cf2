#include "base/PrefKeys.h"

#include <iterator>

#include "base/CKpString.h"
#include "base/EVekErr.h"

// One dynamic initialiser per constant, in the order of the table (definition order within this
// file); the destructors therefore release them at exit in the reverse order.
namespace prefkey {
#define EMBERLANE_PREF_KEY(name) P<CKpString> name = InternString(u"" #name);
#include "base/PrefKeyList.h"
#undef EMBERLANE_PREF_KEY
}  // namespace prefkey

namespace {

const P<CKpString>* const kTable[] = {
#define EMBERLANE_PREF_KEY(name) &prefkey::name,
#include "base/PrefKeyList.h"
#undef EMBERLANE_PREF_KEY
};

static_assert(std::size(kTable) == kPrefKeyCount, "the key table and its count agree");

}  // namespace

P<CKpString> GetPrefKeyAt(int32_t index) {
  if (index < 0 || index >= kPrefKeyCount) throw EArrayIndexOutOfBounds();
  return *kTable[index];
}
