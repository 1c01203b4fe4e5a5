#pragma once

#include <string>

class TXmlNode;

// The whole tree below a node as text (names, content, attributes and children, in order), walking it
// through every reading call the engine's code uses.
std::string DescribeXmlTree(TXmlNode& node);
