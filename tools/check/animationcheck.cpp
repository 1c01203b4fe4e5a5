#include "animationcheck.h"

#include <cstdlib>

#include "programfiles.h"
#include "xml/xmlnode.h"

namespace {

int Number(const TXmlNode& node, const char* attribute) {
  return std::atoi(node.GetAttribute(attribute).c_str());
}

}  // namespace

void TAnimationCheck::Run(TDataCheck& data) {
  for (const std::string& name : data.NamesEnding(".xml")) CheckAnimation(data, name);
  for (const TProgramFile& file : ProgramFiles()) {
    const std::string name = file.name + ".xml";
    if (file.kind != TProgramFile::kAnimation || !data.Exists(name)) continue;
    TXmlNode document;
    document.ParseFile(name.c_str());
    if (!document.GetChild("sequence")) data.Problem(name, "is no animation (it has no sequence)");
  }
}

bool TAnimationCheck::CheckAnimation(TDataCheck& data, const std::string& name) {
  TXmlNode document;
  document.ParseFile(name.c_str());
  const TXmlNode* sequence = document.GetChild("sequence");
  if (!sequence) return false;
  const TXmlNode* img = sequence->GetChild("img");
  if (!img) {
    data.Problem(name, "has no img: the animation does not load");
    return true;
  }
  // The sheet is looked for in the animation's folder first, then by its name alone.
  const std::string image = img->GetAttribute("name").c_str();
  const std::string folder = name.substr(0, name.rfind('/') + 1);
  std::string sheet = data.FindPicture(folder + image);
  if (sheet.empty()) sheet = data.FindPicture(image);
  int width = 0, height = 0;
  if (image.empty() || sheet.empty()) {
    data.Problem(name, "names the sheet \"" + image + "\", which is missing");
  } else if (!data.PictureSize(sheet, width, height)) {
    return true;
  }

  int frames = 0;
  if (TXmlNode* list = sequence->GetChild("framelist")) {
    str childName;
    TXmlNode* frame = nullptr;
    list->ResetChildren();
    while (list->GetNextChild(childName, frame)) {
      if (childName != "frame") continue;
      ++frames;
      const int x = Number(*frame, "x"), y = Number(*frame, "y"), w = Number(*frame, "w"),
                h = Number(*frame, "h");
      if (!sheet.empty() && (x < 0 || y < 0 || w <= 0 || h <= 0 || x + w > width || y + h > height)) {
        data.Problem(name, "frame " + std::to_string(frames) + " does not lie on its " +
                               std::to_string(width) + "x" + std::to_string(height) + " sheet");
      }
    }
  }
  if (frames == 0) data.Problem(name, "has no frame: the animation does not load");
  return true;
}
