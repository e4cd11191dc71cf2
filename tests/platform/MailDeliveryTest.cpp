// The mail stand-in: each sent file becomes one new message in the outbox.

#include <gtest/gtest.h>

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "platform/MailDelivery.h"
#include "tests/platform/TempFolder.h"

namespace {

std::vector<std::string> Entries(const std::string& folder) {
  std::vector<std::string> names;
  if (DIR* dir = ::opendir(folder.c_str())) {
    while (dirent* entry = ::readdir(dir))
      if (std::string(entry->d_name) != "." && std::string(entry->d_name) != "..")
        names.push_back(entry->d_name);
    ::closedir(dir);
  }
  return names;
}

class MailDeliveryTest : public ::testing::Test {
 protected:
  void SetUp() override { SetMailOutboxFolder(folder.Path("mail/outbox").c_str()); }
  void TearDown() override { SetMailOutboxFolder(nullptr); }
  TempFolder folder;
};

TEST_F(MailDeliveryTest, EachSendWritesOneNewMessageWithTheFileAttached) {
  folder.Write("page.png", "Man");  // base64 "TWFu"
  ASSERT_EQ(SendFileByEmail(folder.Path("page.png").c_str()), noErr);
  folder.Write("page.png", "Ma");  // base64 "TWE="
  ASSERT_EQ(SendFileByEmail(folder.Path("page.png").c_str()), noErr);

  EXPECT_EQ(Entries(folder.Path("mail/outbox")).size(), 2u);  // no temporary left over
  const std::string first = folder.Read("mail/outbox/message-1.eml");
  const std::string second = folder.Read("mail/outbox/message-2.eml");
  EXPECT_NE(first.find("filename=\"page.png\""), std::string::npos);
  EXPECT_NE(first.find("\r\n\r\nTWFu\r\n"), std::string::npos);
  EXPECT_NE(second.find("\r\n\r\nTWE=\r\n"), std::string::npos);
  struct stat st;
  ASSERT_EQ(::stat(folder.Path("mail/outbox").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 077, 0u);  // made for the owner alone
}

TEST_F(MailDeliveryTest, LongFilesAreWrappedAndNamesCannotBreakTheHeader) {
  folder.Write("a\"b.bin", std::string(300, '\xff'));
  ASSERT_EQ(SendFileByEmail(folder.Path("a\"b.bin").c_str()), noErr);
  const std::string message = folder.Read("mail/outbox/message-1.eml");
  EXPECT_NE(message.find("filename=\"ab.bin\""), std::string::npos);
  const size_t body = message.find("\r\n\r\n", message.find("Content-Disposition"));
  ASSERT_NE(body, std::string::npos);
  size_t lines = 0;
  for (size_t at = body + 4, next; (next = message.find("\r\n", at)) != std::string::npos &&
                                   message.compare(at, 2, "--") != 0;
       at = next + 2, ++lines)
    EXPECT_LE(next - at, 76u);
  EXPECT_EQ(lines, 6u);  // 300 bytes are 400 characters: five full lines and one of 20
}

TEST_F(MailDeliveryTest, NothingIsWrittenWhenTheFileOrTheOutboxCannotBeUsed) {
  EXPECT_EQ(SendFileByEmail(folder.Path("missing.png").c_str()), fnfErr);
  EXPECT_EQ(SendFileByEmail(nullptr), paramErr);
  EXPECT_EQ(SendFileByEmail(folder.Path().c_str()), paramErr);  // a folder is not a file
  EXPECT_TRUE(Entries(folder.Path("mail/outbox")).empty());

  // A link in place of the outbox would send the messages somewhere else.
  folder.Write("page.png", "x");
  ASSERT_EQ(::mkdir(folder.Path("other").c_str(), 0700), 0);
  ASSERT_EQ(::symlink(folder.Path("other").c_str(), folder.Path("link").c_str()), 0);
  SetMailOutboxFolder(folder.Path("link").c_str());
  EXPECT_NE(SendFileByEmail(folder.Path("page.png").c_str()), noErr);
  EXPECT_TRUE(Entries(folder.Path("other")).empty());
}

}  // namespace
