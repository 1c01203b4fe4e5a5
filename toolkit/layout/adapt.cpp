/*
 * Builds a page from an XML layout file. PostChildrenInit takes the file name and the sprite
 * layer, then InitializeScreen drops the old objects, parses the file into new ones and lets each
 * add itself to the page. The objects take their own windows, sprites and tasks away when deleted,
 * so emptying the list clears the page.
 */
#include "toolkit/layout/adapt.h"

#include "toolkit/layout/adaptobjects.h"
#include "toolkit/window/spritelayer.h"
#include "window/windowstyle.h"
#include "xml/xmlnode.h"

TWindow* RAdaptDynamicCreate() {
  return new RAdapt;
}

namespace {

// A new object for an element of that name, or null for other names.
std::unique_ptr<RAdaptObject> NewObject(const str& name, RAdapt* owner) {
  if (name == "text") return std::make_unique<RAdaptText>(owner);
  if (name == "image") return std::make_unique<RAdaptImage>(owner);
  if (name == "anim") return std::make_unique<RAdaptAnim>(owner);
  if (name == "sound") return std::make_unique<RAdaptSound>(owner);
  return nullptr;
}

}  // namespace

RAdapt::RAdapt() : TImage(true) {}

RAdapt::~RAdapt() {
  // The objects' destructors call back into the page through mOwner, so they have to run while it
  // is still whole.
  ClearScreen();
}

void RAdapt::PostChildrenInit(TWindowStyle& style) {
  TWindow::PostChildrenInit(style);
  mXmlFile = style.GetString("xmlfile", mXmlFile);
  if (auto* layer = GetCast<RSpriteLayer>(GetChildWindow("adapt_spritelayer", -1))) mSpriteLayer = layer;
  InitializeScreen();
}

void RAdapt::InitializeScreen() {
  ClearScreen();
  ParseFile();
  // Fields may stand in any order in the file, so nothing is added until all of them are set.
  for (const auto& object : mObjects) object->AddToOwner();
  if (mSpriteLayer) mSpriteLayer->SetWindowDepth(kDepthFront);
}

void RAdapt::ClearScreen() {
  mObjects.clear();
}

void RAdapt::ParseFile() {
  if (mXmlFile.length() == 0) return;
  TXmlNode document;
  document.ParseFile(mXmlFile.c_str());
  TXmlNode* adapt = document.GetChild("adapt");
  if (!adapt) return;
  str name;
  TXmlNode* element = nullptr;
  adapt->ResetChildren();
  while (adapt->GetNextChild(name, element)) {
    std::unique_ptr<RAdaptObject> object = NewObject(name, this);
    // An element of an unknown name is skipped together with its fields.
    if (!object) continue;
    str field;
    TXmlNode* value = nullptr;
    element->ResetChildren();
    while (element->GetNextChild(field, value)) object->SetField(field, value->GetContent());
    mObjects.push_back(std::move(object));
  }
}
