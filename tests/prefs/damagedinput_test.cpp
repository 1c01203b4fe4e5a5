// Random damage to every binary and text format the engine reads: archives, compressed documents, XML,
// string tables and preference files. Each reader must come back with a result, never crash or read out
// of bounds (run under the sanitizer build too). The seed is fixed, so a failure repeats.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "file/file.h"
#include "file/flatfile.h"
#include "file/flatfilewriter.h"
#include "file/hmfile.h"
#include "platform/platform.h"
#include "prefs/prefs.h"
#include "support/documents.h"
#include "support/filesandbox.h"
#include "support/xmldump.h"
#include "xml/getchar.h"
#include "xml/stringtable.h"
#include "xml/xmlnode.h"
#include "xml/zxml.h"

namespace {

class Damager {
 public:
  explicit Damager(uint32_t seed) : mRandom(seed) {}

  // A copy of bytes with one to four random kinds of damage.
  std::string Damage(const std::string& bytes) {
    std::string out = bytes;
    for (int n = Below(4) + 1; n > 0; --n) DamageOnce(out);
    return out;
  }

 private:
  int Below(size_t n) { return n ? static_cast<int>(mRandom() % n) : 0; }

  void DamageOnce(std::string& out) {
    static const uint32_t kWords[] = {0,        1,        2,          7,          8,          0xFF,
                                      0x400000, 0x400001, 0x7FFFFFFF, 0x80000000, 0xFFFFFFFE, 0xFFFFFFFF};
    const size_t at = Below(out.size() + 1);
    switch (Below(6)) {
      case 0:  // flip bits
        if (!out.empty()) out[std::min(at, out.size() - 1)] ^= static_cast<char>(1 << Below(8));
        break;
      case 1:  // cut short
        out.resize(at);
        break;
      case 2: {  // a striking 32-bit number over whatever is there
        const uint32_t word = kWords[Below(std::size(kWords))];
        for (int i = 0; i < 4 && at + i < out.size(); ++i) out[at + i] = static_cast<char>(word >> (8 * i));
        break;
      }
      case 3:  // random bytes
        for (int i = Below(16); i >= 0 && !out.empty(); --i)
          out[Below(out.size())] = static_cast<char>(mRandom());
        break;
      case 4:  // an inserted stretch
        out.insert(at, std::string(Below(12) + 1, static_cast<char>(mRandom())));
        break;
      default:  // a stretch repeated
        if (at < out.size()) out.insert(at, out.substr(at, Below(64) + 1));
        break;
    }
  }

  std::mt19937 mRandom;
};

// Exactly size bytes on the heap with nothing behind them, so a read past the end is caught.
std::unique_ptr<char[]> Exact(const std::string& bytes) {
  auto copy = std::make_unique<char[]>(bytes.size() ? bytes.size() : 1);
  std::copy(bytes.begin(), bytes.end(), copy.get());
  return copy;
}

// Every way of reading that the engine's readers use, on one open resource.
void ReadEveryWay(const char* name) {
  for (const eFileMode mode : {kFileRead, kFileReadText}) {
    TFile* file = hm_open(name, mode);
    if (!file) continue;
    char line[32];
    while (hm_gets(file, line, sizeof line)) {
    }
    hm_seek(file, -3, kSeekEnd);
    hm_ungetc(file);
    while (hm_getc(file) >= 0) {
    }
    std::string whole;
    file->ReadWhole(whole);
    hm_close(file);
  }
  TXmlNode root;
  root.ParseFile(name);
}

// The readers explain every damage they meet on stderr; the rounds would drown the test's own output.
class DamagedInputTest : public ::testing::Test {
 protected:
  void SetUp() override { testing::internal::CaptureStderr(); }
  void TearDown() override { testing::internal::GetCapturedStderr(); }

