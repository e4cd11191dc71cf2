#pragma once
// Small element classes for the element-base tests: a leaf that paints its bounds in one colour,
// a container over a child vector with the id table kept as the container classes keep it, a
// live effect that counts its runs, and a receiver of thumbnail notices.

#include <algorithm>
#include <cstdint>
#include <utility>
#include <vector>

#include "document/services/ThumbnailNotices.h"
#include "base/CKpDict.h"
#include "base/CKpMatrix.h"
#include "base/CVector.h"
#include "base/EVekErr.h"
#include "document/elements/CDbElement.h"
#include "document/elements/IDbButtonContainer.h"
#include "document/images/CDbImage.h"
#include "document/looks/CDbEffectVector.h"
#include "document/looks/IDbEffectLook.h"
#include "document/pixels/Compositing.h"
#include "document/elements/CNineSliceGuideHandle.h"

namespace element_test {

inline constexpr ArgbPixel kOpaqueRed = 0x0000FFFF;    // alpha 255, red 255
inline constexpr ArgbPixel kOpaqueBlue = 0xFF0000FF;   // alpha 255, blue 255
inline constexpr ArgbPixel kOpaqueWhite = 0xFFFFFFFF;
inline constexpr ArgbPixel kOpaqueBlack = 0x000000FF;

// A leaf whose painted and geometric bounds are one rectangle, filled with one colour.
class TestLeaf : public CDbElement {
 public:
  static P<TestLeaf> Make(FloatRect bounds, ArgbPixel color = kOpaqueRed) {
    P<TestLeaf> leaf = P<TestLeaf>::Adopt(new TestLeaf());
    leaf->bounds = bounds;
    leaf->color = color;
    return leaf;
  }

  void GetBounds(int32_t kind, FloatRect& out, const P<CKpObject>& aux) override {
    if (kind == kBoundsPainted)
      out = bounds;
    else
      CDbElement::GetBounds(kind, out, aux);
  }
  void Offset(double dx, double dy, int32_t flags) override {
    bounds.left = static_cast<float>(bounds.left + dx);
    bounds.right = static_cast<float>(bounds.right + dx);
    bounds.top = static_cast<float>(bounds.top + dy);
    bounds.bottom = static_cast<float>(bounds.bottom + dy);
    CDbElement::Offset(dx, dy, flags);
  }
  void RenderInto(CDbImage& image, CProgressIndicator*, int32_t) override {
    ++renderCount;
    if (failRendering) throw EOutOfMem();
    const IntRect area{static_cast<int32_t>(bounds.left), static_cast<int32_t>(bounds.top),
                       static_cast<int32_t>(bounds.right), static_cast<int32_t>(bounds.bottom)};
    for (int32_t y = area.top; y < area.bottom; ++y)
      for (int32_t x = area.left; x < area.right; ++x) image.SetPixel(x, y, color);
  }
  void InvalidateCache(uint32_t bits) override {
    ++overrideInvalidations;
    CDbElement::InvalidateCache(bits);
  }
  P<CDbElement> Clone(const CKpMatrix* transform, int32_t flags,
                      P<CNineSliceGuideHandle>& guide) override {
    P<TestLeaf> copy = Make(bounds, color);
    if (transform) transform->TransformRectBounds(bounds, copy->bounds);
    copy->CopyBaseStateFrom(*this, transform, flags, guide);
    copy->lastCloneFlags = flags;
    return copy;
  }
  void DrawSelection(CFeedbackContext*, const FloatPoint*, bool) override {}
  int32_t GetTypeNameId() const override { return typeNameId; }

  FloatRect bounds;
  ArgbPixel color = kOpaqueRed;
  int32_t renderCount = 0;
  int32_t overrideInvalidations = 0;
  int32_t lastCloneFlags = -1;
  int32_t typeNameId = 0;
  bool failRendering = false;

 protected:
  TestLeaf() = default;
};

// A class that keeps every base behaviour, Clone included.
class PlainElement : public CDbElement {
 public:
  static P<PlainElement> Make() { return P<PlainElement>::Adopt(new PlainElement()); }
  void DrawSelection(CFeedbackContext*, const FloatPoint*, bool) override {}

 protected:
  PlainElement() = default;
};

// A container over its own child vector (whose link is the container), keeping the id table as
// the container classes do when they take or replace children.
class TestGroup : public CDbElement {
 public:
  static P<TestGroup> Make(bool drawsAsGroup = true) {
    P<TestGroup> group = P<TestGroup>::Adopt(new TestGroup());
    group->children = NewVector();
    group->children->SetLink(group.get());
    group->drawsAsGroup = drawsAsGroup;
    return group;
  }
  void Add(CDbElement* child) {
    children->Append(child);
    RegisterChildId(child);
  }

