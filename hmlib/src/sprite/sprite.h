#pragma once

#include <memory>
#include <vector>

#include "core/classid.h"
#include "core/rect.h"
#include "render/drawspec.h"

class TTexture;

// A positioned drawable in a tree: a node that may draw one texture through its own draw spec and owns
// its children, kept sorted by layer. Children on negative layers are drawn behind the sprite's texture,
// the others in front of it. Drawing a tree composes each child's spec with its parent's on the way
// down (TDrawSpec::ComposedWith). Sprites are made only by Create and are owned by shared pointers: by
// whoever holds them and by their parent's child list; a child knows its parent by a plain pointer that
// the parent clears when the child leaves.
class TSprite : public std::enable_shared_from_this<TSprite> {
  HM_ROOT_CLASS(TSprite)

 public:
  using ChildList = std::vector<std::shared_ptr<TSprite>>;

  // A new sprite on the layer, with an identity transform at (0, 0), alpha 1, visible; the texture (may
  // be empty) goes through the virtual SetTexture.
  static std::shared_ptr<TSprite> Create(int layer, const std::shared_ptr<TTexture>& texture = nullptr);

  virtual ~TSprite();
  TSprite(const TSprite&) = delete;
  TSprite& operator=(const TSprite&) = delete;

  // Draws the sprite and its children under the parent spec, inside 2D drawing. Depth 0 draws the
  // sprite's own texture only, depth 1 adds its children, and so on; a negative depth draws the whole
  // tree.
  virtual void Draw(const TDrawSpec& parent, int depth);
  // False when the sprite is not a child of this one.
  virtual bool RemoveChild(const std::shared_ptr<TSprite>& child);
  // The integer bounds of what the sprite and its children (to the depth) cover under the parent spec,
  // visible or not; (10000000, 10000000, -10000000, -10000000) when they cover nothing.
  virtual TRect GetRect(const TDrawSpec& parent, int depth);
  virtual void SetTexture(const std::shared_ptr<TTexture>& texture);
  // Sorts the children by ascending layer, equal layers keeping their order.
  virtual void ResortSprites();

  void SetVisible(bool visible) { mVisible = visible; }
  int GetLayer() const { return mLayer; }
  // Changing the layer of a child re-sorts its parent's children at once.
  void SetLayer(int layer);
  // Takes the child from its old parent (nothing when it is already this sprite's child) and adds it in
  // layer order, after the children on the same layer.
  void AddChild(const std::shared_ptr<TSprite>& child);
  void RemoveChildren();

  TSprite* GetParent() const { return mParent; }
  const std::shared_ptr<TTexture>& GetTexture() const { return mTexture; }
  const ChildList& GetChildren() const { return mChildren; }

  // The sprite as a T, sharing its ownership; empty when the pointer is null or the sprite is not a T.
  template <class T>
  static std::shared_ptr<T> GetCast(TSprite* sprite) {
    if (!sprite || !sprite->IsKindOf(T::ClassId())) return nullptr;
    return std::static_pointer_cast<T>(sprite->shared_from_this());
  }

  // Read and written directly by the code that places the sprite: when false, neither the sprite nor its
  // children are drawn. The spec's translation is the position relative to the parent.
  bool mVisible = true;
  TDrawSpec mDrawSpec{TVec2(), 1, 1, 0};

 protected:
  explicit TSprite(int layer) : mLayer(layer) {}

 private:
  TSprite* mParent = nullptr;
  int mLayer;
  std::shared_ptr<TTexture> mTexture;
  ChildList mChildren;
};
