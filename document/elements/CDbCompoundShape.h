#pragma once
// CDbCompoundShape: a group whose members are combined into one outline by path operations
// (union, intersect, punch, crop). The members stay ordinary, editable elements; the combined
// outline, the result path, is kept beside them and is not one of the children. The result path
// is what the document draws for the shape and what GetPath hands to every consumer of paths, and
// it carries the shape's appearance (effects, opacity, blend mode): every appearance setter sets
// it on the result path first, then on the shape, so both agree. Picking and hit testing are the
// group's and reach the members.
//
// The last child is the base of the combination; each member carries its own path operation
// (CDbElement::GetPathOperation). Whenever the member list is replaced (SetChildren), the result
// path is recomputed through the path-operation commands (CompoundShapeServices.h); copies and
// the document reader supply it themselves. Main thread.

#include <cstdint>

#include "document/elements/CDbGroup.h"

class CDbPath;
class CFeedbackContext;
class CPickInfo;
class IVector;

// Path operations of compound-shape members (the script property "pathOperation" names them).
inline constexpr int32_t kPathOperationNormal = 0;
inline constexpr int32_t kPathOperationUnion = 1;
inline constexpr int32_t kPathOperationIntersect = 2;
inline constexpr int32_t kPathOperationPunch = 3;
inline constexpr int32_t kPathOperationCrop = 4;

// The names of the operations, by value; null for a value outside 0..4.
const char16_t* PathOperationName(int32_t operation);
// The value of a name; -1 for a name that is none of them.
int32_t PathOperationFromName(const char16_t* name);

// The type-name id of compound shapes (also the icon their rows show).
inline constexpr int32_t kCompoundShapeTypeNameId = 13047;

// The feedback kinds a compound shape draws its members with: selected (as part of the shape's
// own feedback) and not selected (the outlines of the other members).
inline constexpr int32_t kMemberFeedback = 9;
inline constexpr int32_t kUnselectedMemberFeedback = 10;

class CDbCompoundShape : public CDbGroup {
 public:
  ~CDbCompoundShape() override;

  // The result path; null while none has been computed.
  P<CDbPath> GetResultPath() const;
  // Keeps the path (null: none) as the result path, in the shape's database.
  void SetResultPath(CDbPath* path);

  // --- Element operations -----------------------------------------------------------------------
  // Moves the result path's top-left corner by the delta (rounded to single precision), then the
  // members as the group does.
  void Offset(double dx, double dy, int32_t flags) override;
  void SetEffects(IDbLook* effects, bool invalidate) override;
  void SetDatabase(CDbDatabase* database) override;
  void SetOpacity(uint8_t opacity) override;
  void SetBlendMode(uint8_t mode) override;
  void SetAppearance(const CDbAppearance& appearance) override;
  // The result path carries the shape's live effects: the element's rendering does not apply
  // them a second time.
  bool DrawsOwnEffects() const override { return true; }
  P<CDbElement> Duplicate() override;
  P<CDbElement> DuplicateReversed() override;
  P<CDbElement> Clone(const CKpMatrix* transform, int32_t flags,
                      P<CNineSliceGuideHandle>& guide) override;
  P<CDbElement> MakeCopy(CDbRootElem* root) override;
  int32_t GetTypeNameId() const override { return kCompoundShapeTypeNameId; }
  // The group's, then a recomputation of the result path when the list holds a member.
  void SetChildren(IVector* children) override;
  // The result path alone, drawn into the image where it meets the image; the members are not
  // drawn.
  void RenderInto(CDbImage& image, CProgressIndicator* progress, int32_t state) override;
  // Drawn as one element, through the element's own rendering, not member by member.
  void DrawIntoImage(CRenderRequest& request, uint8_t opacity, uint8_t blendMode) override;
  // Every member's feedback, in member order.
  void DrawOwnFeedback(CFeedbackContext& context, int32_t kind, int32_t value, bool flag) override;

  // --- IDbHasPath -------------------------------------------------------------------------------
  // The result path, retained (null when there is none).
  P<CDbPath> GetPath() override;
  bool GetSnapOffsetMode(bool closedContour) override;
  void ResetSnapState() override;
  void ClearSnapFlag(bool value) override;

  // --- Document-wide operations -----------------------------------------------------------------

  // With a current database: unless keepResultPath, recomputes the result path through that
  // database's undo buffer; then drops the shape's renderings and marks its area for redrawing.
  // Nothing without a current database.
  static void Refresh(CDbCompoundShape* shape, bool keepResultPath);
  // The picks of the members in the current database, in member order (members without a pick
  // are passed over); an empty vector without a current database.
  static P<IVector> GetChildPicks(CDbCompoundShape* shape);
  // The last member (the base of the combination), retained; null without members.
  static P<CDbElement> GetLastChild(CDbCompoundShape* shape);
  // Each member that is not selected draws its unselected-member feedback.
  static void DrawMemberFeedback(CDbCompoundShape* shape, CFeedbackContext& context,
                                 int32_t value, bool flag);

 protected:
  CDbCompoundShape();

 private:
  friend P<CDbCompoundShape> NewDbCompoundShape();
  friend P<CDbCompoundShape> NewDbCompoundShapeWithChildren(IVector* children);

  // The copy routine of Duplicate and DuplicateReversed: the members in their own or reverse
  // order, the result path duplicated; neither the snap mark nor smart-shape data.
  P<CDbCompoundShape> DuplicateShape(bool reverse);

  P<CDbPath> mResultPath;
};

// A new compound shape without members or result path, retained.
P<CDbCompoundShape> NewDbCompoundShape();
// A new compound shape that keeps the given vector itself as its member list (not registered, no
// recomputation: the document reader sets the stored result path), or an empty one.
P<CDbCompoundShape> NewDbCompoundShapeWithChildren(IVector* children);

// Whether a pick of the current database's selection is a member of a compound shape; false
// without a current database. The group and convert-to-symbol commands refuse that selection.
bool SelectionHasCompoundShapeMember();
// The picks with every compound shape they touch (the shape or one of its members) expanded:
// plain picks stay in order; then for each shape, in order of first appearance, its own pick
// (without withResultPath) and the picks of all its members, the result path's included as a last
// member with withResultPath. The shapes are left with the members they had.
P<IVector> ExpandCompoundShapePicks(IVector* picks, bool withResultPath);
