#include "base/CKpCondition.h"

#include "base/EVekErr.h"

CKpCondition::CKpCondition() : imp(ThrowIfNull(NewConditionImp())) {}

CKpCondition::~CKpCondition() { delete imp; }
