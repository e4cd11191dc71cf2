#include "base/ScriptSourceText.h"

#include <limits>

#include "base/CKpDict.h"
#include "base/CKpString.h"
#include "base/CKpStringFactory.h"
#include "base/CollectionLimits.h"
#include "base/IEnumeration.h"
#include "base/IVector.h"
#include "base/KpValueHooks.h"

namespace {

void AppendText(WideString& out, const CKpString* text) {
  if (!text) return;
  if (out.size() + static_cast<size_t>(text->GetLength()) >
      static_cast<size_t>(std::numeric_limits<int32_t>::max()))
    ThrowOutOfMemory();
  out.append(text->View());
}

void AppendSource(WideString& out, const CKpObject* value, int32_t depth) {
  if (!value) {
    out.append(u"null");
    return;
  }
  if (auto* string = dynamic_cast<const CKpString*>(value)) {
    AppendText(out, string->ToScriptLiteral(true));
    return;
  }
  if (auto* vector = dynamic_cast<const IVector*>(value)) {
    StCollectionWalkLevel level(CollectionWalk::kScriptSource, vector);
    out.push_back(u'[');
    for (int32_t i = 0; i < vector->Count(); ++i) {
      if (i > 0) out.push_back(u',');
      AppendSource(out, vector->At(i), depth + 1);
    }
    out.push_back(u']');
    return;
  }
  if (auto* dict = dynamic_cast<const CKpDict*>(value)) {
    StCollectionWalkLevel level(CollectionWalk::kScriptSource, dict);
    auto* readable = const_cast<CKpDict*>(dict);
    P<IEnumeration> names = readable->EnumerateProperties();
    out.push_back(u'{');
    bool first = true;
    while (names->HasMore()) {
      P<CKpObject> name = names->Next();
      if (!first) out.push_back(u',');
      first = false;
      AppendText(out, ToString(name));
      out.push_back(u':');
      AppendSource(out, readable->GetValue(name), depth + 1);
    }
    out.push_back(u'}');
    return;
  }
  AppendText(out, OtherObjectScriptSource(value, depth));
}

}  // namespace

P<CKpString> ValueToScriptSource(const CKpObject* value) {
  WideString source;
  WithOutOfMem([&] { AppendSource(source, value, 0); });
  return CKpStringFactory::Get().MakeCountedString(source.data(),
                                                   static_cast<int32_t>(source.size()), 0);
}
