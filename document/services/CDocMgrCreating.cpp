// New documents and documents made of several files' states.

#include <algorithm>
#include <vector>

#include "base/CKpDict.h"
#include "base/CKpFile.h"
#include "base/CKpGView.h"
#include "base/CKpString.h"
#include "base/EVekErr.h"
#include "base/FloatRect.h"
#include "base/IVector.h"
#include "document/database/CDbDatabase.h"
#include "document/elements/CDbElement.h"
#include "document/images/CDbImage.h"
#include "document/pixels/PixelFeederServices.h"
#include "document/root/CRenderRequest.h"
#include "document/services/CDocMgr.h"
#include "document/services/DocCreateServices.h"
#include "document/services/DocReadServices.h"
#include "document/services/DocumentNavigation.h"
#include "document/services/DocumentPreferences.h"
#include "document/services/IKpDoc.h"

namespace {

constexpr uint32_t kOpaqueWhite = 0xFFFFFFFF;
constexpr uint32_t kTransparentWhite = 0xFFFFFF00;
// "DefaultDocColorState" values.
constexpr int32_t kColorStateTransparent = 2;
constexpr int32_t kColorStateCustom = 3;
// The document's own observers redraw on this kind.
constexpr uint32_t kDatabaseCanvasChanged = 16;

// The resolution unit of the preference's unit name: the interned names, compared by identity.
int32_t ResolutionUnitFromName(CKpObject* name) {
  static const struct {
    const WideChar* name;
    int32_t unit;
  } kUnits[] = {{u"inch", 0}, {u"cm", 1}, {u"pixels", 2}};
  if (name)
    for (const auto& entry : kUnits)
      if (InternString(entry.name).get() == name) return entry.unit;
  throw EBadParam();
}

uint32_t DefaultCanvasColor(CKpDict* preferences) {
  switch (ReadIntegerPreference(preferences, u"DefaultDocColorState", 1)) {
    case kColorStateTransparent:
      return kTransparentWhite;
    case kColorStateCustom:
      return preferences ? preferences->GetColor(u"CustomCanvasColor") : kOpaqueWhite;
    default:
      return kOpaqueWhite;
  }
}

// Empty operands count as absent.
FloatRect Unite(const FloatRect& a, const FloatRect& b) {
  if (b.IsEmpty()) return a;
  if (a.IsEmpty()) return b;
  return FloatRect{std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
                   std::max(a.bottom, b.bottom)};
}

// The page's canvas and resolution, as its views read them.
FloatRect CanvasOf(CDbDatabase* page) {
  FloatRect canvas = FloatRect::EmptyBounds();
  if (!GetGViewServices().GetCanvasRect(page, canvas)) return FloatRect::EmptyBounds();
  return canvas;
}

TResolution ResolutionOf(CDbDatabase* page) {
  double value = 0.0;
  int32_t unit = 0;
  GetGViewServices().GetResolution(page, value, unit);
  return TResolution{static_cast<float>(value), unit};
}

// Draws the page's state into the whole image, without a mask, at full opacity.
void DrawStateInto(CDbDatabase* page, int32_t state, CDbImage* image) {
  CRenderRequest request(image->GetPixelBounds(), image, nullptr, nullptr, nullptr, false, nullptr,
                         false, 255, false);
  GetPixelFeederServices().DrawState(*page, request, state);
}

// Closes the databases it holds when the scope ends, unless they were handed on: a database that
// is no open document keeps itself alive through its element tree until it is closed.
class StCloseDatabases {
 public:
  StCloseDatabases() = default;
  ~StCloseDatabases() {
    for (const P<CDbDatabase>& database : databases) {
      try {
        database->Close();
      } catch (...) {
        // Closing only lets go; a failure there must not hide the error being reported.
      }
    }
  }
  StCloseDatabases(const StCloseDatabases&) = delete;
  StCloseDatabases& operator=(const StCloseDatabases&) = delete;

  void Hold(const P<CDbDatabase>& database) {
    if (database) databases.push_back(database);
  }
  void Release(const CDbDatabase* database) {
    std::erase_if(databases, [database](const P<CDbDatabase>& each) { return each.get() == database; });
  }

 private:
  std::vector<P<CDbDatabase>> databases;
};

}  // namespace

