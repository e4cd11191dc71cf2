#include "platform/MailDelivery.h"

#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <mutex>
#include <string>

#include "platform/Files_p.h"

using namespace files;

namespace {

std::mutex gMutex;
std::string gOutbox;  // empty: the default
int gNextMessage = 1;  // where the search for a free message name starts

constexpr char kBase64[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
// Lines of base64 text are kept to 76 characters, as mail requires.
constexpr size_t kBase64LineLength = 76;

std::string Base64Lines(const std::string& bytes) {
  std::string out;
  out.reserve(bytes.size() / 3 * 4 + bytes.size() / 57 * 2 + 8);
  size_t column = 0;
  for (size_t i = 0; i < bytes.size(); i += 3) {
    const size_t n = std::min<size_t>(3, bytes.size() - i);
    uint32_t word = static_cast<uint8_t>(bytes[i]) << 16;
    if (n > 1) word |= static_cast<uint8_t>(bytes[i + 1]) << 8;
    if (n > 2) word |= static_cast<uint8_t>(bytes[i + 2]);
    out += kBase64[(word >> 18) & 63];
    out += kBase64[(word >> 12) & 63];
    out += n > 1 ? kBase64[(word >> 6) & 63] : '=';
    out += n > 2 ? kBase64[word & 63] : '=';
    column += 4;
    if (column >= kBase64LineLength) {
      out += "\r\n";
      column = 0;
    }
  }
  if (column) out += "\r\n";
  return out;
}

std::string DefaultOutbox() {
  const char* config = ::getenv("XDG_CONFIG_HOME");
  std::string base;
  if (config && config[0] == '/') {
    base = config;
  } else {
    const char* home = ::getenv("HOME");
    if (!home || home[0] != '/') return {};
    base = JoinPath(home, ".config");
  }
  return JoinPath(JoinPath(base, "Emberlane"), "Outbox");
}

// Makes each missing level of the folder (owner only) and accepts the folder itself only when it
// is a real folder of this user.
OSErr EnsureOwnFolder(const std::string& folder) {
  std::string made;
  for (size_t start = 1; start <= folder.size();) {
    size_t end = folder.find('/', start);
    if (end == std::string::npos) end = folder.size();
    made = folder.substr(0, end);
    start = end + 1;
    if (::mkdir(made.c_str(), 0700) != 0 && errno != EEXIST) return ErrorFromErrno(errno);
  }
  struct stat st;
  if (::lstat(folder.c_str(), &st) != 0) return ErrorFromErrno(errno);
  if (!S_ISDIR(st.st_mode) || st.st_uid != ::geteuid()) return dirNFErr;
  return noErr;
}

OSErr ReadWholeFile(const std::string& path, std::string& out) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return errno == ENOENT ? fnfErr : ErrorFromErrno(errno);
  struct stat st;
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    return paramErr;
  }
  char buffer[65536];
  for (;;) {
    const ssize_t got = ::read(fd, buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) {
      const int error = errno;
      ::close(fd);
      return ErrorFromErrno(error);
    }
    if (got == 0) break;
    out.append(buffer, static_cast<size_t>(got));
  }
  ::close(fd);
  return noErr;
}

OSErr WriteAll(int fd, const std::string& text) {
  size_t done = 0;
  while (done < text.size()) {
    const ssize_t wrote = ::write(fd, text.data() + done, text.size() - done);
    if (wrote < 0 && errno == EINTR) continue;
    if (wrote < 0) return ErrorFromErrno(errno);
    done += static_cast<size_t>(wrote);
  }
  return noErr;
}

// The attachment's name as a quoted MIME parameter: quotes, backslashes and line breaks (which
// would end the header) are left out.
std::string QuotedName(const std::string& path) {
  const size_t slash = path.rfind('/');
  std::string name;
  for (char c : path.substr(slash == std::string::npos ? 0 : slash + 1))
    if (c != '"' && c != '\\' && c != '\r' && c != '\n') name += c;
  return "\"" + name + "\"";
}

}  // namespace

std::string GetMailOutboxFolder() {
  std::lock_guard lock(gMutex);
  return gOutbox.empty() ? DefaultOutbox() : gOutbox;
}

void SetMailOutboxFolder(const char* folder) {
  std::lock_guard lock(gMutex);
  gOutbox = folder ? folder : "";
  gNextMessage = 1;
}

OSErr SendFileByEmail(const char* path) {
  if (!path || !path[0]) return paramErr;
  std::string contents;
  if (OSErr err = ReadWholeFile(path, contents); err != noErr) return err;
  const std::string outbox = GetMailOutboxFolder();
  if (outbox.empty()) return fnfErr;
  if (OSErr err = EnsureOwnFolder(outbox); err != noErr) return err;

  const std::string boundary = "=_emberlane_attachment_boundary";
  std::string message;
  message += "MIME-Version: 1.0\r\n";
  message += "Content-Type: multipart/mixed; boundary=\"" + boundary + "\"\r\n\r\n";
  message += "--" + boundary + "\r\n";
  message += "Content-Type: application/octet-stream; name=" + QuotedName(path) + "\r\n";
  message += "Content-Transfer-Encoding: base64\r\n";
  message += "Content-Disposition: attachment; filename=" + QuotedName(path) + "\r\n\r\n";
  message += Base64Lines(contents);
  message += "--" + boundary + "--\r\n";

  // Written under a private temporary name, then linked to the first free message name: link
  // fails rather than replace, so no message is ever overwritten.
  std::string temporary = JoinPath(outbox, ".message-XXXXXX");
  const int fd = ::mkstemp(temporary.data());
  if (fd < 0) return ErrorFromErrno(errno);
  OSErr err = WriteAll(fd, message);
  if (err == noErr && ::fsync(fd) != 0) err = ErrorFromErrno(errno);
  ::close(fd);
  std::lock_guard lock(gMutex);
  for (int n = gNextMessage; err == noErr; ++n) {
    const std::string target = JoinPath(outbox, "message-" + std::to_string(n) + ".eml");
    if (::link(temporary.c_str(), target.c_str()) == 0) {
      gNextMessage = n + 1;
      break;
    }
    if (errno != EEXIST) err = ErrorFromErrno(errno);
  }
  ::unlink(temporary.c_str());
  return err;
}
