#include "xml/xmlnode.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <string>

#include "core/closing.h"
#include "core/debug.h"
#include "core/runcharge.h"
#include "file/file.h"
#include "xml/getchar.h"
#include "xml/xmlarena.h"
#include "xml/xmlnametable.h"
#include "xml/xmlscanner.h"
#include "xml/xmltoken.h"
#include "xml/zxml.h"

namespace {

bool IsSpecialTag(const str& name) {
  const char* text = name.c_str();
  return (text[0] == '?' || text[0] == '!') &&
         (std::strcmp(text, "?xml") == 0 || std::strcmp(text, "!DOCTYPE") == 0 ||
          std::strncmp(text, "!--", 3) == 0);
}

bool IsTagStart(const TXmlToken& token) {
  return token.length > 0 && token.text[0] == '<' && !token.escapedAtStart;
}

// What one parse may build, in proportion to its input: every element and attribute takes an item, the
// text earns one item for every kBytesPerItem bytes, and every document may have kFreeItems. A document
// of empty elements would otherwise need some 100 bytes of memory for each 4 bytes of text.
class TXmlBudget {
 public:
  static constexpr size_t kFreeItems = size_t{1} << 18;
  static constexpr size_t kBytesPerItem = 32;

  void Earn(size_t bytes) { mBytes += bytes; }
  // False, with a message the first time, when the text has not earned another item.
  bool Take() {
    if (mExhausted) return false;
    const size_t allowed = kFreeItems + mBytes / kBytesPerItem;
    if (mItems < allowed) {
      ++mItems;
      return true;
    }
    WriteDbg(
        "XML: more than %zu elements and attributes for %zu bytes of text: the rest of the document "
        "is not read",
        allowed, mBytes);
    mExhausted = true;
    return false;
  }
  bool IsExhausted() const { return mExhausted; }

 private:
  size_t mBytes = 0;
  size_t mItems = 0;
  bool mExhausted = false;
};

// Tokens of text in memory; names are shared through the document's name table. A run of text goes to
// the element in one piece: its words joined by blanks, as one word after another would add them.
class TTextTokens {
 public:
  TTextTokens(const char* text, size_t length) : mScanner(text, length) { mBudget.Earn(length); }

  TXmlToken Next() {
    if (!mHasPending) return mScanner.Next();
    mHasPending = false;
    return mPending;
  }
  // Names, and attribute values, which repeat as often.
  const str& Name(const TXmlToken& token) { return mNames.Get(token.text, token.length); }
  const str& Value(const TXmlToken& token) { return mNames.Get(token.text, token.length); }
  TXmlBudget& Budget() { return mBudget; }

  // Adds the text from the word up to the next tag (or the end) to the element.
  void AddContent(TXmlNode& node, TXmlToken word) {
    mRun.Clear();
    for (; !word.IsEndOfSource() && !IsTagStart(word); word = mScanner.Next()) {
      const size_t length = size_t(std::max(word.length, 0));
      // After a zero byte, content is added at the end of its visible text: such a word goes alone.
      if (std::memchr(word.text, '\0', length)) {
        AddRun(node);
        node.OnContent(word.text, word.length);
      } else if (length > 0) {
        mRun.AddWord(word.text, length);
      }
      mScanner.AddPlainWords(mRun);
    }
    AddRun(node);
    mPending = word;
    mHasPending = true;
  }

 private:
  void AddRun(TXmlNode& node) {
    if (!mRun.Empty()) node.OnContent(mRun.Data(), int(mRun.Size()));
    mRun.Clear();
  }