  FileSandbox sandbox;
  Damager damager{20240611};
};

TEST_F(DamagedInputTest, Archives) {
  TFlatFileWriter writer;
  writer.Add("Images/A.png", std::string(40, 'a'));
  writer.Add("text.txt", "one\r\ntwo\r\nthree");
  writer.Add("doc.xml", MakeXmlDocument(2));
  const std::string xml = MakeXmlDocument(1);
  writer.Add("packed.xml", hmCompressZxml(xml.data(), xml.size()));
  const std::string archive = writer.Build();
  for (int round = 0; round < 300; ++round) {
    TFile::ShutDownFileSystem();
    sandbox.Write("assets/pack.hmp", damager.Damage(archive));
    TFile::ScanFolderForResources(TFile::mAssetsDir, str());
    std::vector<TFlatFile::TEntry> entries;
    TFlatFile::ReadTable(TFile::mAssetsDir + "/pack.hmp", entries);
    for (const auto& [key, location] : TFile::mResourceMap) {
      if (location.kind == TResourceLocation::kArchive) ReadEveryWay(key.c_str());
    }
  }
}

TEST_F(DamagedInputTest, XmlDocumentsPlainAndCompressed) {
  const std::string plain = MakeXmlDocument(3);
  const std::string compressed = hmCompressZxml(plain.data(), plain.size());
  const std::string onDisk = sandbox.Assets("damaged.xml");
  TFile::mResourceMap["disk.xml"] = TResourceLocation::Disk(onDisk.c_str());
  for (int round = 0; round < 1000; ++round) {
    for (const std::string* sample : {&plain, &compressed}) {
      const std::string bytes = damager.Damage(*sample);
      TXmlNode root;
      root.ParseString(Exact(bytes).get(), bytes.size());
      if (sample == &plain) {
        // Text in memory is read as a byte at a time would read it.
        TXmlNode bytewise;
        TGetCharString source(bytes.data(), bytes.size());
        bytewise.Parse(&source);
        TXmlNode text;
        text.ParseText(Exact(bytes).get(), bytes.size());
        EXPECT_EQ(DumpXmlTree(text), DumpXmlTree(bytewise)) << round;
      }
      TFile::AddMemoryFile("memory.xml", bytes.data(), static_cast<unsigned>(bytes.size()));
      ReadEveryWay("memory.xml");
      if (round % 10 == 0) {
        sandbox.Write("assets/damaged.xml", bytes);
        ReadEveryWay("disk.xml");
      }
    }
  }
}

TEST_F(DamagedInputTest, StringTablesPlainAndCompressed) {
  const std::string plain = MakeStringTable(6);
  const std::string compressed = hmCompressZxml(plain.data(), plain.size());
  for (int round = 0; round < 1000; ++round) {
    for (const std::string* sample : {&plain, &compressed}) {
      const std::string bytes = damager.Damage(*sample);
      TFile::AddMemoryFile("strings.xml", bytes.data(), static_cast<unsigned>(bytes.size()));
      TStringTable table;
      table.LoadStringTable("strings.xml");
      for (const char* label : {"LABEL_0", "LABEL_1", "LABEL_5"})
        table.GetString(label, TStringArg::Syntax("%LABEL_2%"), TStringArg::Syntax("%"), "%1%");
      std::vector<str> flash;
      table.GetFlashStrings(flash);
    }
  }
}

TEST_F(DamagedInputTest, PreferenceFiles) {
  const char kKey[] = "AbCdEfGh1AAA";
  TPlatform::SetConfig(TPlatform::kEncryptionKey, kKey);
  std::string chunks;
  {
    TPrefs prefs(true);
    prefs.SetStr("name", "Ada", 0, false);
    prefs.SetInt("soundlevel", 70, 1, false);
    const unsigned char block[] = {0, 1, 2, 0xFF};
    prefs.SetBinary("kx_block", block, sizeof block, 1, false);
    ASSERT_TRUE(prefs.SetInt("curuser", 1, -1, true));
    chunks = ReadWholeFile(sandbox.User("prefs.dat"));
  }
  for (int round = 0; round < 300; ++round) {
    sandbox.Write("user/prefs.dat", damager.Damage(chunks));
    TPrefs prefs(round % 10 == 0);
    prefs.GetStr("name", "", 0);
    prefs.GetInt("soundlevel", 0, 1);
    char buffer[8];
    prefs.GetBinary("kx_block", buffer, sizeof buffer, 1);
    prefs.SetStr("after", "1", prefs.GetNumUsers(), round % 10 == 0);
  }
  const std::string legacy = MakeLegacyPrefsFile(kKey, MakeLegacyPrefsDocument(2, 3));
  for (int round = 0; round < 300; ++round) {
    sandbox.Write("user/prefs.dat", damager.Damage(legacy));
    TPrefs prefs(false);
    prefs.GetStr("name", "", 1);
  }
  TPlatform::SetConfig(TPlatform::kEncryptionKey, "");
}

}  // namespace
