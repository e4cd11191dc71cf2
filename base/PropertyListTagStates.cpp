#include "base/PropertyListTagStates_p.h"

#include <new>

#include "base/CKpDict.h"
#include "base/CKpString.h"
#include "base/CVector.h"
#include "base/EVekErr.h"
#include "base/IVector.h"
#include "base/PropertyListTags.h"

namespace {

template <typename State, typename... Args>
P<IPropertyListReaderState> MakeState(Args&&... args) {
  auto* state = new (std::nothrow) State(std::forward<Args>(args)...);
  if (!state) throw EOutOfMem();
  return P<IPropertyListReaderState>::Adopt(state);
}

// What a value element opens: a container for "dict" and "array", a scalar for the four scalar
// elements, nothing for anything else.
enum class ValueKind { kNone, kDict, kArray, kScalar };

ValueKind KindOfValue(const CKpString* name) {
  const PropertyListTags& tags = GetPropertyListTags();
  if (name == tags.dict.get()) return ValueKind::kDict;
  if (name == tags.array.get()) return ValueKind::kArray;
  if (name == tags.string.get() || name == tags.boolean.get() || name == tags.integer.get() ||
      name == tags.real.get())
    return ValueKind::kScalar;
  return ValueKind::kNone;
}

// Appends well-formed UTF-8 (the parser hands over nothing else) to UTF-16 text.
void AppendUtf8(WideString& text, const char* piece, int length) {
  if (length <= 0) return;
  const size_t start = text.size();
  // A byte never makes more than one unit.
  text.resize(start + static_cast<size_t>(length));
  WideChar* out = text.data() + start;
  const auto* bytes = reinterpret_cast<const unsigned char*>(piece);
  const auto* end = bytes + length;
  while (bytes < end) {
    const unsigned char lead = *bytes;
    if (lead < 0x80) {
      *out++ = lead;
      ++bytes;
      continue;
    }
    char32_t c;
    int size;
    if (lead < 0xE0) {
      c = lead & 0x1F, size = 2;
    } else if (lead < 0xF0) {
      c = lead & 0x0F, size = 3;
    } else {
      c = lead & 0x07, size = 4;
    }
    if (end - bytes < size) break;  // cannot happen with the parser's text
    for (int k = 1; k < size; ++k) c = (c << 6) | (bytes[k] & 0x3F);
    bytes += size;
    if (c >= 0x10000) {
      *out++ = static_cast<WideChar>(0xD7C0 + (c >> 10));
      *out++ = static_cast<WideChar>(0xDC00 | (c & 0x3FF));
    } else {
      *out++ = static_cast<WideChar>(c);
    }
  }
  text.resize(static_cast<size_t>(out - text.data()));
}

}  // namespace

IPropertyListReaderState::~IPropertyListReaderState() = default;

// --- Containers ---

bool CContainerTagState::StartElement(CKpString* name, IVector* attributes) {
  if (child) return child->StartElement(name, attributes);
  // Elements inside a scalar are ignored.
  if (scalarOpen) return true;
  StartOwnElement(name);
  return scalarOpen;
}

bool CContainerTagState::EndElement(CKpString* name) {
  if (scalarOpen) {
    // Closed first, so a failure while the value is made or taken loses that value only.
    scalarOpen = false;
    P<CKpString> value =
        text.empty() ? GetEmptyString() : MakeStringFromStdString(WideStringView(text));
    TakeScalar(value.get());
    return false;
  }
  if (!child) return EndsHere(name);
  if (!child->EndElement(name)) return false;
  // Dropped first, so a failure while the value is taken loses that value only.
  P<IPropertyListReaderState> ended = std::move(child);
  TakeChildValue(ended->GetValue());
  return false;
}

void CContainerTagState::CharacterData(CKpString* piece) {
  if (child) {
    child->CharacterData(piece);
  } else if (scalarOpen && piece) {
    text += piece->View();
  }
}

void CContainerTagState::CharacterDataUtf8(const char* piece, int length) {
  if (child) {
    child->CharacterDataUtf8(piece, length);
  } else if (scalarOpen) {
    AppendUtf8(text, piece, length);
  }
}

void CContainerTagState::TakeScalar(CKpString* value) { TakeChildValue(value); }

void CContainerTagState::OpenScalar() {
  scalarOpen = true;
  text.clear();
}

void CContainerTagState::OpenValue(CKpString* name) {
  switch (KindOfValue(name)) {
    case ValueKind::kDict:
      child = NewDictTagState();
      break;
    case ValueKind::kArray:
      child = NewVectorTagState();
      break;
    case ValueKind::kScalar:
      OpenScalar();
      break;
    case ValueKind::kNone:
      break;
  }
}

// --- plist ---

P<CKpObject> CPlistTagState::GetValue() { return value; }

void CPlistTagState::StartOwnElement(CKpString* name) {
  if (name == GetPropertyListTags().dict.get()) child = NewDictTagState();
}

bool CPlistTagState::EndsHere(CKpString* name) const { return name == GetPropertyListTags().plist.get(); }

void CPlistTagState::TakeChildValue(CKpObject* childValue) { value = dynamic_cast<CKpDict*>(childValue); }

// --- dict ---

CDictTagState::CDictTagState() : dict(NewDict()) {}

P<CKpObject> CDictTagState::GetValue() { return dict; }

void CDictTagState::StartOwnElement(CKpString* name) {
  if (expectKey) {
    if (name == GetPropertyListTags().key.get()) OpenScalar();
  } else {
    OpenValue(name);
  }
  expectKey = !expectKey;
}

bool CDictTagState::EndsHere(CKpString* name) const { return name == GetPropertyListTags().dict.get(); }

void CDictTagState::TakeChildValue(CKpObject* childValue) {
  if (expectKey) {
    // The child was a value. A value before any key has no key to go under and is lost.
    if (!key) throw EBadParam();
    dict->SetValue(key, childValue);
  } else {
    key = dynamic_cast<CKpString*>(childValue);
  }
}

void CDictTagState::TakeScalar(CKpString* value) {
  if (expectKey) {
    TakeChildValue(value);
  } else {
    key = value;
  }
}

// --- array ---

CVectorTagState::CVectorTagState() : vector(NewVector()) {}

P<CKpObject> CVectorTagState::GetValue() { return vector; }

void CVectorTagState::StartOwnElement(CKpString* name) { OpenValue(name); }

bool CVectorTagState::EndsHere(CKpString* name) const { return name == GetPropertyListTags().array.get(); }

void CVectorTagState::TakeChildValue(CKpObject* childValue) { vector->Append(childValue); }

// --- Factories ---

P<IPropertyListReaderState> NewPlistTagState() { return MakeState<CPlistTagState>(); }
P<IPropertyListReaderState> NewDictTagState() { return MakeState<CDictTagState>(); }
P<IPropertyListReaderState> NewVectorTagState() { return MakeState<CVectorTagState>(); }
