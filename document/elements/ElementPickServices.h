#pragma once
// What picking and collection in the element base ask of classes and services that live higher
// up or are not built yet: the layer class (which cel a layer shows in a state), the document
// manager (which open document holds an element) and the selection service of a database (the
// pick records of given elements).
//
// One implementation is installed from the application's wiring. The defaults answer as a run
// without layers and without open documents does: no element is a layer, no element belongs to an
// open document, and a database finds no pick record (each returns null). Main thread.

#include <cstdint>

#include "base/CKpObject.h"

class CDbDatabase;
class CDbElement;
class IVector;

class IElementPickServices {
 public:
  virtual ~IElementPickServices() = default;

  // Whether the element is a layer: hit tests reach a layer's elements through its cel only.
  virtual bool IsLayer(const CDbElement* /*element*/) { return false; }
  // The cel the layer holds for the state, retained; null when it holds none.
  virtual P<CDbElement> GetCelForState(CDbElement* layer, int32_t state);
  // The database of an open document that holds the element, retained; null when none does.
  virtual P<CDbDatabase> FindDatabaseHolding(const CDbElement* element);
  // The database's pick records (CPickInfo) for the elements, in their order; null or empty when
  // it finds none.
  virtual P<IVector> GetPickRecords(CDbDatabase* database, IVector* elements);
};

// The installed services, or the defaults.
IElementPickServices& GetElementPickServices();
// Not owned: the implementation outlives its installation. Null puts the defaults back.
void SetElementPickServices(IElementPickServices* services);