  TXmlScanner mScanner;
  TXmlNameTable mNames;
  TXmlBudget mBudget;
  TXmlText mRun;
  TXmlToken mPending{};
  bool mHasPending = false;
};

// Tokens read from a character source by hmGetToken. The source's length is not known: each token earns
// the budget its bytes and one for the blank or mark after it.
class TSourceTokens {
 public:
  explicit TSourceTokens(TGetChar* source) : mSource(source) {}
  TXmlToken Next() {
    TXmlToken token{nullptr, 0, false, false};
    mToken = hmGetToken(mSource, token.quoted, token.escapedAtStart, token.length);
    token.text = mToken.c_str();
    mBudget.Earn(size_t(token.length) + 1);
    return token;
  }
  const str& Name(const TXmlToken&) const { return mToken; }
  const str& Value(const TXmlToken&) const { return mToken; }
  TXmlBudget& Budget() { return mBudget; }
  void AddContent(TXmlNode& node, const TXmlToken& word) { node.OnContent(word.text, word.length); }

 private:
  TGetChar* mSource;
  str mToken;
  TXmlBudget mBudget;
};

}  // namespace

TXmlNode::TXmlNode(const char* name) : mName(name) {}

TXmlNode::TXmlNode(const str& name) : mName(name) {}

// Elements and attributes live in the arena: their destructors run here, and the arena goes with the
// node that made it, after all of them.
TXmlNode::~TXmlNode() {
  for (TXmlNode* child = mFirstChild; child;) {
    TXmlNode* next = child->mNextSibling;
    child->~TXmlNode();
    child = next;
  }
  for (TAttribute* attribute = mFirstAttribute; attribute;) {
    TAttribute* next = attribute->next;
    attribute->~TAttribute();
    attribute = next;
  }
  if (mOwnsArena) delete mArena;
}

TXmlArena& TXmlNode::Arena() {
  if (!mArena) {
    mArena = new TXmlArena;
    mOwnsArena = true;
  }
  return *mArena;
}

void TXmlNode::ParseFile(const char* path) {
  TClosing::CheckPoint();
  TFile file;
  if (!file.Open(path, kFileReadText)) return;
  char magic[4];
  if (file.Read(magic, 4) == 4 && hmIsZxml(magic, 4)) {
    file.Close();
    std::string container;
    const bool read = file.Open(path, kFileRead) && file.ReadWhole(container);
    TRunCharge::Add(int64_t(container.size()) * TRunCharge::kFileByte);
    if (read) DecompressAndParse(container.data(), container.size(), (str("XML document ") + path).c_str());
    return;
  }
  // Whatever could be read is parsed, as a byte at a time would have read it.
  std::string text;
  file.ReadWhole(text);
  TRunCharge::Add(int64_t(text.size()) * TRunCharge::kFileByte);
  ParseText(text.data(), text.size());
}

void TXmlNode::ParseString(const char* text, size_t length) {
  if (length == npos) length = std::strlen(text);
  if (hmIsZxml(text, length)) {
    DecompressAndParse(text, length);
    return;
  }
  ParseText(text, length);
}

void TXmlNode::DecompressAndParse(const char* container, size_t size, const char* what) {
  std::string text;
  if (!hmInflateZxml(container, size, text, what)) return;
  ParseText(text.data(), text.size());
}

void TXmlNode::ParseText(const char* text, size_t length) {
  TRunCharge::Add(int64_t(length) * TRunCharge::kXmlByte);
  TTextTokens tokens(text, length);
  ParseLevel(tokens, 0);
}

void TXmlNode::Parse(TGetChar* source) {
  TSourceTokens tokens(source);
  ParseLevel(tokens, 0);
}

TXmlNode* TXmlNode::ParseTag(TGetChar* source, bool& closing) {
  TSourceTokens tokens(source);
  return ParseTagFrom(tokens, closing);
}

template <class Tokens>
bool TXmlNode::ParseLevel(Tokens& tokens, int depth) {
  for (;;) {
    const TXmlToken token = tokens.Next();
    if (token.IsEndOfSource()) return true;
    if (token.length == 0) continue;
    if (!IsTagStart(token)) {
      tokens.AddContent(*this, token);
      continue;
    }
    bool closing = false;
    TXmlNode* child = ParseTagFrom(tokens, closing);
    if (tokens.Budget().IsExhausted()) return false;
    if (child) {
      if (depth >= kMaxDepth) {
        WriteDbg("XML elements nested deeper than %d levels: the rest of the document is not read",
                 kMaxDepth);
        return false;
      }
      if (!child->ParseLevel(tokens, depth + 1)) return false;
    }
    if (closing) {
      mClosed = true;
      return true;
    }
  }
}

