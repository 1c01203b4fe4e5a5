/*
 * Loads each picture, sound, XML document and script, found by its extension, and reports those
 * the game's loaders turn down. Each Run stands alone: it loops over the matching names, tries the
 * file, and goes on after a failure so that one run lists every bad file. What was loaded is not
 * kept.
 */
#include "filechecks.h"

#include <string>

#include "file/hmfile.h"
#include "render/imageload.h"
#include "script/scriptcode.h"
#include "sound/sounddata.h"
#include "xml/xmlnode.h"

namespace {

// The limit itself is allowed: 1024 passes and 1025 is reported. A picture too large both ways
// gives one problem.
void CheckSide(TDataCheck& data, const std::string& name, int width, int height) {
  if (width > TPictureCheck::kMaxPictureSide || height > TPictureCheck::kMaxPictureSide) {
    data.Problem(name, std::to_string(width) + "x" + std::to_string(height) + " pixels: no side may exceed " +
                           std::to_string(TPictureCheck::kMaxPictureSide));
  }
}

}  // namespace

void TPictureCheck::Run(TDataCheck& data) {
  TColor32* pixels = nullptr;
  int width = 0, height = 0, pitch = 0, alpha = 0;
  for (const std::string& name : data.NamesEnding(".png")) {
    if (!EzPngLoadImage(name.c_str(), &pixels, &width, &height, &pitch, &alpha)) {
      data.Problem(name, "is not a PNG picture the game can load");
      continue;
    }
    // The pixels only prove that the picture decodes. The size was copied into locals, so it can
    // be checked after the release.
    EzPngFreeImage(pixels);
    CheckSide(data, name, width, height);
  }
  for (const std::string& name : data.NamesEnding(".jpg")) {
    if (!EzJpegLoadImage(name.c_str(), &pixels, &width, &height, &pitch)) {
      data.Problem(name, "is not a JPEG picture the game can load");
      continue;
    }
    EzJpegFreeImage(pixels);
    CheckSide(data, name, width, height);
  }
}

void TSoundCheck::Run(TDataCheck& data) {
  for (const std::string& name : data.NamesEnding(".ogg")) {
    TFile* file = hm_open(name.c_str(), kFileRead);
    TSoundData sound;
    if (!file || !sound.Decode(file)) {
      hm_close(file);
      data.Problem(name, "is not an Ogg Vorbis sound the game can decode");
    } else if (sound.GetDecodedBytes() == 0) {
      data.Problem(name, "holds no sound");
    }
  }
}

void TXmlCheck::Run(TDataCheck& data) {
  for (const std::string& name : data.NamesEnding(".xml")) {
    TXmlNode document;
    document.ParseFile(name.c_str());
    str childName;
    TXmlNode* child = nullptr;
    document.ResetChildren();
    bool hasElement = false;
    while (!hasElement && document.GetNextChild(childName, child)) {
      // Children whose names start with '?' or '!' are declarations and the like, not elements, so
      // a document holding only those is reported.
      hasElement = !childName.empty() && childName[0] != '?' && childName[0] != '!';
    }
    if (!hasElement) data.Problem(name, "holds no XML element");
  }
}

void TScriptCheck::Run(TDataCheck& data) {
  for (const std::string& name : data.NamesEnding(".lua")) {
    str error;
    if (!TScriptCode::Get(name.c_str(), str(), &error))
      data.Problem(name, "does not compile: " + std::string(error.c_str()));
  }
}