P<IKpDoc> CDocMgr::NewDocument(const FloatPoint* size, const TResolution* resolution,
                               const uint32_t* canvasColor) {
  P<CKpDict> preferences = GetDocumentPreferences();
  const double defaultValue = preferences ? preferences->GetDouble(u"DefaultDocRes") : 0.0;
  const int32_t defaultUnit = ResolutionUnitFromName(
      preferences ? preferences->GetString(u"DefaultDocResUnitName").get() : nullptr);

  const FloatPoint chosenSize =
      size ? *size : (preferences ? preferences->GetPoint(u"DefaultDocSize") : FloatPoint{});
  const TResolution chosenResolution =
      resolution ? *resolution : TResolution{static_cast<float>(defaultValue), defaultUnit};
  const uint32_t chosenColor = canvasColor ? *canvasColor : DefaultCanvasColor(preferences.get());
  const FloatRect canvas{0.0f, 0.0f, chosenSize.x, chosenSize.y};

  IDocCreateServices& services = GetDocCreateServices();
  P<CDbDatabase> database =
      services.NewDocumentDatabase(&canvas, &chosenResolution, nullptr, chosenColor);
  if (!database) return nullptr;
  StCloseDatabases unopened;
  unopened.Hold(database);
  database->SetMainDatabase(nullptr);
  services.AppendNewPage(database.get());
  services.ApplyExportPreferences(database.get());
  services.ApplyLastExportSettings(database.get());
  P<IKpDoc> document = services.OpenArtDocForDatabase(database.get(), true);
  if (document) unopened.Release(database.get());
  return document;
}

P<IKpDoc> CDocMgr::NewDocumentWithDialog() {
  FloatPoint size{};
  TResolution resolution{};
  uint32_t color = kOpaqueWhite;
  if (!GetDocCreateServices().RunNewDocumentDialog(size, resolution, color)) return nullptr;
  return NewDocument(&size, &resolution, &color);
}

P<CDbDatabase> CDocMgr::ReadFilesAsStates(IVector* files) {
  IDocCreateServices& services = GetDocCreateServices();
  // Whatever is read or built here is closed on the way out, unless the result is handed back.
  StCloseDatabases cleanup;
  P<CDbDatabase> result;
  FloatRect accumulated = FloatRect::EmptyBounds();
  int32_t states = 0;

  for (int32_t i = 0; files && i < files->Count(); ++i) {
    P<CKpFile> file = DynamicPointerCast<CKpFile>(files->At(i));
    if (!file) continue;
    P<CDbDatabase> read = ReadDocumentFile(file.get(), true, nullptr, nullptr, nullptr, false,
                                           nullptr, false, false, nullptr);
    cleanup.Hold(read);
    P<CDbDatabase> page = read ? read->GetCurrentPage() : nullptr;
    if (!page) continue;
    const FloatRect canvas = CanvasOf(page.get());
    accumulated = Unite(accumulated, canvas);
    if (!result) {
      const TResolution resolution = ResolutionOf(page.get());
      result = services.NewDocumentDatabase(&canvas, &resolution, nullptr, kTransparentWhite);
      if (!result) continue;
      cleanup.Hold(result);
    }
    FloatRect snapped = canvas;
    RoundRectOutward(snapped);
    const IntRect area = FloatRectToIntRect(snapped);
    const uint32_t color = services.GetCanvasColor(page.get());
    const int32_t pageStates = GetNavigationServices().GetStateCount(page.get());
    for (int32_t state = 0; state < pageStates; ++state) {
      P<CDbImage> image = NewImageBuffer(area, color);
      DrawStateInto(page.get(), state, image.get());
      services.SetStateCount(result.get(), states + 1);
      services.AppendToStateCel(result.get(), states, image.get());
      states += 1;
    }
  }
  if (!result) return nullptr;

  FloatRect bounds = services.GetContentBounds(result.get());
  bounds = bounds.IsEmpty() ? accumulated : Unite(bounds, accumulated);
  if (!bounds.IsEmpty()) {
    services.SetCanvasRect(result.get(), bounds);
    result->Broadcast(kDatabaseCanvasChanged, nullptr);
  }
  P<CDbDatabase> upgraded = GetDocReadServices().UpgradeLegacyDocument(result.get());
  // The upgraded document may be built around the result: neither is closed.
  cleanup.Release(result.get());
  cleanup.Release(upgraded.get());
  return upgraded;
}
