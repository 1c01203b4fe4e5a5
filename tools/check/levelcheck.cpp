#include "levelcheck.h"

#include <cstdio>

#include "xml/xmlnode.h"

namespace {
// The children of an element, in file order.
template <class Visit>
void ForEachChild(TXmlNode* node, Visit visit) {
  str name;
  TXmlNode* child = nullptr;
  node->ResetChildren();
  while (node->GetNextChild(name, child)) visit(name, child);
}
}  // namespace

void TLevelCheck::Run(TDataCheck& data) {
  for (int number = 1; number <= kLevels; ++number) {
    char name[32];
    std::snprintf(name, sizeof name, "levels/level%02d.xml", number);
    if (!data.Exists(name)) continue;  // the reference check reports it
    std::string text;
    if (!data.Read(name, text)) continue;
    TXmlNode document;
    document.ParseString(text.c_str(), text.size());
    TXmlNode* level = document.GetChild("level");
    if (!level) {
      data.Problem(name, "has no level element");
      continue;
    }
    int goal = 0;
    ForEachChild(level, [&](const str& element, TXmlNode* child) {
      if (element == "goal") goal = child->GetContent().to_int();
      if (element == "kp_texture" && data.FindPicture(child->GetContent().c_str()).empty())
        data.Problem(name,
                     std::string("names the picture ") + child->GetContent().c_str() + ", which is missing");
      if (element != "appetizers" && element != "entrees" && element != "desserts") return;
      ForEachChild(child, [&](const str& part, TXmlNode* dish) {
        if (part == "num" && (dish->GetContent().to_int() < 0 || dish->GetContent().to_int() > 3))
          data.Problem(name, std::string("asks for ") + dish->GetContent().c_str() + " " + element.c_str() +
                                 ": a course has three bars");
        const int bar = dish->GetAttribute("bar").to_int();
        if (part == "dish" && (bar < 0 || bar > 2))
          data.Problem(name, "puts a dish on bar " + std::to_string(bar) + ": the bars are 0 to 2");
      });
    });
    if (goal <= 0) data.Problem(name, "needs a goal above 0");
  }
}
