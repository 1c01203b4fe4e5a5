/*
 * Looks up a dish's name, description and picture on each call, from its id and image name.
 */
#include "game/kitchen/dish.h"

#include "platform/platform.h"
#include "render/texture.h"
#include "xml/stringtable.h"

namespace {

str Label(const char* format, int id) {
  const str label = str::getFormatted(format, id);
  TPlatform* platform = TPlatform::GetInstance();
  TStringTable* table = platform ? platform->GetStringTable() : nullptr;
  // Id 3 asks for "recipe_name_03"; without a string table the key itself is returned.
  return table ? table->GetString(label) : label;
}

}  // namespace

str RDish::GetName() const {
  return Label("recipe_name_%02d", mId);
}

str RDish::GetDescription() const {
  return Label("recipe_description_%02d", mId);
}

std::shared_ptr<TTexture> RDish::GetTexture() const {
  return TTexture::Get(mImageGood, 0);
}
