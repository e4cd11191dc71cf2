#include "base/tables/LocaleTable.h"

#include <map>

namespace {

struct Row {
  const char* key;
  const char* region;
};

// Every value but the two Chinese ones is the key, '-' and the region.
constexpr Row kRows[] = {
    {"af", "ZA"},      {"am", "ET"},      {"ar", "SA"},      {"arn", "CL"},     {"as", "IN"},
    {"az-Cyrl", "AZ"}, {"az-Latn", "AZ"}, {"ba", "RU"},      {"be", "BY"},      {"bg", "BG"},
    {"bn", "IN"},      {"bo", "CN"},      {"br", "FR"},      {"bs-Cyrl", "BA"}, {"bs-Latn", "BA"},
    {"ca", "ES"},      {"co", "FR"},      {"cs", "CZ"},      {"cy", "GB"},      {"da", "DK"},
    {"de", "DE"},      {"dsb", "DE"},     {"dv", "MV"},      {"el", "GR"},      {"en", "US"},
    {"es", "ES"},      {"et", "EE"},      {"eu", "ES"},      {"fa", "IR"},      {"fi", "FI"},
    {"fil", "PH"},     {"fo", "FO"},      {"fr", "FR"},      {"fy", "NL"},      {"ga", "IE"},
    {"gd", "GB"},      {"gl", "ES"},      {"gsw", "FR"},     {"gu", "IN"},      {"ha-Latn", "NG"},
    {"he", "IL"},      {"hi", "IN"},      {"hr", "HR"},      {"hsb", "DE"},     {"hu", "HU"},
    {"hy", "AM"},      {"id", "ID"},      {"ig", "NG"},      {"ii", "CN"},      {"is", "IS"},
    {"it", "IT"},      {"iu-Cans", "CA"}, {"iu-Latn", "CA"}, {"ja", "JP"},      {"ka", "GE"},
    {"kk", "KZ"},      {"kl", "GL"},      {"km", "KH"},      {"kn", "IN"},      {"ko", "KR"},
    {"kok", "IN"},     {"ky", "KG"},      {"lb", "LU"},      {"lo", "LA"},      {"lt", "LT"},
    {"lv", "LV"},      {"mi", "NZ"},      {"mk", "MK"},      {"ml", "IN"},      {"mn", "CN"},
    {"moh", "CA"},     {"mr", "IN"},      {"ms", "MY"},      {"mt", "MT"},      {"nb", "NO"},
    {"ne", "NP"},      {"nl", "NL"},      {"nn", "NO"},      {"nso", "ZA"},     {"oc", "FR"},
    {"or", "IN"},      {"pa", "IN"},      {"pl", "PL"},      {"prs", "AF"},     {"ps", "AF"},
    {"pt", "BR"},      {"qut", "GT"},     {"quz", "BO"},     {"rm", "CH"},      {"ro", "RO"},
    {"ru", "RU"},      {"rw", "RW"},      {"sa", "IN"},      {"sah", "RU"},     {"se", "NO"},
    {"si", "LK"},      {"sk", "SK"},      {"sl", "SI"},      {"sma", "NO"},     {"smj", "NO"},
    {"smn", "FI"},     {"sms", "FI"},     {"sq", "AL"},      {"sr-Cyrl", "CS"}, {"sr-Latn", "CS"},
    {"sv", "SE"},      {"sw", "KE"},      {"syr", "SY"},     {"ta", "IN"},      {"te", "IN"},
    {"tg-Cyrl", "TJ"}, {"th", "TH"},      {"tk", "TM"},      {"tn", "ZA"},      {"tr", "TR"},
    {"tt", "RU"},      {"tzm", "DZ"},     {"ug", "CN"},      {"uk", "UA"},      {"ur", "PK"},
    {"uz-Cyrl", "UZ"}, {"uz-Latn", "UZ"}, {"vi", "VN"},      {"wo", "SN"},      {"xh", "ZA"},
    {"yo", "NG"},      {"zu", "ZA"},
};
static_assert(std::size(kRows) + 2 == 129, "the table has 129 rows with the two Chinese ones");

std::map<std::string, std::string> BuildTable() {
  std::map<std::string, std::string> table;
  for (const Row& row : kRows) table.emplace(row.key, std::string(row.key) + "-" + row.region);
  table.emplace("zh-Hans", "zh-CN");
  table.emplace("zh-Hant", "zh-TW");
  return table;
}

const std::map<std::string, std::string> gLocaleTable = BuildTable();

}  // namespace

std::string FindDefaultLocale(const std::string& language) {
  auto found = gLocaleTable.find(language);
  return found == gLocaleTable.end() ? std::string() : found->second;
}
