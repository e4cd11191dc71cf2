#pragma once
// What the element base asks of classes and services that live higher up or are not built yet:
// the layer class (which cel a layer shows in a state), the document manager (which open document
// holds an element), a database's selection service (the pick records of given elements) and its
// change notification (the area of an element to redraw), and the identity of element classes
// that the description text names (compound shapes, text, slices, hotspots, symbol instances and
// smart shapes).
//
// The application's wiring installs the implementation once those owners exist. Until then the
// defaults answer layers through the layer class itself and redraws through the database's own
// change notification, and otherwise as a run without those classes and without open documents
// does: no element belongs to an open document, a database finds no pick record, no element is
// of a class that is not built, and
// there is no placeholder texture image (each query answers false, 0 or null). Main thread.

#include <cstdint>

#include "base/CKpObject.h"

class CDbDatabase;
class CDbElement;
class CDbImage;
class CKpString;
class CPickInfo;
class IVector;

// Text elements, as the description tells them apart.
inline constexpr int32_t kNotText = 0;
inline constexpr int32_t kPlainText = 1;
inline constexpr int32_t kTextOnPath = 2;

class IElementServices {
 public:
  virtual ~IElementServices() = default;

  // Whether the element is a layer: hit tests reach a layer's elements through its cel only.
  // Default: the element is a CDbLayer.
  virtual bool IsLayer(const CDbElement* element);
  // The cel the layer holds for the state, retained; null when it holds none. Default: the
  // layer's own answer.
  virtual P<CDbElement> GetCelForState(CDbElement* layer, int32_t state);
  // The database of an open document that holds the element, retained; null when none does.
  // Default: the document manager's search (CDocMgr::FindDatabaseOfElement).
  virtual P<CDbDatabase> FindDatabaseHolding(const CDbElement* element);
  // The database's pick records (CPickInfo) for the elements, in their order; null or empty when
  // it finds none.
  virtual P<IVector> GetPickRecords(CDbDatabase* database, IVector* elements);
  // While the database edits pixels, its bitmap edit pick (entry 0 is the bitmap being
  // painted), retained; null otherwise. Default: no database edits pixels.
  virtual P<CPickInfo> GetBitmapEditPick(CDbDatabase* database);
  // Marks the element's painted area for redrawing in the database's views. Default: the
  // database's own notification (nothing without a database).
  virtual void NotifyChanged(CDbDatabase* database, CDbElement* element);

  // Compound shapes answer by their type-name id by default.
  virtual bool IsCompoundShape(const CDbElement* element);
  // Element classes that are not built in this floor yet.
  // kNotText, kPlainText or kTextOnPath.
  virtual int32_t GetTextKind(const CDbElement* /*element*/) { return kNotText; }
  virtual bool IsSlice(const CDbElement* /*element*/) { return false; }
  virtual bool IsHotspot(const CDbElement* /*element*/) { return false; }
  // The kind of a symbol instance: 0 graphic, 1 button, 2 animation.
  virtual int32_t GetInstanceKind(const CDbElement* /*element*/) { return 0; }
  // The name of the smart shape a group is, retained; null when it has none.
  virtual P<CKpString> GetSmartShapeName(const CDbElement* element);

  // The image of the placeholder texture ("bt_Bogus") that marks missing textures, retained;
  // null while the texture dictionary that holds it is not there.
  virtual P<CDbImage> GetPlaceholderTextureImage();
};

// The installed services, or the defaults.
IElementServices& GetElementServices();
// Not owned: the implementation outlives its installation. Null puts the defaults back.
void SetElementServices(IElementServices* services);
