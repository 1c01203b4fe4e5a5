/*
 * Sets the configuration's preference keys for a test and reads the save count from an encrypted
 * preferences file. Both use the encryption key found in the source tree's settings.xml.
 */
#include "support/prefssandbox.h"

#include "core/encrypt.h"
#include "core/littleendian.h"
#include "platform/platform.h"
#include "support/tempdir.h"
#include "xml/xmlnode.h"

str GamePreferenceKey() {
  TXmlNode root;
  root.ParseString(ReadWholeFile(HM_SOURCE_DIR "/assets/settings.xml").c_str());
  const TXmlNode* settings = root.GetChild("settings");
  const TXmlNode* key = settings ? settings->GetChild(TPlatform::kEncryptionKey) : nullptr;
  return key ? key->GetContent() : str();
}

uint32_t SavesMade(const std::string& file) {
  if (file.size() < 8 || file.compare(0, 4, "IKEY") != 0) return 0;
  const uint32_t length = hmReadU32LE(file.data() + 4);
  // The size check above keeps this subtraction from wrapping below zero.
  if (length > file.size() - 8) return 0;
  std::string head = file.substr(8, length);
  TEncrypt cipher(GamePreferenceKey());
  if (cipher.DecryptBinary(head.data(), length, head.data(), length, false) != 0) return 0;
  head.resize(cipher.GetLastSize());
  // The installation's key, its zero byte, then the count.
  const size_t zero = head.find('\0');
  // The count takes four bytes after the zero: with the zero at 16 it fills 17 to 20, so 21 bytes
  // are needed.
  return zero != std::string::npos && head.size() >= zero + 5 ? hmReadU32LE(head.data() + zero + 1) : 0;
}

PrefsSandbox::PrefsSandbox() {
  TPlatform::SetConfig(TPlatform::kEncryptionKey, GamePreferenceKey());
  TPlatform::SetConfig(TPlatform::kInstallKey, "");
}
