// The legacy form of the preference file, read once and then rewritten as chunks: XML behind an
// unnamed wrapper tag. With a key, its element "data1" carries the enciphered document as Base64 and
// "data2" a checksum of the deciphered text. Each "install" element of the document is one section;
// its children are the slots in order, their attributes the text values.

#include "core/debug.h"
#include "prefs/prefs.h"
#include "prefs/prefsimage.h"
#include "xml/xmlnode.h"
#include "xml/zxml.h"

namespace {

// One walk over the bytes: str's length() and operator[] each scan the text from its start.
int32_t LegacyChecksum(const str& text) {
  uint32_t sum = 0;
  const char* bytes = text.c_str();
  for (size_t i = 0; bytes[i]; ++i) {
    const int32_t byte = static_cast<signed char>(bytes[i]);
    sum ^= static_cast<uint32_t>(byte) << (8 * (i % 4));
  }
  return static_cast<int32_t>(sum);
}

}  // namespace

TLegacyText DecipherLegacyFile(TEncrypt& cipher, const std::string& bytes) {
  TXmlNode file;
  file.ParseText(bytes.data(), bytes.size());
  const TXmlNode* data = file.GetChild("data1");
  const TXmlNode* checksum = file.GetChild("data2");
  TLegacyText legacy;
  legacy.sealed = data && !data->GetAttribute("data").empty();
  if (!data) return legacy;
  legacy.text = cipher.DecryptStr(data->GetAttribute("data"));
  legacy.checked = checksum && checksum->GetAttribute("data").to_int() == LegacyChecksum(legacy.text);
  return legacy;
}

bool TLegacyText::Deciphered() const {
  const char* first = text.c_str();
  while (*first == ' ' || *first == '\t' || *first == '\r' || *first == '\n') ++first;
  return checked || *first == '<' || hmIsZxml(text.c_str(), text.length());
}

// True when the document was read; a missing element or checksum mismatch leaves it empty.
bool TPrefs::ReadLegacyDocument(TXmlNode& document, const std::string& bytes) {
  if (mKeyText.empty()) {
    document.ParseText(bytes.data(), bytes.size());
    return true;
  }
  const TLegacyText legacy = DecipherLegacyFile(*this, bytes);
  if (!legacy.checked) return false;
  document.ParseString(legacy.text.c_str());
  return true;
}

// True when everything in the file was read; what was left out stays in the backup of the file.
bool TPrefs::LoadXMLPrefs(bool keyFromFile, const std::string& bytes) {
  TXmlNode document;
  bool whole = ReadLegacyDocument(document, bytes);
  if (!whole) WriteDbg("The legacy preference file fails its checksum: nothing was read from it.");
  bool firstInstall = true;
  str name;
  TXmlNode* install;
  document.ResetChildren();
  while (document.GetNextChild(name, install)) {
    if (name != "install") continue;
    str installKey = install->GetAttribute("hminstallkey");
    installKey.downcase();
    if (!IsStorableInstallKey(installKey)) {
      whole = false;
      continue;
    }
    if (keyFromFile && firstInstall) mInstallKey = installKey;
    firstInstall = false;
    TSlots& slots = mInstalls[installKey];
    TXmlNode* child;
    install->ResetChildren();
    for (int64_t slot = 0; install->GetNextChild(name, child); ++slot) {
      if (slot > kMaxSlot) {
        WriteDbg("Legacy preferences: players beyond index %lld are dropped.",
                 static_cast<long long>(kMaxSlot - 1));
        whole = false;
        break;
      }
      if (slots.size() <= static_cast<size_t>(slot)) slots.resize(static_cast<size_t>(slot) + 1);
      str key, value;
      child->ResetAttributes();
      while (child->GetNextAttribute(key, value)) {
        if (IsStorable(key, value.length() + 1, slot)) {
          slots[static_cast<size_t>(slot)][key] = ToVec(value);
        } else {
          whole = false;
        }
      }
    }
  }
  mCurrent = &mInstalls[mInstallKey];
  return whole;
}
