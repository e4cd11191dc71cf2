#include "base/CKpObject.h"

#include "base/CKpString.h"
#include "base/ReadSection.h"
#include "base/xml/CXMLData.h"
#include "base/script/CKpJsObject.h"

CKpObject::~CKpObject() = default;

bool CKpObject::ChangeOwnCount(const CKpObject* object, int32_t delta) noexcept {
  read_section::Slot* own = read_section::tThreadSlot;
  if (!own || object->biasOwner.load(std::memory_order_relaxed) != own) return false;
  // The holder's BeginUnbias and its wait for readers either come before this section opens, and
  // the check below sees no owner, or find the section open and wait for the change to land.
  read_section::StNestableSection section(own);
  if (object->biasOwner.load(std::memory_order_acquire) != own) return false;
  int32_t next = object->biased.load(std::memory_order_relaxed) + delta;
  if (next > kOwnCountLimit || next < -kOwnCountLimit) {
    // The word carries kBiasFlag: no change to it destroys the object.
    object->count.fetch_add(next, std::memory_order_relaxed);
    next = 0;
  }
  object->biased.store(next, std::memory_order_relaxed);
  return true;
}

void CKpObject::Bias(const CKpObject* object, read_section::Slot* owner) noexcept {
  if (!owner || object->biasOwner.load(std::memory_order_relaxed)) return;
  // The flag first: a thread that sees the owner also sees a word that no release takes to 0.
  object->count.fetch_add(kBiasFlag, std::memory_order_relaxed);
  object->biasOwner.store(owner, std::memory_order_release);
}

read_section::Slot* CKpObject::BeginUnbias(const CKpObject* object) noexcept {
  return object->biasOwner.exchange(nullptr, std::memory_order_acq_rel);
}

void CKpObject::FinishUnbias(const CKpObject* object) noexcept {
  const int32_t own = object->biased.load(std::memory_order_relaxed);
  object->biased.store(0, std::memory_order_relaxed);
  // The holder's reference is in the word, so this never reaches 0.
  object->count.fetch_add(own - kBiasFlag, std::memory_order_acq_rel);
}

bool CKpObject::MatchesScriptObject(JsObjectRef) const { return true; }

P<CKpString> CKpObject::ToString() const { return GetEmptyString(); }

bool CKpObject::AsBool() const { return false; }

int32_t CKpObject::AsLong() const { return 0; }

double CKpObject::AsDouble() const { return 0.0; }

JsValueWord CKpObject::ToJsValue() const { return kJsVoidValue; }

CXMLData CKpObject::ToXMLData(P<CKpJsObject>& scriptObject) const {
  scriptObject = nullptr;
  return CXMLData(u"void");
}

void CKpObject::SetLink(CKpObject* newLink) { link = newLink; }

CKpObject* CKpObject::GetLink() const { return link; }

CTile* CKpObject::AsTile() { return nullptr; }

P<CKpString> ToString(const CKpObject* object) {
  return object ? object->ToString() : GetEmptyString();
}

bool AsBool(const CKpObject* object) { return object && object->AsBool(); }

int32_t AsLong(const CKpObject* object) { return object ? object->AsLong() : 0; }

double AsDouble(const CKpObject* object) { return object ? object->AsDouble() : 0.0; }

JsValueWord ToJsValue(const CKpObject* object) {
  return object ? object->ToJsValue() : kJsNullValue;
}
