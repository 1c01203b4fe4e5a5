#pragma once

#include <cstddef>
#include <cstdint>

#include "core/str.h"

class TGetChar;
class TXmlArena;

// One element of an XML document, read by a small, forgiving parser: closing tags are not matched by
// name, declarations, doctypes and comments become empty elements ("?xml", "!DOCTYPE", "!--"), text is
// split at whitespace and joined by single blanks, and only double quotes delimit attribute values.
// A parsed document's top-level elements are the children of the node it was parsed into. Text in memory
// (and so every file and compressed document) is read by a scanner over the bytes; a character source is
// read token by token, with the same result. A parse builds at most a number of elements and attributes
// in proportion to its text (and a quarter of a million whatever the text): beyond that it stops, with a
// message, keeping what it read.
class TXmlNode {
 public:
  struct TAttribute {
    str name;
    str value;  // entities decoded
    bool quoted = false;
    TAttribute* next = nullptr;  // the next in document order
  };

  // Elements nested deeper than this stop the parse, with a message.
  static constexpr int kMaxDepth = 256;

  explicit TXmlNode(const char* name = "");
  explicit TXmlNode(const str& name);
  virtual ~TXmlNode();
  TXmlNode(const TXmlNode&) = delete;
  TXmlNode& operator=(const TXmlNode&) = delete;

  // Parses a resource (plain or compressed) into this node; a missing file leaves it empty.
  void ParseFile(const char* path);
  // Parses length bytes of text (up to its zero byte when length is npos); plain or compressed.
  void ParseString(const char* text, size_t length = npos);
  // Parses length bytes of plain text.
  void ParseText(const char* text, size_t length);
  // Inflates a compressed document and parses it; a damaged one leaves the node empty, with a message
  // naming what it is.
  void DecompressAndParse(const char* container, size_t size, const char* what = "XML document");
  // Parses elements and text into this node until the source ends or a closing tag ends this node.
  void Parse(TGetChar* source);
  // Reads one tag after its '<'; returns the new child to parse into, or null. Sets closing for a closing
  // tag.
  TXmlNode* ParseTag(TGetChar* source, bool& closing);

  // What the parser reports; the defaults build the tree. Texts given as bytes and a length are the
  // parser's, valid for the call.
  virtual TXmlNode* OnOpenTag(const str& name);
  virtual void OnEndTag(const char* name, int length) {}
  virtual void OnContent(const char* piece, int length);
  virtual void OnAttribute(const str& name, const str& value, bool quoted);
  // Every element is made here.
  TXmlNode* CreateChild(const str& name);
  TXmlNode* CreateChild(const char* name) { return CreateChild(str(name)); }

  // Walking the tree; names compare exactly.
  const str& GetName() const { return mName; }
  const str& GetContent() const { return mContent; }
  // The element ended at a tag: a closing tag read to its '>', or its own "/>". False for one the end of
  // the text cut off.
  bool IsClosed() const { return mClosed; }
  void ResetChildren() { mChildCursor = &mFirstChild; }
  // False at the end (and before ResetChildren).
  bool GetNextChild(str& name, TXmlNode*& child);
  // Calls visit(name, child) for each child in document order; starts the walk of the children anew.
  template <class Visit>
  void ForEachChild(Visit visit) {
    str name;
    TXmlNode* child = nullptr;
    ResetChildren();
    while (GetNextChild(name, child)) visit(name, child);
  }
  TXmlNode* GetChild(const char* name) const;
  void ResetAttributes() { mAttributeCursor = &mFirstAttribute; }
  bool GetNextAttribute(str& name, str& value);
  // "" when there is no such attribute (quoted is then left as it was).
  str GetAttribute(const char* name, bool* quoted = nullptr) const;

  static constexpr size_t npos = static_cast<size_t>(-1);

 private:
  // Over tokens from a TXmlScanner or a character source. False when the parse must stop altogether.
  template <class Tokens>
  bool ParseLevel(Tokens& tokens, int depth);
  template <class Tokens>
  TXmlNode* ParseTagFrom(Tokens& tokens, bool& closing);

  // The arena of the tree this node belongs to, made by the first node that makes a child (the root).
  TXmlArena& Arena();

  str mName;
  str mContent;
  int32_t mContentLength = 0;
  // The children and attributes are lists in document order, in the tree's arena; each cursor is the
  // link to the next one (null before the first reset).
  TXmlNode* mFirstChild = nullptr;
  TXmlNode* mLastChild = nullptr;
  TXmlNode* mNextSibling = nullptr;
  TXmlNode** mChildCursor = nullptr;
  TAttribute* mFirstAttribute = nullptr;
  TAttribute* mLastAttribute = nullptr;
  TAttribute** mAttributeCursor = nullptr;
  TXmlArena* mArena = nullptr;
  bool mOwnsArena = false;
  bool mClosed = false;
};
