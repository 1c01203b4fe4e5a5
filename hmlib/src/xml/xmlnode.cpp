#include "xml/xmlnode.h"

#include <cstring>
#include <string>

#include "core/debug.h"
#include "file/hmfile.h"
#include "xml/getchar.h"
#include "xml/xmltoken.h"
#include "xml/zxml.h"

namespace {

bool IsSpecialTag(const str& name) {
  const char* text = name.c_str();
  return std::strcmp(text, "?xml") == 0 || std::strcmp(text, "!DOCTYPE") == 0 ||
         std::strncmp(text, "!--", 3) == 0;
}

// Only a token with nothing read at all ends the source: an empty quoted text or a reference to 0 at the
// start of a token also come back empty, and the rest of the document still follows them.
bool IsEndOfSource(int length, bool quoted, bool escaped) {
  return length == 0 && !quoted && !escaped;
}

// A one-character token that came neither from quotes nor from an entity.
bool IsBare(const str& token, int length, bool quoted, bool escaped, char c) {
  return length == 1 && !quoted && !escaped && token.c_str()[0] == c;
}

}  // namespace

TXmlNode::TXmlNode(const char* name) : mName(name) {}

TXmlNode::~TXmlNode() = default;

void TXmlNode::ParseFile(const char* path) {
  TFile* file = hm_open(path, kFileReadText);
  if (!file) return;
  TGetCharFile source(file, path);
  char magic[4];
  if (hm_read(file, magic, 4) == 4 && hmIsZxml(magic, 4)) {
    source.ReOpenAsBinary();
    std::string container;
    if (source.GetFile() && source.GetFile()->ReadWhole(container)) {
      DecompressAndParse(container.data(), container.size());
    }
    return;
  }
  source.Rewind();
  Parse(&source);
}

void TXmlNode::ParseString(const char* text, size_t length) {
  if (length == npos) length = std::strlen(text);
  if (hmIsZxml(text, length)) {
    DecompressAndParse(text, length);
    return;
  }
  TGetCharString source(text, length);
  Parse(&source);
}

void TXmlNode::DecompressAndParse(const char* container, size_t size) {
  std::string text;
  if (!hmInflateZxml(container, size, text, "XML document")) return;
  TGetCharString source(text.data(), text.size());
  Parse(&source);
}

void TXmlNode::Parse(TGetChar* source) {
  ParseLevel(source, 0);
}

bool TXmlNode::ParseLevel(TGetChar* source, int depth) {
  for (;;) {
    bool quoted = false;
    bool escaped = false;
    int length = 0;
    const str token = hmGetToken(source, quoted, escaped, length);
    if (IsEndOfSource(length, quoted, escaped)) return true;
    if (length == 0) continue;
    if (token.c_str()[0] != '<' || escaped) {
      OnContent(token, length);
      continue;
    }
    bool closing = false;
    TXmlNode* child = ParseTag(source, closing);
    if (child) {
      if (depth >= kMaxDepth) {
        WriteDbg("XML elements nested deeper than %d levels: the rest of the document is not read",
                 kMaxDepth);
        return false;
      }
      if (!child->ParseLevel(source, depth + 1)) return false;
    }
    if (closing) return true;
  }
}

TXmlNode* TXmlNode::ParseTag(TGetChar* source, bool& closing) {
  enum { kName, kAttribute, kValue } state = kName;
  str pending;
  TXmlNode* child = nullptr;
  bool special = false;
  for (;;) {
    bool quoted = false;
    bool escaped = false;
    int length = 0;
    const str token = hmGetToken(source, quoted, escaped, length);
    if (IsEndOfSource(length, quoted, escaped)) return child;  // cut off by the end of the source
    if (IsBare(token, length, quoted, escaped, '>')) {
      const char first = pending.c_str()[0];
      if (first == '/' || first == '?' || special) {
        OnEndTag(">");
        child = nullptr;  // nothing nests inside it
      }
      return child;
    }
    switch (state) {
      case kName:
        if (token.c_str()[0] == '/') {
          closing = true;
          OnEndTag(token);
        } else {
          child = OnOpenTag(token);
          special = IsSpecialTag(token);
        }
        state = kAttribute;
        break;
      case kAttribute:
        if (IsBare(token, length, quoted, escaped, '=')) {
          state = kValue;
        } else {
          pending = token;
        }
        break;
      case kValue:
        if (child) child->OnAttribute(pending, token, quoted);
        pending = str();
        state = kAttribute;
        break;
    }
  }
}

TXmlNode* TXmlNode::OnOpenTag(const str& name) {
  return CreateChild(name.c_str());
}

void TXmlNode::OnContent(const str& piece, int length) {
  if (mContentLength > 0) mContentLength = mContent.overlay(mContentLength, " ", 1, false);
  mContentLength = mContent.overlay(mContentLength, piece.c_str(), static_cast<unsigned>(length), true);
}

void TXmlNode::OnAttribute(const str& name, const str& value, bool quoted) {
  mAttributes.push_back({name, value, quoted});
}

TXmlNode* TXmlNode::CreateChild(const char* name) {
  mChildren.push_back(std::make_unique<TXmlNode>(name));
  return mChildren.back().get();
}

bool TXmlNode::GetNextChild(str& name, TXmlNode*& child) {
  if (mChildCursor >= mChildren.size()) return false;
  child = mChildren[mChildCursor++].get();
  name = child->mName;
  return true;
}

TXmlNode* TXmlNode::GetChild(const char* name) const {
  for (const auto& child : mChildren) {
    if (std::strcmp(child->mName.c_str(), name) == 0) return child.get();
  }
  return nullptr;
}

bool TXmlNode::GetNextAttribute(str& name, str& value) {
  if (mAttributeCursor >= mAttributes.size()) return false;
  const TAttribute& attribute = mAttributes[mAttributeCursor++];
  name = attribute.name;
  value = attribute.value;
  return true;
}

str TXmlNode::GetAttribute(const char* name, bool* quoted) const {
  for (const TAttribute& attribute : mAttributes) {
    if (std::strcmp(attribute.name.c_str(), name) == 0) {
      if (quoted) *quoted = attribute.quoted;
      return attribute.value;
    }
  }
  return str();
}
