/*
 * Generates text documents of a chosen size for feeding the XML, string table and preference
 * readers. The contents depend on the arguments and row numbers alone, so the same call gives the
 * same bytes each time.
 */
#include "support/documents.h"

#include <cstdint>

#include "core/encrypt.h"

std::string MakeXmlDocument(int records, bool wellFormed) {
  // Left empty, this drops both quotes around the price and nothing else.
  const std::string quote = wellFormed ? "\"" : "";
  std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<catalogue kitchen=\"italian\">\n";
  for (int i = 0; i < records; ++i) {
    const std::string n = std::to_string(i);
    if (i % 25 == 0) xml += "  <!-- course " + n + " -->\n";
    // The price runs from 10 to 99 and starts over, so it keeps two digits: record 95 costs 15.
    xml += "  <dish id=\"" + n + "\" name=\"Dish number " + n + "\" price=" + quote +
           std::to_string(10 + i % 90) + quote + " stars=\"" + std::to_string(i % 4) + "\">\n";
    xml += "    <image file=\"images/dishes/dish" + n + ".png\" x=\"" + std::to_string(i % 800) + "\" y=\"" +
           std::to_string(i % 600) + "\"/>\n";
    xml +=
        "    <description>Slow-cooked &amp; served warm with fresh basil, caf\xC3\xA9 style.</description>\n";
    xml += "    <step order=\"1\" action=\"chop\">Chop the onions</step>\n";
    // The character reference stands for the digit 2, so a reader that decodes it sees "Stir for
    // 20 seconds".
    xml += "    <step order=\"2\" action=\"stir\">Stir for &#50;0 seconds</step>\n";
    xml += "  </dish>\n";
  }
  return xml + "</catalogue>\n";
}

// Labels and texts go in as they are; a caller with an ampersand or a "<" in them must escape it
// first.
std::string StringTableDocument(const std::vector<std::pair<std::string, std::string>>& rows) {
  std::string table = "<Workbook><Table>\n";
  for (const auto& [label, text] : rows) {
    table += "<Row><Cell><Data ss:Type=\"String\">" + label + "</Data></Cell><Cell><Data>" + text +
             "</Data></Cell></Row>\n";
  }
  return table + "</Table></Workbook>\n";
}

std::string MakeStringTable(int rows) {
  std::string table =
      "<?xml version=\"1.0\"?>\n<Workbook xmlns=\"urn:schemas-microsoft-com:office:spreadsheet\">\n"
      " <Worksheet ss:Name=\"strings\">\n  <Table>\n";
  for (int i = 0; i < rows; ++i) {
    const std::string n = std::to_string(i);
    std::string text = "The chef says &quot;well done&quot; for the " + n + "th time &amp; smiles.";
    if (i % 10 == 0) text += " Score: %1%";
    // Row 0 is left out because it has no label before it; row 20 refers to LABEL_19.
    if (i % 20 == 0 && i > 0) text += " %LABEL_" + std::to_string(i - 1) + "%";
    table +=
        "   <Row ss:AutoFitHeight=\"0\">\n"
        "    <Cell ss:StyleID=\"s21\"><Data ss:Type=\"String\">LABEL_" +
        n +
        "</Data></Cell>\n"
        "    <Cell ss:StyleID=\"s22\"><Data ss:Type=\"String\">" +
        text +
        "</Data></Cell>\n"
        "    <Cell><Data ss:Type=\"String\">translator note</Data></Cell>\n"
        "   </Row>\n";
  }
  return table + "  </Table>\n </Worksheet>\n</Workbook>\n";
}

std::string MakeLegacyPrefsFile(const char* keyText, const std::string& document) {
  int32_t checksum = 0;
  for (size_t i = 0; i < document.size(); ++i) {
    // Each byte is sign-extended, shifted by its place in a group of four and XORed in: "AB" gives
    // 0x41 ^ 0x4200 = 16961. A byte of 0x80 or more also flips the bits above it. The shift is
    // done unsigned, since a signed one could overflow.
    checksum ^=
        static_cast<int32_t>(static_cast<uint32_t>(static_cast<signed char>(document[i])) << (8 * (i % 4)));
  }
  TEncrypt cipher(keyText);
  // The first call has no output buffer and only tells the size; the second fills the text. Going
  // through c_str() below cuts it at the first zero byte, so no padding gets into the attribute.
  std::string text(cipher.EncryptBinary(document.data(), document.size(), nullptr, 0, true), '\0');
  cipher.EncryptBinary(document.data(), document.size(), text.data(), text.size(), true);
  return "<><data1 data=\"" + std::string(text.c_str()) + "\"/><data2 data=\"" + std::to_string(checksum) +
         "\"/>";
}

std::string MakeLegacyPrefsDocument(int players, int values) {
  std::string xml = "<install hminstallkey=\"unknown\"><global curuser=\"0\" chosenlanguage=\"en\"/>";
  for (int player = 0; player < players; ++player) {
    xml += "<player name=\"Player " + std::to_string(player) + "\"";
    for (int i = 0; i < values; ++i) {
      // Level 3 of player 2 holds 3 * 37 + 2 = 113, so neighbouring players and levels differ.
      xml += " kx_level" + std::to_string(i) + "=\"" + std::to_string(i * 37 + player) + "\"";
    }
    xml += "/>";
  }
  return xml + "</install>";
}
