#pragma once

#include <map>
#include <memory>

#include "core/classid.h"
#include "core/str.h"

// A loaded resource that several owners share (texture, sound, compiled script). It lives while some
// shared pointer holds it; the asset manager only remembers it weakly.
class TAsset : public std::enable_shared_from_this<TAsset> {
  HM_ROOT_CLASS(TAsset)

 public:
  virtual ~TAsset() = default;
  // Give up what the asset holds outside main memory (video memory), and make it again.
  virtual void Release() {}
  virtual void Restore() {}
};

// The process-wide registry from a name to the live asset of that name. Registering never keeps an
// asset alive; dead entries stay until replaced or removed.
class TAssetManager {
 public:
  TAssetManager();
  virtual ~TAssetManager();
  TAssetManager(const TAssetManager&) = delete;
  TAssetManager& operator=(const TAssetManager&) = delete;

  // The one asset manager, or null while none exists.
  static TAssetManager* GetInstance() { return mInstance; }

  void AddAsset(const str& name, const std::shared_ptr<TAsset>& asset);
  std::shared_ptr<TAsset> GetAsset(const str& name);
  void RemoveAsset(const str& name);

  // The live asset of the name when it is a T; an asset of another kind counts as a miss.
  template <class T>
  std::shared_ptr<T> GetAssetAs(const str& name) {
    std::shared_ptr<TAsset> asset = GetAsset(name);
    if (!asset || !asset->IsKindOf(T::ClassId())) return nullptr;
    return std::static_pointer_cast<T>(asset);
  }

  // The get-or-create pattern of every asset kind: the live T of the name, else what make() returns
  // (a std::shared_ptr<T>, empty when loading failed), registered under the name.
  template <class T, class Make>
  std::shared_ptr<T> GetOrCreate(const str& name, Make make) {
    if (std::shared_ptr<T> found = GetAssetAs<T>(name)) return found;
    std::shared_ptr<T> made = make();
    if (made) AddAsset(name, made);
    return made;
  }

  // Calls visit(name, asset) for every live asset, in the order of the names.
  template <class Visit>
  void ForEachLive(Visit visit) const {
    for (const auto& [name, weak] : mAssets) {
      if (std::shared_ptr<TAsset> asset = weak.lock()) visit(name, asset);
    }
  }

 private:
  static TAssetManager* mInstance;
  std::map<str, std::weak_ptr<TAsset>> mAssets;
};
