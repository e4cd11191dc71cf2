#include "base/CPropertyList.h"

#include <new>

#include "base/CKpDict.h"
#include "base/CKpFile.h"
#include "base/CKpStreams.h"
#include "base/CKpString.h"
#include "base/CPropertyListReader.h"
#include "base/CPropertyListWriter.h"
#include "base/EVekErr.h"
#include "base/IVector.h"

CPropertyList::CPropertyList() : dict(NewDict()) {}

CPropertyList::~CPropertyList() = default;

P<CPropertyList> NewPropertyList(const CKpFile* file) {
  auto* list = new (std::nothrow) CPropertyList();
  if (!list) throw EOutOfMem();
  P<CPropertyList> result = P<CPropertyList>::Adopt(list);
  if (file) result->ReadFromFile(file);
  return result;
}

P<CPropertyList> NewPropertyList() { return NewPropertyList(nullptr); }

P<CKpDict> CPropertyList::GetDict(CKpObject* key) { return DynamicPointerCast<CKpDict>(dict->GetValue(key)); }

P<CKpString> CPropertyList::GetString(CKpObject* key) {
  return DynamicPointerCast<CKpString>(dict->GetValue(key));
}

P<IVector> CPropertyList::GetVector(CKpObject* key) { return DynamicPointerCast<IVector>(dict->GetValue(key)); }

bool CPropertyList::GetBool(CKpObject* key) { return dict->GetBool(key); }
double CPropertyList::GetDouble(CKpObject* key) { return dict->GetDouble(key); }
int32_t CPropertyList::GetLong(CKpObject* key) { return dict->GetLong(key); }
void CPropertyList::SetValue(CKpObject* key, CKpDict* value) { dict->SetValue(key, value); }
void CPropertyList::SetValue(CKpObject* key, CKpString* value) { dict->SetValue(key, value); }
void CPropertyList::SetValue(CKpObject* key, IVector* value) { dict->SetValue(key, value); }
void CPropertyList::SetBool(CKpObject* key, bool value) { dict->SetBool(key, value); }
void CPropertyList::SetDouble(CKpObject* key, double value) { dict->SetDouble(key, value); }
void CPropertyList::SetLong(CKpObject* key, int32_t value) { dict->SetLong(key, value); }

void CPropertyList::ReadFromFile(const CKpFile* file) {
  if (!file) throw EBadParam();
  P<IKpInputStream> stream = NewFileInputStream(file->GetSpec(), kNoFileTypeHint, 0);
  CPropertyListReader reader(stream);
  P<CKpDict> read = reader.Read();
  dict = read ? read : NewDict();
}

void CPropertyList::WriteToFile(const CKpFile* file) {
  if (!file) throw EBadParam();
  P<CKpFile> target = CKpFile::ResolveAlias(file);
  // Beside the file, under a name no other writer has, so that the exchange stays on its volume.
  P<CKpFile> temp = CKpFile::NewTempFile(target->GetParent(), MakeString(u".plist-new"));
  ReplaceWithPropertyListFile(dict, target, temp, 0, 0);
}

void ReplaceWithPropertyListFile(CKpDict* dict, const CKpFile* file, const CKpFile* temp, uint32_t type,
                                 uint32_t creator) {
  if (!file || !temp) throw EBadParam();
  temp->CreateFile(type, creator);  // fails when an item of that name exists
  try {
    {
      P<IKpOutputStream> stream = NewFileOutputStream(temp->GetSpec(), -1);
      P<CPropertyListWriter> writer = NewPropertyListWriter(stream);
      writer->Write(dict);
      // Flushed to the disk and closed here, so a failure to complete the file is known before
      // it replaces anything.
      CloseFileOutputStream(stream);
    }
    temp->ExchangeWith(file);
  } catch (...) {
    CKpFile::DeleteIfExists(temp);
    throw;
  }
  // The former contents, when there were any; a file that stays behind harms nothing.
  try {
    CKpFile::DeleteIfExists(temp);
  } catch (const EVekErr&) {
  }
}
