/*
 * Checks how assets report their class, how the manager's instance comes and goes, and how its
 * registry of names treats assets it does not own. The small classes below give two sibling kinds
 * and one derived kind, so that casts can be tried up, down and across the hierarchy. The tests
 * hold the shared pointers themselves, since an asset dies with its last holder even while its
 * name is registered.
 */
#include "core/asset.h"

#include <gtest/gtest.h>

namespace {

class TSoundLike : public TAsset {
  HM_CLASS(TSoundLike, TAsset)
};

class TTextureLike : public TAsset {
  HM_CLASS(TTextureLike, TAsset)
};

class TAnimatedLike : public TTextureLike {
  HM_CLASS(TAnimatedLike, TTextureLike)
};

TEST(AssetTest, ClassIdentity) {
  TAnimatedLike animated;
  TAsset plain;
  EXPECT_STREQ(plain.GetTypeName(), "TAsset");
  EXPECT_STREQ(animated.GetTypeName(), "TAnimatedLike");
  EXPECT_TRUE(plain.IsKindOf(TAsset::ClassId()));
  EXPECT_TRUE(animated.IsKindOf(TAsset::ClassId()));
  EXPECT_TRUE(animated.IsKindOf(TTextureLike::ClassId()));
  EXPECT_FALSE(animated.IsKindOf(TSoundLike::ClassId()));
  EXPECT_NE(TSoundLike::ClassId(), TTextureLike::ClassId());

  // Through a base pointer the cast goes by the object's real class: an intermediate class
  // matches, a sibling gives null, and null stays null.
  TAsset* base = &animated;
  EXPECT_EQ(GetCast<TTextureLike>(base), &animated);
  EXPECT_EQ(GetCast<TSoundLike>(base), nullptr);
  EXPECT_EQ(GetCast<TSoundLike>(static_cast<TAsset*>(nullptr)), nullptr);
}

TEST(AssetTest, InstanceLivesWithTheManager) {
  // Needs no manager left over from another test; the others keep theirs as locals, gone when the
  // test ends.
  EXPECT_EQ(TAssetManager::GetInstance(), nullptr);
  {
    TAssetManager manager;
    EXPECT_EQ(TAssetManager::GetInstance(), &manager);
  }
  EXPECT_EQ(TAssetManager::GetInstance(), nullptr);
}

TEST(AssetTest, RegistryIsWeak) {
  TAssetManager manager;
  EXPECT_EQ(manager.GetAsset("never"), nullptr);  // adds an empty entry, which acts as a dead one
  auto first = std::make_shared<TSoundLike>();
  manager.AddAsset("never", first);
  EXPECT_EQ(manager.GetAsset("never"), first);
  EXPECT_EQ(first.use_count(), 1);  // registering did not keep it

  first.reset();
  EXPECT_EQ(manager.GetAsset("never"), nullptr);

  auto second = std::make_shared<TSoundLike>();
  manager.AddAsset("never", second);
  EXPECT_EQ(manager.GetAsset("never"), second);

  auto third = std::make_shared<TSoundLike>();
  manager.AddAsset("never", third);  // replaces a live entry; the second lives on for its holders
  EXPECT_EQ(manager.GetAsset("never"), third);
  EXPECT_EQ(second.use_count(), 1);

  // The third asset is still held here, so the null below comes from the removal and not from an
  // expired entry. Removing a name that was not added must do no harm.
  manager.RemoveAsset("never");
  manager.RemoveAsset("unknown");
  EXPECT_EQ(manager.GetAsset("never"), nullptr);
}

TEST(AssetTest, GetOrCreateTreatsAnotherKindAsAMiss) {
  TAssetManager manager;
  auto sound = std::make_shared<TSoundLike>();
  manager.AddAsset("shared-name", sound);
  EXPECT_EQ(manager.GetAssetAs<TTextureLike>("shared-name"), nullptr);
  EXPECT_EQ(manager.GetAssetAs<TAsset>("shared-name"), sound);

  int made = 0;
  auto make = [&] {
    ++made;
    return std::make_shared<TTextureLike>();
  };
  // The sound is still alive under this name, yet the maker runs and its texture takes the name
  // over. The second call finds that texture, so made stays at 1.
  auto texture = manager.GetOrCreate<TTextureLike>("shared-name", make);
  ASSERT_NE(texture, nullptr);
  EXPECT_EQ(manager.GetOrCreate<TTextureLike>("shared-name", make), texture);
  EXPECT_EQ(made, 1);

  // A maker may fail by returning null; the caller gets the null and the name still finds nothing.
  auto failed = manager.GetOrCreate<TTextureLike>("missing", [] { return std::shared_ptr<TTextureLike>(); });
  EXPECT_EQ(failed, nullptr);
  EXPECT_EQ(manager.GetAsset("missing"), nullptr);
}

TEST(AssetTest, AssetHandsOutSharedPointersToItself) {
  auto asset = std::make_shared<TTextureLike>();
  std::shared_ptr<TAsset> again = asset->shared_from_this();
  EXPECT_EQ(again, asset);
  // Two holders counted together show that the new pointer shares ownership with the first instead
  // of starting a count of its own.
  EXPECT_EQ(asset.use_count(), 2);
}

}  // namespace
