/*
 * Joins the build folder, archive and name into a path and reads the file's bytes unchanged.
 */
#include "support/stagedasset.h"

#include <fstream>
#include <iterator>

std::string StagedAsset(const std::string& archive, const std::string& name) {
  std::ifstream in(std::string(HM_BUILD_DIR) + "/stage/" + archive + "/" + name, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}
