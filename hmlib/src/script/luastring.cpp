/*
 * Replaces the pattern functions and rep in the global string table with versions that look at the
 * run's budget while they work, since one call can take long without running a Lua instruction.
 * The entry functions check the arguments and build a matcher on the C stack, then try it at one
 * start after another, with a reset before each. Matching is backtracking: a choice calls the
 * matcher again on the rest of the pattern, and a null answer makes the caller undo its capture
 * and try the next choice. Captures of a successful attempt stay in the matcher until they are
 * pushed as results or used in a replacement.
 */
#include "script/luastring.h"

#include <algorithm>
#include <cctype>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "script/luaboundary.h"
#include "script/runbudget.h"

namespace hmLua {

namespace {

constexpr char kEscape = '%';
// A find whose pattern holds none of these takes the plain search. The scan for them ends at the
// pattern's first zero byte.
constexpr char kSpecials[] = "^$*+?.([%-";
// Each level is one quantified item or capture of the pattern; Lua 5.2 stops at the same depth.
constexpr int kMaxDepth = 200;
constexpr int kMaxCaptures = LUA_MAXCAPTURES;
// Both marks are negative, so they can't be mistaken for the length of a closed capture, which may
// be 0.
constexpr ptrdiff_t kUnfinished = -1;
constexpr ptrdiff_t kPosition = -2;
// Steps between two looks at the run's budget.
constexpr int kStepsPerLook = 256;

// A plain char may be negative, which the ctype functions don't accept and which would put bytes
// above 127 before 'a' in a set's range. The byte 0xE9 gives 233 here, not -23.
int Byte(char c) {
  return static_cast<unsigned char>(c);
}

// The lower-case letter picks the test and an upper-case one inverts its answer: for "%D", 'D' is
// lowered to 'd', isdigit runs, and the result is negated.
bool MatchClass(int c, int cl) {
  bool matches;
  switch (std::tolower(cl)) {
    case 'a':
      matches = std::isalpha(c);
      break;
    case 'c':
      matches = std::iscntrl(c);
      break;
    case 'd':
      matches = std::isdigit(c);
      break;
    case 'l':
      matches = std::islower(c);
      break;
    case 'p':
      matches = std::ispunct(c);
      break;
    case 's':
      matches = std::isspace(c);
      break;
    case 'u':
      matches = std::isupper(c);
      break;
    case 'w':
      matches = std::isalnum(c);
      break;
    case 'x':
      matches = std::isxdigit(c);
      break;
    case 'z':
      matches = c == 0;
      break;
    default:
      // Not a class letter, so the character stands for itself, as in "%."; this returns before
      // the inversion below.
      return cl == c;
  }
  return std::islower(cl) ? matches : !matches;
}

// p is the set's '[', end its ']'.
bool MatchBracketClass(int c, const char* p, const char* end) {
  // What a hit answers; '^' flips it, and running off the set answers the opposite. With "[^0-9]",
  // '5' hits the range and gives false, while 'x' hits nothing and gives true.
  bool inside = true;
  if (*(p + 1) == '^') {
    inside = false;
    ++p;
  }
  while (++p < end) {
    if (*p == kEscape) {
      ++p;
      if (MatchClass(c, Byte(*p))) return inside;
    } else if (*(p + 1) == '-' && p + 2 < end) {
      // The test above wants a character between the '-' and the ']', so in "[a-]" the '-' is an
      // ordinary member. After this step the range's bounds are at p - 2 and p, both included.
      p += 2;
      if (Byte(*(p - 2)) <= c && c <= Byte(*p)) return inside;
    } else if (Byte(*p) == c) {
      return inside;
    }
  }
  return !inside;
}

// One character against the single item from p to end (a character, '.', a class or a set).
bool SingleMatch(int c, const char* p, const char* end) {
  switch (*p) {
    case '.':
      return true;
    case kEscape:
      return MatchClass(c, Byte(*(p + 1)));
    case '[':
      // ClassEnd answers one past the ']', hence the step back.
      return MatchBracketClass(c, p, end - 1);
    default:
      return Byte(*p) == c;
  }
}

// Matches patterns (NUL-terminated, as in Lua 5.1) against one subject string.
class TMatcher {
 public:
  // Keeps bare pointers into the subject, so the caller must hold that string on the stack or in
  // an upvalue as long as the matcher is used.
  TMatcher(lua_State* L, const char* subject, size_t length)
      : L(L), mStart(subject), mEnd(subject + length) {}
  TMatcher(const TMatcher&) = delete;
  TMatcher& operator=(const TMatcher&) = delete;

