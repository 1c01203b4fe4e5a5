#include "platform/config.h"

#include "core/encrypt.h"
#include "platform/platform.h"
#include "text/textgraphic.h"

std::map<str, str> TConfig::mConfigMap;

str TConfig::Get(const str& key, const str& defaultValue) {
  auto found = mConfigMap.find(key);
  return found == mConfigMap.end() ? defaultValue : found->second;
}

void TConfig::Set(const str& key, const str& value) {
  mConfigMap[key] = value;
  if (key == str(TPlatform::kEncryptionKey) || key == str(TPlatform::kCheatCode)) UpdateCheatMode();
  // Any value turns it on, for the rest of the run.
  if (key == str("legacylinewrap")) TTextGraphic::mLegacyLineWrap = true;
}

void TConfig::Clear() {
  mConfigMap.clear();
}

// Cheat mode is on when the cheat code, deciphered with the preference key, is this computer's id.
// It runs whenever either arrives, so the order of arrival does not matter. A code that deciphers to
// nothing never matches, not even while the computer id is still unknown.
void TConfig::UpdateCheatMode() {
  const str code = mConfigMap[TPlatform::kCheatCode];
  const str key = mConfigMap[TPlatform::kEncryptionKey];
  if (code.empty() || key.empty()) return;
  const str computerId = mConfigMap[TPlatform::kComputerId];
  const str deciphered = TEncrypt(key).DecryptStr(code);
  const bool matches = !deciphered.empty() && deciphered == computerId;
  mConfigMap[TPlatform::kCheatMode] = matches ? "1" : "0";
}

str TPlatform::GetConfig(const str& key, const str& defaultValue) {
  return TConfig::Get(key, defaultValue);
}

void TPlatform::SetConfig(const str& key, const str& value) {
  TConfig::Set(key, value);
}

bool TPlatform::IsEnabled(const str& key) {
  return GetConfig(key, str()).to_int() != 0;
}
