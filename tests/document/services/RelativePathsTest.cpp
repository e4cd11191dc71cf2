#include "document/services/RelativePaths.h"

#include <gtest/gtest.h>

#include <fstream>

#include "base/CKpFile.h"
#include "base/CKpString.h"
#include "base/EVekErr.h"
#include "tests/platform/TempFolder.h"

namespace {

TEST(RelativePaths, ParentPathAndScheme) {
  EXPECT_EQ(u"a/b", ParentPath(u"a/b/c", u'/'));
  EXPECT_EQ(u"a", ParentPath(u"a/b/", u'/'));
  EXPECT_EQ(u"", ParentPath(u"/a", u'/'));
  EXPECT_EQ(u"", ParentPath(u"abc", u'/'));
  EXPECT_EQ(u"", ParentPath(u"", u'/'));
  EXPECT_EQ(u"", ParentPath(u"/", u'/'));
  EXPECT_FALSE(StartsWithFileScheme(u"file://"));
  EXPECT_TRUE(StartsWithFileScheme(u"FILE:///a"));
  EXPECT_FALSE(StartsWithFileScheme(u"http://x/a"));
}

TEST(RelativePaths, MakeRelativeClimbsByWholeComponents) {
  struct Case {
    const char16_t *target, *base, *relative;
  };
  const Case cases[] = {
      {u"/site/img/a.gif", u"/site/pages", u"../img/a.gif"},
      {u"/site/pages/a.htm", u"/site/pages", u"a.htm"},
      {u"/site/pages/a.htm", u"/site/pages/", u"a.htm"},
      {u"/Site/Img/a.gif", u"/site/img", u"a.gif"},
      {u"/site/a.gif", u"", u"site/a.gif"},
      {u"/a/bc/x", u"/a/b", u"../bc/x"},  // '/a/b' is no prefix of the folder '/a/bc'
      {u"/a", u"/a/b/c", u"../../"},        // the target is a folder above the base
      {u"file:///v/other/x.htm", u"file:///v/site/pages", u"../../other/x.htm"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.target, c.target + std::char_traits<char16_t>::length(c.target)));
    EXPECT_EQ(c.relative, MakeRelativePath(c.target, c.base));
  }
}

TEST(RelativePaths, ResolveAppliesDotsAndStaysBelowTheRoot) {
  EXPECT_EQ(u"file:///x/b/c.htm", ResolveRelativePath(u"../b/c.htm", u"file:///x/y"));
  EXPECT_EQ(u"file:///x/y/c.htm", ResolveRelativePath(u"c.htm", u"file:///x/y/"));
  EXPECT_EQ(u"file:///x/y/c.htm", ResolveRelativePath(u"./c.htm", u"file:///x/y"));
  EXPECT_EQ(u"file:///x/y/c.htm", ResolveRelativePath(u"d/./../c.htm", u"file:///x/y"));
  EXPECT_EQ(u"file:///c.htm", ResolveRelativePath(u"../../c.htm", u"file:///x/y"));
  EXPECT_EQ(u"/c", ResolveRelativePath(u"../c", u"/x"));
  const struct {
    const char16_t *relative, *base;
  } refused[] = {
      {u"../../../etc/passwd", u"file:///x/y"},
      {u"../a", u"file:///"},
      {u"%2e%2E/%2e./b", u"file:///x"},
      {u"../../a", u"/x"},
      {u"../a", u"x"},
  };
  for (const auto& c : refused) EXPECT_THROW(ResolveRelativePath(c.relative, c.base), EBadParam);
}

// Files with awkward names: the relative link from one folder to each, resolved back against
// that folder's URL, names the same file.
TEST(RelativePaths, LinksRoundTripAwkwardNames) {
  TempFolder dir;
  ASSERT_FALSE(dir.Path().empty());
  ::mkdir(dir.Path("site").c_str(), 0700);
  ::mkdir(dir.Path("site/pages").c_str(), 0700);
  ::mkdir(dir.Path("site/my img").c_str(), 0700);
  const char* names[] = {"site/my img/a b.gif", "site/my img/100%.png", "site/my img/x#1.gif",
                         "site/my img/caf\xC3\xA9 \xE6\x97\xA5.gif", "site/my img/x..y.gif", "site/pages/here.htm"};
  P<CKpFile> folder = CKpFile::FromPath(MakeStringFromUtf8(dir.Path("site/pages").c_str()).get(), false);
  const WideString folderUrl(folder->GetURL()->View());
  for (const char* name : names) {
    SCOPED_TRACE(name);
    std::ofstream(dir.Path(name)) << "x";
    P<CKpFile> file = CKpFile::FromPath(MakeStringFromUtf8(dir.Path(name).c_str()).get(), false);
    const WideString url(file->GetURL()->View());
    const WideString link = MakeRelativePath(url, folderUrl);
    EXPECT_FALSE(StartsWithFileScheme(link));
    P<CKpFile> back = FileFromHref(link, folderUrl);
    EXPECT_TRUE(CKpFile::IsSame(file.get(), back.get()));
    EXPECT_EQ(WideString(file->GetName()->View()), WideString(back->GetName()->View()));
  }
  EXPECT_THROW(FileFromHref(u"../../../../../../../../../../../../../../../x", folderUrl), EBadParam);
}

}  // namespace
