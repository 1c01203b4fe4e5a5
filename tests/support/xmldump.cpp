/*
 * Turns an XML node and everything below it into text by depth-first recursion.
 */
#include "support/xmldump.h"

#include "xml/xmlnode.h"

std::string DumpXmlTree(TXmlNode& node) {
  std::string out = node.GetName().c_str();
  // The node itself keeps the position of the walk, so it is reset before reading.
  node.ResetAttributes();
  str name, value;
  while (node.GetNextAttribute(name, value)) {
    bool quoted = false;
    // Asked again just for the quoted flag, which the walk does not give.
    node.GetAttribute(name.c_str(), &quoted);
    out += std::string("[") + name.c_str() + "=" + value.c_str() + (quoted ? "(q)" : "") + "]";
  }
  if (!node.GetContent().empty()) out += std::string("{") + node.GetContent().c_str() + "}";
  node.ResetChildren();
  TXmlNode* child = nullptr;
  std::string children;
  while (node.GetNextChild(name, child)) children += DumpXmlTree(*child);
  return children.empty() ? out : out + "(" + children + ")";
}
