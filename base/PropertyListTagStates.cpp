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

// The child a value element opens: a container for "dict" and "array", a primitive for the four
// scalar elements, none for anything else.
P<IPropertyListReaderState> NewValueChild(CKpString* name) {
  const PropertyListTags& tags = GetPropertyListTags();
  if (name == tags.dict.get()) return NewDictTagState();
  if (name == tags.array.get()) return NewVectorTagState();
  if (name == tags.string.get() || name == tags.boolean.get() || name == tags.integer.get() ||
      name == tags.real.get())
    return NewPrimitiveTagState(name);
  return nullptr;
}

}  // namespace

IPropertyListReaderState::~IPropertyListReaderState() = default;

// --- Containers ---

void CContainerTagState::StartElement(CKpString* name, IVector* attributes) {
  if (child) {
    child->StartElement(name, attributes);
  } else {
    StartOwnElement(name);
  }
}

bool CContainerTagState::EndElement(CKpString* name) {
  if (!child) return EndsHere(name);
  if (!child->EndElement(name)) return false;
  // Dropped first, so a failure while the value is taken loses that value only.
  P<IPropertyListReaderState> ended = std::move(child);
  TakeChildValue(ended->GetValue());
  return false;
}

void CContainerTagState::CharacterData(CKpString* text) {
  if (child) child->CharacterData(text);
}

void CContainerTagState::CharacterDataUtf8(const char* text, int length) {
  if (child) child->CharacterDataUtf8(text, length);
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
    if (name == GetPropertyListTags().key.get()) child = NewPrimitiveTagState(name);
  } else {
    child = NewValueChild(name);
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

// --- array ---

CVectorTagState::CVectorTagState() : vector(NewVector()) {}

P<CKpObject> CVectorTagState::GetValue() { return vector; }

void CVectorTagState::StartOwnElement(CKpString* name) { child = NewValueChild(name); }

bool CVectorTagState::EndsHere(CKpString* name) const { return name == GetPropertyListTags().array.get(); }

void CVectorTagState::TakeChildValue(CKpObject* childValue) { vector->Append(childValue); }

// --- Scalars ---

CPrimitiveTagState::CPrimitiveTagState(CKpString* tag) : tag(tag) {}

void CPrimitiveTagState::StartElement(CKpString*, IVector*) {}

bool CPrimitiveTagState::EndElement(CKpString*) { return true; }

void CPrimitiveTagState::CharacterData(CKpString* piece) {
  if (piece) text += piece->View();
}

void CPrimitiveTagState::CharacterDataUtf8(const char* piece, int length) {
  // The parser hands over well-formed UTF-8 only; it is decoded straight onto the text.
  const auto* bytes = reinterpret_cast<const unsigned char*>(piece);
  const auto* end = bytes + length;
  while (bytes < end) {
    const unsigned char lead = *bytes;
    char32_t c;
    int size;
    if (lead < 0x80) {
      c = lead, size = 1;
    } else if (lead < 0xE0) {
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
      text.push_back(static_cast<WideChar>(0xD7C0 + (c >> 10)));
      text.push_back(static_cast<WideChar>(0xDC00 | (c & 0x3FF)));
    } else {
      text.push_back(static_cast<WideChar>(c));
    }
  }
}

P<CKpObject> CPrimitiveTagState::GetValue() {
  if (text.empty()) return GetEmptyString();
  return MakeStringFromStdString(text);
}

// --- Factories ---

P<IPropertyListReaderState> NewPlistTagState() { return MakeState<CPlistTagState>(); }
P<IPropertyListReaderState> NewDictTagState() { return MakeState<CDictTagState>(); }
P<IPropertyListReaderState> NewVectorTagState() { return MakeState<CVectorTagState>(); }
P<IPropertyListReaderState> NewPrimitiveTagState(CKpString* tag) { return MakeState<CPrimitiveTagState>(tag); }
