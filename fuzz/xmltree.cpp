/*
 * Writes a node and its descendants depth first, rewinding each node's attribute and child cursors
 * before walking them.
 */
#include "xmltree.h"

#include "xml/xmlnode.h"

namespace {

void Describe(TXmlNode& node, std::string& out) {
  out += '<';
  out += node.GetName().c_str();
  str name, value;
  node.ResetAttributes();
  while (node.GetNextAttribute(name, value)) {
    bool quoted = false;
    // A second lookup by name, because GetNextAttribute hands back only name and value, not
    // whether the value was quoted.
    node.GetAttribute(name.c_str(), &quoted);
    out += ' ';
    out += name.c_str();
    out += quoted ? "=\"" : "=";
    out += value.c_str();
    if (quoted) out += '"';
  }
  out += '>';
  out += node.GetContent().c_str();
  TXmlNode* child = nullptr;
  node.ResetChildren();
  while (node.GetNextChild(name, child)) {
    Describe(*child, out);
  }
  out += "</>";
}

}  // namespace

std::string DescribeXmlTree(TXmlNode& node) {
  std::string out;
  Describe(node, out);
  return out;
}