  const char* End() const { return mEnd; }
  // Before each attempt at a new position.
  void Reset() { mLevel = 0; }
  // The end of the match of the pattern from s on; null when it does not match there.
  const char* Match(const char* s, const char* p);
  // Pushes the captures (or the whole match from s to e when the pattern has none and s is given).
  int PushCaptures(const char* s, const char* e);
  void PushCapture(int i, const char* s, const char* e);
  // gsub's replacement of the match from s to e, by the value at stack index 3.
  void AddValue(luaL_Buffer* buffer, const char* s, const char* e);

 private:
  // One step of work: now and then, a look at the run's budget.
  void Step() {
    // The count runs on across Reset, so many short attempts at successive starts reach a look at
    // the budget too.
    if (++mSteps < kStepsPerLook) return;
    TRunBudget::CheckPoint(L);
    mSteps = 0;
  }
  const char* ClassEnd(const char* p);
  const char* MatchBalance(const char* s, const char* p);
  const char* MaxExpand(const char* s, const char* p, const char* end);
  const char* MinExpand(const char* s, const char* p, const char* end);
  const char* StartCapture(const char* s, const char* p, ptrdiff_t what);
  const char* EndCapture(const char* s, const char* p);
  const char* MatchCapture(const char* s, int l);
  int CaptureToClose();
  void AddReplacementText(luaL_Buffer* buffer, const char* s, const char* e);

  struct TCapture {
    const char* start;
    ptrdiff_t length;  // or kUnfinished, kPosition
  };

