#include "base/ObjectFromXMLData.h"

#include <algorithm>
#include <vector>

#include "base/CKpDict.h"
#include "base/CKpMutex.h"
#include "base/CKpString.h"
#include "base/IVector.h"
#include "base/EVekErr.h"
#include "base/xml/CXMLData.h"
#include "base/xml/XmlDataValues.h"

namespace {

struct ConverterList {
  CKpMutex mutex;
  std::vector<DictObjectConverter> converters;
};

ConverterList& Converters() {
  static ConverterList list;
  return list;
}

}  // namespace

P<CKpObject> ObjectFromXMLData(const CXMLData& record, bool resolve) {
  const WideString& kind = record.GetName();
  P<CKpObject> result;
  if (kind == u"void" || kind == u"null") {
    result = nullptr;
  } else if (kind == u"bool") {
    result = BoolToString(XmlDataToBool(record));
  } else if (kind == u"int") {
    result = MakeStringFromLong(XmlDataToInt(record));
  } else if (kind == u"double") {
    result = MakeStringFromDouble(XmlDataToDouble(record));
  } else if (kind == u"string") {
    result = XmlDataToString(record);
  } else if (kind == u"dict") {
    result = XmlDataToDict(record);
  } else if (kind == u"array") {
    result = XmlDataToArray(record);
  } else if (kind == u"obj") {
    result = XmlDataToObject(record);
  } else {
    result = MakeStringFromStdString(WideStringView(record.GetAttribute(u"value")));
  }
  return resolve ? ResolveDictObject(result) : result;
}

P<CKpObject> ResolveDictObject(const P<CKpObject>& object) {
  P<CKpDict> dict = DynamicPointerCast<CKpDict>(object);
  if (!dict) return object;
  std::vector<DictObjectConverter> converters;
  {
    ConverterList& list = Converters();
    StKpMutexLock lock(list.mutex);
    converters = list.converters;
  }
  for (DictObjectConverter converter : converters)
    if (P<CKpObject> converted = converter(dict)) return converted;
  return object;
}

void RegisterDictObjectConverter(DictObjectConverter converter) {
  if (!converter) return;
  ConverterList& list = Converters();
  StKpMutexLock lock(list.mutex);
  if (std::find(list.converters.begin(), list.converters.end(), converter) ==
      list.converters.end())
    list.converters.push_back(converter);
}

void UnregisterDictObjectConverter(DictObjectConverter converter) {
  ConverterList& list = Converters();
  StKpMutexLock lock(list.mutex);
  list.converters.erase(std::remove(list.converters.begin(), list.converters.end(), converter),
                        list.converters.end());
}
