#include "base/CKpMutex.h"

#include "base/EVekErr.h"

CKpMutex::CKpMutex() { ThrowIfVekErr(MPCreateCriticalRegion(&region)); }

CKpMutex::~CKpMutex() {
  if (region) MPDeleteCriticalRegion(region);
  region = nullptr;
}

void CKpMutex::Lock() {
  if (region) MPEnterCriticalRegion(region, kDurationForever);
}

void CKpMutex::Unlock() {
  if (region) MPExitCriticalRegion(region);
}
