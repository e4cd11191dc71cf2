#pragma once
// The symbol subsystem's answers to what the document manager asks of symbol editing: symbol
// databases with their chain of owning databases, copies of symbols to edit, and showing and
// leaving symbol editing. The application installs it (app/Wiring.cpp).

#include "document/services/SymbolEditingServices.h"

ISymbolEditingServices& GetSymbolEditing();
