#include "document/io/IReader.h"

bool IReader::IsMacType(uint32_t type) { return type == GetMacType(); }

void IReader::SetImporting(bool importing) { mImporting = importing ? 1 : 0; }