template <class Tokens>
TXmlNode* TXmlNode::ParseTagFrom(Tokens& tokens, bool& closing) {
  enum { kName, kAttribute, kValue } state = kName;
  str pending;
  TXmlNode* child = nullptr;
  bool special = false;
  for (;;) {
    const TXmlToken token = tokens.Next();
    if (token.IsEndOfSource()) {
      closing = false;  // a closing tag cut off by the end of the source closes nothing
      return child;
    }
    if (token.IsBare('>')) {
      const char first = pending.c_str()[0];
      if (first == '/' || first == '?' || special) {
        OnEndTag(">", 1);
        if (child) child->mClosed = true;
        child = nullptr;  // nothing nests inside it
      }
      return child;
    }
    switch (state) {
      case kName:
        if (token.length > 0 && token.text[0] == '/') {
          closing = true;
          OnEndTag(token.text, token.length);
        } else {
          if (!tokens.Budget().Take()) return nullptr;
          const str& name = tokens.Name(token);
          child = OnOpenTag(name);
          special = IsSpecialTag(name);
        }
        state = kAttribute;
        break;
      case kAttribute:
        if (token.IsBare('=')) {
          state = kValue;
        } else {
          pending = tokens.Name(token);
        }
        break;
      case kValue:
        if (child) {
          if (!tokens.Budget().Take()) return nullptr;
          child->OnAttribute(pending, tokens.Value(token), token.quoted);
        }
        pending = str();
        state = kAttribute;
        break;
    }
  }
}

TXmlNode* TXmlNode::OnOpenTag(const str& name) {
  return CreateChild(name);
}

void TXmlNode::OnContent(const char* piece, int length) {
  if (mContentLength > 0) mContentLength = mContent.overlay(mContentLength, " ", 1, false);
  mContentLength = mContent.overlay(mContentLength, piece, static_cast<unsigned>(length), true);
}

void TXmlNode::OnAttribute(const str& name, const str& value, bool quoted) {
  auto* attribute = new (Arena().Allocate(sizeof(TAttribute))) TAttribute{name, value, quoted};
  (mLastAttribute ? mLastAttribute->next : mFirstAttribute) = attribute;
  mLastAttribute = attribute;
}

TXmlNode* TXmlNode::CreateChild(const str& name) {
  TXmlArena& arena = Arena();
  auto* child = new (arena.Allocate(sizeof(TXmlNode))) TXmlNode(name);
  child->mArena = &arena;
  (mLastChild ? mLastChild->mNextSibling : mFirstChild) = child;
  mLastChild = child;
  return child;
}

bool TXmlNode::GetNextChild(str& name, TXmlNode*& child) {
  if (!mChildCursor || !*mChildCursor) return false;
  child = *mChildCursor;
  mChildCursor = &child->mNextSibling;
  name = child->mName;
  return true;
}

TXmlNode* TXmlNode::GetChild(const char* name) const {
  for (TXmlNode* child = mFirstChild; child; child = child->mNextSibling) {
    if (std::strcmp(child->mName.c_str(), name) == 0) return child;
  }
  return nullptr;
}

bool TXmlNode::GetNextAttribute(str& name, str& value) {
  if (!mAttributeCursor || !*mAttributeCursor) return false;
  TAttribute& attribute = **mAttributeCursor;
  mAttributeCursor = &attribute.next;
  name = attribute.name;
  value = attribute.value;
  return true;
}

str TXmlNode::GetAttribute(const char* name, bool* quoted) const {
  for (const TAttribute* attribute = mFirstAttribute; attribute; attribute = attribute->next) {
    if (std::strcmp(attribute->name.c_str(), name) == 0) {
      if (quoted) *quoted = attribute->quoted;
      return attribute->value;
    }
  }
  return str();
}
