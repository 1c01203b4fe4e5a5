/*
 * Maps names to weak pointers, so a lookup succeeds only while some owner holds the asset.
 */
#include "core/asset.h"

#include "core/debug.h"

TAssetManager* TAssetManager::mInstance = nullptr;

TAssetManager::TAssetManager() {
  if (mInstance) WriteDbg("A second asset manager replaces the first as the process-wide one");
  mInstance = this;
}

TAssetManager::~TAssetManager() {
  // A manager already replaced must leave its successor registered.
  if (mInstance == this) mInstance = nullptr;
}

void TAssetManager::AddAsset(const str& name, const std::shared_ptr<TAsset>& asset) {
  mAssets[name] = asset;
}

std::shared_ptr<TAsset> TAssetManager::GetAsset(const str& name) {
  // An unknown name gains an empty entry, whose lock() gives null.
  return mAssets[name].lock();
}

void TAssetManager::RemoveAsset(const str& name) {
  mAssets.erase(name);
}
