#include "app/AppActivity.h"

std::atomic<int32_t> gBackgroundDocOperations{0};

CAppSession& GetAppSession() {
  static CAppSession session;
  return session;
}
