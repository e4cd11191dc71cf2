#include <gtest/gtest.h>

#include <string>

#include "platform/CFURL.h"
#include "tests/platform/TempFolder.h"

namespace {

std::string Text(CFStringRef s) {
  if (s == nullptr) return "<null>";
  char buffer[4096];
  return CFStringGetCString(s, buffer, sizeof buffer, kCFStringEncodingUTF8) ? buffer : "<bad>";
}

CFURLRef URL(const std::string& text) {
  return CFURLCreateWithBytes(kCFAllocatorDefault, reinterpret_cast<const UInt8*>(text.data()),
                              static_cast<CFIndex>(text.size()), kCFStringEncodingUTF8, nullptr);
}

}  // namespace

TEST(CFURL, FileURLsOfItemsRoundTrip) {
  TempFolder dir;
  ::mkdir(dir.Path("a b").c_str(), 0755);
  dir.Write("a b/\xC3\xA9t\xC3\xA9#1", "x");
  FSRef folder = dir.Ref("a b"), file = dir.Ref("a b/\xC3\xA9t\xC3\xA9#1"), back;
  CFURLRef folderURL = CFURLCreateFromFSRef(kCFAllocatorDefault, &folder);
  CFURLRef fileURL = CFURLCreateFromFSRef(kCFAllocatorDefault, &file);
  EXPECT_EQ(Text(CFURLGetString(folderURL)), "file://" + dir.Path() + "/a%20b/");
  EXPECT_EQ(Text(CFURLGetString(fileURL)), "file://" + dir.Path() + "/a%20b/%C3%A9t%C3%A9%231");
  ASSERT_TRUE(CFURLGetFSRef(fileURL, &back));
  EXPECT_EQ(FSCompareFSRefs(&file, &back), noErr);
  CFStringRef last = CFURLCopyLastPathComponent(fileURL);
  EXPECT_EQ(Text(last), "\xC3\xA9t\xC3\xA9#1");
  CFURLRef parent = CFURLCreateCopyDeletingLastPathComponent(kCFAllocatorDefault, fileURL);
  EXPECT_EQ(Text(CFURLGetString(parent)), Text(CFURLGetString(folderURL)));
  CFURLRef again = CFURLCreateCopyAppendingPathComponent(kCFAllocatorDefault, parent, last, false);
  EXPECT_EQ(Text(CFURLGetString(again)), Text(CFURLGetString(fileURL)));
  for (CFTypeRef object : {static_cast<CFTypeRef>(folderURL), static_cast<CFTypeRef>(fileURL),
                           static_cast<CFTypeRef>(last), static_cast<CFTypeRef>(parent), static_cast<CFTypeRef>(again)}) {
    CFRelease(object);
  }
}

TEST(CFURL, PathComponentsOfAssortedURLs) {
  struct Case {
    const char* url;
    const char* last;
    const char* parent;
    bool hasFileRef;
  } cases[] = {
      {"file:///", "/", "file:///", true},
      {"file://localhost/tmp/", "tmp", "file://localhost/", true},
      {"file:///no/such/thing.png", "thing.png", "file:///no/such/", false},
      {"http://example.invalid/a/b.html?q=1", "b.html", "http://example.invalid/a/", false},
      {"file://otherhost/tmp", "tmp", "file://otherhost/", false},
  };
  for (const Case& c : cases) {
    CFURLRef url = URL(c.url);
    ASSERT_NE(url, nullptr) << c.url;
    CFStringRef last = CFURLCopyLastPathComponent(url);
    CFURLRef parent = CFURLCreateCopyDeletingLastPathComponent(kCFAllocatorDefault, url);
    EXPECT_EQ(Text(last), c.last) << c.url;
    EXPECT_EQ(Text(CFURLGetString(parent)), c.parent) << c.url;
    FSRef ref;
    EXPECT_EQ(CFURLGetFSRef(url, &ref), c.hasFileRef) << c.url;
    CFRelease(last);
    CFRelease(parent);
    CFRelease(url);
  }
  EXPECT_EQ(URL("not a url"), nullptr);
  EXPECT_EQ(CFURLCreateWithBytes(kCFAllocatorDefault, reinterpret_cast<const UInt8*>("\xFF"), 1,
                                 kCFStringEncodingUTF8, nullptr),
            nullptr);
}
