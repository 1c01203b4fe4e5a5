#pragma once

#include <map>
#include <set>
#include <string>

#include "datacheck.h"

// The string tables of the five languages hold the same labels; every label the program or a script
// uses is among them; every text resolves; the number formats take exactly the values they are given.
class TLabelCheck : public TCheck {
 public:
  void Run(TDataCheck& data) override;

 private:
  // The labels of each language's table, by language code.
  std::map<std::string, std::set<std::string>> ReadTables(TDataCheck& data);
  void CheckTexts(TDataCheck& data, const std::string& language, const std::set<std::string>& labels);
  std::set<std::string> UsedLabels(TDataCheck& data);
};