  bool IsContainer() const override { return true; }
  P<IVector> GetChildren() const override { return children; }
  void SetChildren(IVector* replacement) override {
    for (int32_t i = 0; i < children->Count(); ++i)
      UnregisterChildId(DynamicPointerCast<CDbElement>(children->At(i)).get());
    children = replacement;
    children->SetLink(this);
    for (int32_t i = 0; i < children->Count(); ++i)
      RegisterChildId(DynamicPointerCast<CDbElement>(children->At(i)).get());
  }
  void ReplaceChildren(IVector* oldOne, IVector* newOne) override {
    P<CDbElement> before = DynamicPointerCast<CDbElement>(oldOne->At(0));
    P<CDbElement> after = DynamicPointerCast<CDbElement>(newOne->At(0));
    UnregisterChildId(before.get());
    children->Replace(before.get(), after.get());
    RegisterChildId(after.get());
  }
  void GetBounds(int32_t kind, FloatRect& out, const P<CKpObject>& aux) override {
    if (kind != kBoundsPainted) return CDbElement::GetBounds(kind, out, aux);
    out = FloatRect::EmptyBounds();
    for (int32_t i = children->Count() - 1; i >= 0; --i) {
      FloatRect b;
      DynamicPointerCast<CDbElement>(children->At(i))->GetBounds(kBoundsPainted, b, aux);
      if (b.left > b.right || b.top > b.bottom) continue;
      if (out.left > out.right) {
        out = b;
        continue;
      }
      out = {std::min(out.left, b.left), std::min(out.top, b.top), std::max(out.right, b.right),
             std::max(out.bottom, b.bottom)};
    }
  }
  void RenderInto(CDbImage& image, CProgressIndicator* progress, int32_t state) override {
    ++renderCount;
    // Last index first: index 0 lies on top.
    for (int32_t i = children->Count() - 1; i >= 0; --i)
      DynamicPointerCast<CDbElement>(children->At(i))->RenderInto(image, progress, state);
  }
  P<CDbElement> Clone(const CKpMatrix* transform, int32_t flags,
                      P<CNineSliceGuideHandle>& guide) override {
    P<TestGroup> copy = Make(drawsAsGroup);
    for (int32_t i = 0; i < children->Count(); ++i)
      copy->Add(DynamicPointerCast<CDbElement>(children->At(i))->Clone(transform, flags, guide));
    copy->CopyBaseStateFrom(*this, transform, flags, guide);
    return copy;
  }
  void DrawSelection(CFeedbackContext*, const FloatPoint*, bool) override {}
  int32_t GetTypeNameId() const override { return drawsAsGroup ? 13041 : 0; }

  P<IVector> children;
  bool drawsAsGroup = true;
  int32_t renderCount = 0;

 private:
  TestGroup() = default;
};

// A symbol instance as far as its button states go.
class TestButton : public TestLeaf, public IDbButtonContainer {
 public:
  static P<TestButton> Make(int32_t states) {
    P<TestButton> button = P<TestButton>::Adopt(new TestButton());
    button->bounds = {0, 0, 2, 2};
    button->states = states;
    return button;
  }
  int32_t GetStateCount() const override { return states; }
  int32_t states = 1;

 private:
  TestButton() = default;
};

// A live effect that counts its runs, records the alpha of its input at a probe point, and paints
// the probe point of its result blue so that its result can be told apart.
class CountingEffect : public IDbEffectLook {
 public:
  static P<CountingEffect> Make(bool enabled = true) {
    P<CountingEffect> effect = P<CountingEffect>::Adopt(new CountingEffect());
    effect->enabled = enabled;
    return effect;
  }

  P<CKpDict> GetParameters() const override { return NewDict(); }
  void SetParameters(CKpDict*) override {}
  bool IsEnabled() const override { return enabled; }
  bool MatchesParameters(CKpDict*) const override { return false; }
  P<IDbEffectLook> Interpolate(CKpDict*, double) const override {
    return P<IDbEffectLook>(const_cast<CountingEffect*>(this));
  }
  P<CDbImage> Apply(P<CDbDatabase>&, CDbImage& source, CProgressIndicator*) override {
    ++runs;
    inputAlphaAtProbe = PixelAlpha(source.GetPixel(probe.x, probe.y));
    P<CDbImage> result = NewDbImage(source);
    result->SetPixel(probe.x, probe.y, kOpaqueBlue);
    return result;
  }
  void GetOutsetRect(P<CDbDatabase>&, const IntRect& in, IntRect& out) const override {
    out = {in.left - 2, in.top - 2, in.right + 2, in.bottom + 2};
  }
  P<CDbImage> RenderPreview(P<CDbDatabase>&, const FloatRect&, bool) override { return nullptr; }
  void EditSettings(const FloatPoint*, P<CDbImage>&) override {}
  bool IsEqual(const IDbLook* other) const override { return other == this; }
  P<IDbLook> Copy(const CKpMatrix*, int32_t) const override {
    return P<IDbLook>(const_cast<CountingEffect*>(this));
  }

  bool enabled = true;
  int32_t runs = 0;
  uint8_t inputAlphaAtProbe = 0;
  IntPoint probe{0, 0};

 private:
  CountingEffect() : IDbEffectLook(nullptr, nullptr, nullptr, 0) {}
};

inline P<CDbEffectVector> EffectListOf(IDbEffectLook* effect) {
  P<CDbEffectVector> list = CDbEffectVector::Create(nullptr, nullptr, nullptr, 0);
  if (effect) list->Append(effect);
  return list;
}

// Records the thumbnail notices while it lives.
class RecordingThumbnails : public IThumbnailNotices {
 public:
  struct Stale {
    const CDbElement* element;
    bool pictures;
    bool masks;
  };

  RecordingThumbnails() { SetThumbnailNoticeReceiver(this); }
  ~RecordingThumbnails() { SetThumbnailNoticeReceiver(nullptr); }

  void InvalidateElementThumbnails(const CDbElement* element, bool pictures,
                                   bool masks) override {
    stale.push_back({element, pictures, masks});
  }
  void ForgetElement(const CDbElement* element) override { gone.push_back(element); }
  void ForgetDatabase(const CDbDatabase* database) override { goneDatabases.push_back(database); }

  std::vector<Stale> stale;
  std::vector<const CDbElement*> gone;
  std::vector<const CDbDatabase*> goneDatabases;
};

}  // namespace element_test
