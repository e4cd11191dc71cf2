#pragma once
// Template parts of CKpFsItemFileImp.h.

#include <string>

template <typename Exists>
WideString FirstFreeDuplicateName(const WideString& base, const WideString& mark, const WideString& extension,
                                  Exists exists) {
  for (int n = 0;; ++n) {
    WideString name = base + mark;
    if (n > 0) {
      name += u' ';
      for (char c : std::to_string(n)) name += static_cast<WideChar>(c);
    }
    if (!extension.empty()) name += u'.' + extension;
    if (!exists(name)) return name;
  }
}
