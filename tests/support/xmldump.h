#pragma once

#include <string>

class TXmlNode;

// The tree as text: name[attr=value(q)...]{content}(children...), for whole-tree comparisons.
std::string DumpXmlTree(TXmlNode& node);
