#pragma once

#include <string>

// A file of the game's data as the build staged it for an archive ("graphics", "fonts", ...), read
// whole; empty when it is not there.
std::string StagedAsset(const std::string& archive, const std::string& name);
