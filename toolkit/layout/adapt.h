#pragma once

#include <memory>
#include <vector>

#include "core/str.h"
#include "widget/image.h"

class RAdaptObject;
class RSpriteLayer;
class RAdapt;
TWindow* RAdaptDynamicCreate();

// A page described by an adapt layout file ("xmlfile"): placed texts of the string table, pictures,
// animations that start after a delay and may loop, and sounds that play after a delay. The page needs a
// descendant sprite layer named "adapt_spritelayer" for its animations; it is moved in front of the
// texts and pictures.
class RAdapt : public TImage {
  HM_CREATABLE_WINDOW(RAdapt, TImage)

 public:
  RAdapt();
  ~RAdapt() override;

  // Reads "xmlfile", finds the sprite layer and builds the page.
  void PostChildrenInit(TWindowStyle& style) override;
  // Builds the page again from mXmlFile.
  void InitializeScreen();
  // Takes away everything the page made.
  void ClearScreen();
  // Reads the layout file into new objects; a missing file, or one without "adapt", gives none.
  void ParseFile();

  str mXmlFile;
  std::vector<std::unique_ptr<RAdaptObject>> mObjects;
  RSpriteLayer* mSpriteLayer = nullptr;
};
