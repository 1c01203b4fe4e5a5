#include "support/prefssandbox.h"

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

PrefsSandbox::PrefsSandbox() {
  TPlatform::SetConfig(TPlatform::kEncryptionKey, GamePreferenceKey());
  TPlatform::SetConfig(TPlatform::kInstallKey, "");
}