  lua_State* L;
  const char* mStart;
  const char* mEnd;
  // Captures opened so far on the current path, closed ones included; entries from this index on
  // are leftovers and must not be read.
  int mLevel = 0;
  // Match calls now nested. Each takes its own count back on return, so Reset needn't touch it.
  int mDepth = 0;
  int mSteps = 0;
  TCapture mCaptures[kMaxCaptures];
};

// Finds the end of the single item at p, which is where a quantifier would stand: for "%d+" it
// answers the '+'. Malformed items raise an error here, so code that runs after it can rely on a
// complete item.
const char* TMatcher::ClassEnd(const char* p) {
  const char c = *p++;
  if (c == kEscape) {
    if (*p == '\0') luaL_error(L, "malformed pattern (ends with '%%')");
    return p + 1;
  }
  if (c == '[') {
    if (*p == '^') ++p;
    do {  // the first ']' of the set is taken as a character
      if (*p == '\0') luaL_error(L, "malformed pattern (missing ']')");
      // An escaped character is skipped so that "%]" doesn't close the set. A '%' right before the
      // terminating zero skips nothing, and the next turn raises the error instead of reading past
      // the end.
      if (*p++ == kEscape && *p != '\0') ++p;
    } while (*p != ']');
    return p + 1;
  }
  return p;
}

// p is at the two delimiters. With "()" on "(a(b)c)d", the depth goes 1, 2, 1, 0 and the answer
// points at the 'd'.
const char* TMatcher::MatchBalance(const char* s, const char* p) {
  if (*p == '\0' || *(p + 1) == '\0') luaL_error(L, "unbalanced pattern");
  if (s >= mEnd || *s != *p) return nullptr;
  const char open = *p;
  const char close = *(p + 1);
  int depth = 1;
  while (++s < mEnd) {
    Step();
    // The closing delimiter is tested first, so when both are the same character the second one
    // ends the match.
    if (*s == close) {
      if (--depth == 0) return s + 1;
    } else if (*s == open) {
      ++depth;
    }
  }
  return nullptr;
}

// Takes as many characters as fit, then gives them back one by one until the rest of the pattern
// matches. For "a*ab" on "aaab" it counts 3, fails on "b", and succeeds with 2. The count is
// signed because the loop ends at -1.
const char* TMatcher::MaxExpand(const char* s, const char* p, const char* end) {
  ptrdiff_t count = 0;
  while (s + count < mEnd && SingleMatch(Byte(s[count]), p, end)) {
    Step();
    ++count;
  }
  for (; count >= 0; --count) {
    if (const char* result = Match(s + count, end + 1)) return result;
  }
  return nullptr;
}

// The reverse of MaxExpand: the rest of the pattern is tried first, and one more character is
// taken after each failure. "<.->" on "<a><b>" therefore stops at the first '>'.
const char* TMatcher::MinExpand(const char* s, const char* p, const char* end) {
  for (;;) {
    if (const char* result = Match(s, end + 1)) return result;
    if (s >= mEnd || !SingleMatch(Byte(*s), p, end)) return nullptr;
    ++s;
  }
}

const char* TMatcher::StartCapture(const char* s, const char* p, ptrdiff_t what) {
  if (mLevel >= kMaxCaptures) luaL_error(L, "too many captures");
  mCaptures[mLevel] = {s, what};
  ++mLevel;
  const char* result = Match(s, p);
  // Drops the capture again, so that the caller's next choice starts with the levels it had
  // before.
  if (!result) --mLevel;
  return result;
}

const char* TMatcher::EndCapture(const char* s, const char* p) {
  const int l = CaptureToClose();
  mCaptures[l].length = s - mCaptures[l].start;
  const char* result = Match(s, p);
  // Opened again because a quantified item inside the capture may reach this ')' once more with
  // another length. For "(a*)ab" on "aab", the capture closes with length 2, the rest fails, and
  // it closes again with length 1.
  if (!result) mCaptures[l].length = kUnfinished;
  return result;
}

int TMatcher::CaptureToClose() {
  // From the newest down, so nested captures close from the inside out; position captures carry
  // another mark and are passed over.
  for (int level = mLevel - 1; level >= 0; --level) {
    if (mCaptures[level].length == kUnfinished) return level;
  }
  return luaL_error(L, "invalid pattern capture");
}

const char* TMatcher::MatchCapture(const char* s, int l) {
  l -= '1';
  // '1' is index 0, so "%0" gives -1 and is refused, as is a capture still open, which has no
  // length yet.
  if (l < 0 || l >= mLevel || mCaptures[l].length == kUnfinished) luaL_error(L, "invalid capture index");
  const ptrdiff_t length = mCaptures[l].length;
  // A position capture has a negative length, so a reference back to it fails to match without an
  // error.
  if (length < 0 || mEnd - s < length || std::memcmp(mCaptures[l].start, s, size_t(length)) != 0)
    return nullptr;
  return s + length;
}

const char* TMatcher::Match(const char* s, const char* p) {
  if (mDepth >= kMaxDepth) luaL_error(L, "pattern too complex");
  // Counts this call for as long as it lives, whichever return ends it. The limit above bounds the
  // C stack that a pattern can use.
  struct TLevel {
    explicit TLevel(int* depth) : depth(depth) { ++*depth; }
    ~TLevel() { --*depth; }
    int* depth;
  } level(&mDepth);
  for (;;) {
    Step();
    switch (*p) {
      case '(':
        return *(p + 1) == ')' ? StartCapture(s, p + 2, kPosition) : StartCapture(s, p + 1, kUnfinished);
      case ')':
        return EndCapture(s, p + 1);
      case '\0':
        return s;
      case '$':
        // A '$' elsewhere than at the pattern's end is an ordinary character and goes on to the
        // single-item code.
        if (*(p + 1) == '\0') return s == mEnd ? s : nullptr;
        break;
      case kEscape:
        if (*(p + 1) == 'b') {
          s = MatchBalance(s, p + 2);
          if (!s) return nullptr;
          // Skips "%b" and its two delimiters, which MatchBalance has checked are there.
          p += 4;
          continue;
        }
        if (*(p + 1) == 'f') {
          p += 2;
          if (*p != '[') luaL_error(L, "missing '[' after '%%f' in pattern");
          const char* end = ClassEnd(p);
          // Zero stands for what lies before the subject and after it. "%f[%a]" matches at the
          // start of "THE", since zero is outside the set and 'T' inside; it consumes nothing, so
          // s stays.
          const int previous = s == mStart ? 0 : Byte(*(s - 1));
          const int current = s < mEnd ? Byte(*s) : 0;
          if (MatchBracketClass(previous, p, end - 1) || !MatchBracketClass(current, p, end - 1))
            return nullptr;
          p = end;
          continue;
        }
        if (std::isdigit(Byte(*(p + 1)))) {
          s = MatchCapture(s, Byte(*(p + 1)));
          if (!s) return nullptr;
          p += 2;
          continue;
        }
        break;
      default:
        break;
    }
    // A single item, perhaps quantified.
    const char* end = ClassEnd(p);
    // No match isn't a failure yet: '?', '*' and '-' accept zero repetitions.
    const bool matches = s < mEnd && SingleMatch(Byte(*s), p, end);
    switch (*end) {
      case '?':
        if (matches) {
          if (const char* result = Match(s + 1, end + 1)) return result;
        }
        // Going on without the item needs no way back, so it loops instead of nesting another
        // call.
        p = end + 1;
        continue;
      case '*':
        return MaxExpand(s, p, end);
      case '+':
        // The first repetition is taken here, so that MaxExpand may go down to none.
        return matches ? MaxExpand(s + 1, p, end) : nullptr;
      case '-':
        return MinExpand(s, p, end);
      default:
        if (!matches) return nullptr;
        ++s;
        p = end;
    }
  }
}

void TMatcher::PushCapture(int i, const char* s, const char* e) {
  if (i >= mLevel) {
    // A pattern without captures has its whole match as the first one, so "%1" in a replacement
    // then means the same as "%0".
    if (i != 0) luaL_error(L, "invalid capture index");
    lua_pushlstring(L, s, size_t(e - s));  // the whole match
    return;
  }
  const TCapture& capture = mCaptures[i];
  if (capture.length == kUnfinished) luaL_error(L, "unfinished capture");
  if (capture.length == kPosition) {
    lua_pushinteger(L, capture.start - mStart + 1);
  } else {
    lua_pushlstring(L, capture.start, size_t(capture.length));
  }
}

int TMatcher::PushCaptures(const char* s, const char* e) {
  // A null s asks for real captures alone; find passes it, having pushed the match's bounds
  // already.
  const int count = mLevel == 0 && s ? 1 : mLevel;
  luaL_checkstack(L, count, "too many captures");
  for (int i = 0; i < count; ++i) PushCapture(i, s, e);
  return count;
}

void TMatcher::AddReplacementText(luaL_Buffer* buffer, const char* s, const char* e) {
  size_t length = 0;
  // A number at index 3 is turned into a string in place here, so later matches find a string.
  const char* text = lua_tolstring(L, 3, &length);
  for (size_t i = 0; i < length; ++i) {
    if (text[i] != kEscape) {
      luaL_addchar(buffer, text[i]);
      continue;
    }
    ++i;  // the character after '%' (the text's terminating zero after a last '%')
    if (!std::isdigit(Byte(text[i]))) {
      luaL_addchar(buffer, text[i]);
    } else if (text[i] == '0') {
      luaL_addlstring(buffer, s, size_t(e - s));
    } else {
      PushCapture(text[i] - '1', s, e);
      luaL_addvalue(buffer);
    }
  }
}

void TMatcher::AddValue(luaL_Buffer* buffer, const char* s, const char* e) {
  switch (lua_type(L, 3)) {
    case LUA_TNUMBER:
    case LUA_TSTRING:
      AddReplacementText(buffer, s, e);
      return;
    case LUA_TFUNCTION: {
      lua_pushvalue(L, 3);
      const int count = PushCaptures(s, e);
      lua_call(L, count, 1);
      break;
    }
    default:  // a table
      // The key is the first capture, or the whole match if there is none; the lookup honours
      // __index.
      PushCapture(0, s, e);
      lua_gettable(L, 3);
  }
  if (!lua_toboolean(L, -1)) {  // nil or false keeps the match
    lua_pop(L, 1);
    lua_pushlstring(L, s, size_t(e - s));
  } else if (!lua_isstring(L, -1)) {
    luaL_error(L, "invalid replacement value (a %s)", luaL_typename(L, -1));
  }
  luaL_addvalue(buffer);
}

// A position counted from the end when negative; never below 0.
ptrdiff_t Relative(lua_Integer position, size_t length) {
  // With length 5, -1 becomes 5, while -9 becomes -3 and is then raised to 0.
  if (position < 0) position += lua_Integer(length) + 1;
  return position >= 0 ? ptrdiff_t(position) : 0;
}

// The plain text p in s, or null. It looks at the run's budget as it goes.
const char* FindPlain(lua_State* L, const char* s, size_t sLength, const char* p, size_t pLength) {
  if (pLength == 0) return s;
  if (pLength > sLength) return nullptr;
  const size_t tail = pLength - 1;
  // The starts at which p still fits: 8 for a text of 10 and a p of 3. Searching for the first
  // byte within them keeps the comparison below inside the text.
  size_t left = sLength - tail;
  const char* candidate;
  while (left > 0 && (candidate = static_cast<const char*>(std::memchr(s, *p, left))) != nullptr) {
    TRunBudget::CheckPoint(L);
    if (std::memcmp(candidate + 1, p + 1, tail) == 0) return candidate;
    left -= size_t(candidate + 1 - s);
    s = candidate + 1;
  }
  return nullptr;
}

int FindOrMatch(lua_State* L, bool find) {
  size_t sLength = 0;
  size_t pLength = 0;
  const char* s = luaL_checklstring(L, 1, &sLength);
  const char* p = luaL_checklstring(L, 2, &pLength);
  // Zero-based from here on. A start past the end is pulled back to the end, where an empty
  // pattern still matches.
  ptrdiff_t init = Relative(luaL_optinteger(L, 3, 1), sLength) - 1;
  if (init < 0) {
    init = 0;
  } else if (size_t(init) > sLength) {
    init = ptrdiff_t(sLength);
  }
  if (find && (lua_toboolean(L, 4) || !std::strpbrk(p, kSpecials))) {
    if (const char* found = FindPlain(L, s + init, sLength - size_t(init), p, pLength)) {
      lua_pushinteger(L, found - s + 1);
      lua_pushinteger(L, lua_Integer(found - s + ptrdiff_t(pLength)));
      return 2;
    }
  } else {
    TMatcher matcher(L, s, sLength);
    // The anchor is taken off here because Match treats '^' as an ordinary character; an anchored
    // pattern gets one attempt.
    const bool anchor = *p == '^';
    if (anchor) ++p;
    const char* start = s + init;
    do {
      matcher.Reset();
      if (const char* end = matcher.Match(start, p)) {
        if (!find) return matcher.PushCaptures(start, end);
        lua_pushinteger(L, start - s + 1);
        // The zero-based end, one past the match, equals the one-based index of its last
        // character. An empty match at the start gives 1 and 0.
        lua_pushinteger(L, end - s);
        return matcher.PushCaptures(nullptr, nullptr) + 2;
      }
    } while (start++ < matcher.End() && !anchor);
  }
  lua_pushnil(L);
  return 1;
}

int Find(lua_State* L) {
  return FindOrMatch(L, true);
}

int MatchFunction(lua_State* L) {
  return FindOrMatch(L, false);
}

// The iterator that gmatch returns; its upvalues are the subject, the pattern and where to go on.
int GMatchNext(lua_State* L) {
  size_t length = 0;
  const char* s = lua_tolstring(L, lua_upvalueindex(1), &length);
  // A leading '^' isn't taken off here, so it matches a '^' in the subject.
  const char* p = lua_tostring(L, lua_upvalueindex(2));
  TMatcher matcher(L, s, length);
  for (const char* start = s + lua_tointeger(L, lua_upvalueindex(3)); start <= matcher.End(); ++start) {
    matcher.Reset();
    if (const char* end = matcher.Match(start, p)) {
      // An empty match moves on by one, or the next call would find it again.
      lua_pushinteger(L, end == start ? end - s + 1 : end - s);
      // After an empty match at the subject's end the stored offset lies beyond it, so the next
      // call returns nothing and a for loop ends.
      lua_replace(L, lua_upvalueindex(3));
      return matcher.PushCaptures(start, end);
    }
  }
  return 0;
}

int GMatch(lua_State* L) {
  luaL_checkstring(L, 1);
  luaL_checkstring(L, 2);
  // Drops extra arguments, so that the subject, the pattern and the offset 0 are exactly the three
  // values the closure takes.
  lua_settop(L, 2);
  lua_pushinteger(L, 0);
  PushCFunction<&GMatchNext>(L, 3);
  return 1;
}

int GSub(lua_State* L) {
  size_t length = 0;
  const char* s = luaL_checklstring(L, 1, &length);
  const char* p = luaL_checkstring(L, 2);
  const int replacement = lua_type(L, 3);
  // The most matches there can be, one at each character and an empty one at the end.
  const int most = luaL_optint(L, 4, int(length + 1));
  luaL_argcheck(L,
                replacement == LUA_TNUMBER || replacement == LUA_TSTRING || replacement == LUA_TFUNCTION ||
                    replacement == LUA_TTABLE,
                3, "string/function/table expected");
  const bool anchor = *p == '^';
  if (anchor) ++p;
  luaL_Buffer buffer;
  luaL_buffinit(L, &buffer);
  TMatcher matcher(L, s, length);
  int count = 0;
  while (count < most) {
    matcher.Reset();
    const char* end = matcher.Match(s, p);
    if (end) {
      ++count;
      matcher.AddValue(&buffer, s, end);
    }
    // A match that consumed nothing still copies one character, or the loop would stay in place.
    // Replacing "x*" by "-" in "abc" gives "-a-b-c-" and a count of 4.
    if (end && end > s) {
      s = end;
    } else if (s < matcher.End()) {
      luaL_addchar(&buffer, *s++);
    } else {
      break;
    }
    if (anchor) break;
  }
  // What is left after the limit or an anchored attempt is kept unchanged.
  luaL_addlstring(&buffer, s, size_t(matcher.End() - s));
  luaL_pushresult(&buffer);
  lua_pushinteger(L, count);
  return 2;
}

// Built in one block, doubling what is copied, with a look at the run's budget between copies: the
// string buffer's pieces would be copied again and again as they merge. Copies of nothing make nothing.
int Rep(lua_State* L) {
  size_t length = 0;
  const char* s = luaL_checklstring(L, 1, &length);
  const int count = luaL_checkint(L, 2);
  if (length == 0 || count <= 0) {
    lua_pushliteral(L, "");
    return 1;
  }
  // Checked by division, since the product itself could overflow.
  if (size_t(count) > (SIZE_MAX / 2) / length) return luaL_error(L, "not enough memory");
  const size_t total = length * size_t(count);
  // The block belongs to Lua's collector, so an error raised before the end doesn't leak it.
  auto* copies = static_cast<char*>(lua_newuserdata(L, total));
  std::memcpy(copies, s, length);
  for (size_t done = length; done < total;) {
    TRunBudget::CheckPoint(L);
    // Never more than is already filled, so source and target don't overlap. For length 3 and
    // count 5, done goes 3, 6, 12, 15.
    const size_t copy = std::min(done, total - done);
    std::memcpy(copies + done, copies, copy);
    done += copy;
  }
  lua_pushlstring(L, copies, total);
  return 1;
}

}  // namespace

void OpenBoundedStringFunctions(lua_State* L) {
  // gfind is Lua 5.0's name of gmatch, which Lua 5.1 keeps.
  const struct {
    const char* name;
    TCFunction function;
  } functions[] = {{"find", CFunction<&Find>()},     {"match", CFunction<&MatchFunction>()},
                   {"gmatch", CFunction<&GMatch>()}, {"gfind", CFunction<&GMatch>()},
                   {"gsub", CFunction<&GSub>()},     {"rep", CFunction<&Rep>()}};
  lua_pushliteral(L, LUA_STRLIBNAME);
  lua_rawget(L, LUA_GLOBALSINDEX);
  // Without a string table in the globals nothing is replaced. The existing table is changed in
  // place, so method calls such as s:find(), which go through that library table, get these
  // functions too.
  if (lua_istable(L, -1)) {
    for (const auto& function : functions) {
      lua_pushstring(L, function.name);
      PushCFunction(L, function.function);
      lua_rawset(L, -3);
    }
  }
  lua_pop(L, 1);
}

}  // namespace hmLua
