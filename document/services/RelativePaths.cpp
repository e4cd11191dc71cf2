#include "document/services/RelativePaths.h"

#include "base/CKpFile.h"
#include "base/CKpString.h"
#include "base/EVekErr.h"

namespace {

WideChar LowerAscii(WideChar unit) { return (unit >= 'A' && unit <= 'Z') ? static_cast<WideChar>(unit + 32) : unit; }

bool EqualNoCase(WideStringView a, WideStringView b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (LowerAscii(a[i]) != LowerAscii(b[i])) return false;
  return true;
}

// The component with "%2e" read as '.', for the dot tests only (a name keeps its escapes).
WideString DecodedDots(WideStringView component) {
  WideString out;
  for (size_t i = 0; i < component.size(); ++i) {
    if (component[i] == '%' && i + 2 < component.size() && component[i + 1] == '2' &&
        LowerAscii(component[i + 2]) == 'e') {
      out += u'.';
      i += 2;
    } else {
      out += component[i];
    }
  }
  return out;
}

// Units of the base that no ".." may remove.
size_t RootLength(WideStringView base) {
  if (StartsWithFileScheme(base)) return base.size() > 7 && base[7] == '/' ? 8 : 7;
  return !base.empty() && base[0] == '/' ? 1 : 0;
}

}  // namespace

bool StartsWithFileScheme(WideStringView text) {
  return text.size() > 7 && EqualNoCase(text.substr(0, 7), u"file://");
}

WideString ParentPath(WideStringView path, WideChar separator) {
  if (path.empty()) return WideString();
  size_t from = path.size() - 1;
  if (path[from] == separator) {
    if (from == 0) return WideString();
    --from;
  }
  const size_t found = path.rfind(separator, from);
  return found == WideStringView::npos ? WideString() : WideString(path.substr(0, found));
}

WideString ResolveRelativePath(WideStringView relative, WideStringView base) {
  const size_t root = RootLength(base);
  WideString result(base);
  size_t start = 0;
  for (;;) {
    const size_t end = relative.find(u'/', start);
    const WideStringView component = relative.substr(start, end == WideStringView::npos ? WideStringView::npos : end - start);
    const WideString dots = DecodedDots(component);
    if (dots == u"..") {
      // Nothing left below the root (a trailing '/' alone is no component).
      const size_t length = !result.empty() && result.back() == u'/' ? result.size() - 1 : result.size();
      if (length <= root) throw EBadParam();
      result = ParentPath(result, u'/');
      // A relative base keeps its first component: emptied, the next name would become absolute.
      if (root == 0 && result.empty()) throw EBadParam();
      if (result.size() < root) result = WideString(base.substr(0, root));
    } else if (dots != u".") {
      if (result.empty() || result.back() != u'/') result += u'/';
      result += component;
    }
    if (end == WideStringView::npos) break;
    start = end + 1;
  }
  return result;
}

P<CKpFile> FileFromHref(WideStringView reference, WideStringView baseFolderUrl) {
  const WideString url = StartsWithFileScheme(reference) ? WideString(reference)
                                                          : ResolveRelativePath(reference, baseFolderUrl);
  P<CKpString> text = MakeStringFromStdString(url);
  return CKpFile::FromURL(text.get(), false);
}

WideString MakeRelativePath(WideStringView target, WideStringView base) {
  WideString result;
  WideString folder(base);
  while (!folder.empty()) {
    const bool prefix = folder.size() <= target.size() && EqualNoCase(target.substr(0, folder.size()), folder);
    if (prefix && (folder.size() == target.size() || folder.back() == u'/' || target[folder.size()] == u'/')) break;
    result += u"../";
    folder = ParentPath(folder, u'/');
  }
  WideStringView rest = target.substr(std::min(folder.size(), target.size()));
  if (!rest.empty() && rest[0] == u'/') rest.remove_prefix(1);
  result += rest;
  return result;
}
