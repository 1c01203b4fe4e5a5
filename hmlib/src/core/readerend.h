#pragma once

#include <sys/stat.h>
#include <sys/uio.h>

#include <climits>
#include <cstddef>
#include <cstdint>

// The room a reader's end has for lines, in the shape a pipe gives it: the rest of its newest page, then
// its free pages (a terminal or a socket: a piece at a time). A write of at most PIPE_BUF bytes goes into
// a pipe whole, into the rest of the newest page if it fits there and else into a free page, so that a
// line of at most PIPE_BUF bytes is never split and no other writer's bytes land inside it; a longer line
// flows from page to page. Lines are placed as the writer writes them, one after the other (Put), or from
// the end back, to find how many of the newest fit (PutLast): then the room is what is left before them,
// its last part a page's front.
struct TRoom {
  size_t joins = 0;  // what the newest page still takes
  size_t pages = 0;  // free, after it
  size_t pageBytes = PIPE_BUF;
  size_t last = 0;  // a part of a page after the free ones

  size_t Bytes() const { return joins + pages * pageBytes + last; }
  // Takes the line's place, after those put before; whether it has one. A flowing line is split where
  // pages end; another is kept whole.
  bool Put(size_t bytes, bool flows);
  // Takes the line's place in front of those put last before.
  bool PutLast(size_t bytes, bool flows);
  // Whether the room holds the rest of a line the writer has started, and then a line that goes whole.
  bool Holds(size_t started, size_t whole) const;
  // The most the next piece written may hold, keeping the given bytes free: the newest page's rest where
  // the next line goes there, else a free page's worth. 0 if the line has no place (a line that goes
  // whole waits for a place that takes all of it).
  size_t Piece(size_t line, bool flows, size_t kept) const;
};

// The end the writer writes to, and the room it has. A pipe is written through a descriptor of the
// writer's own that never waits (the one the stream was given may be shared with other processes, and is
// left as it is). Its room is counted as the kernel fills its pages: the pipe tells its size and how many
// of its bytes are unread, and the writer notes where each page ends in the bytes put into the pipe, its
// own and, as it finds them, others' (a short write joins the newest page if it fits there, else takes a
// free one; a page is free again once all of it is read). Whatever the count, a write is all or nothing
// (PIPE_BUF bytes at most); one refused tells that the newest page takes less, until a page is free.
// Elsewhere (a terminal, a socket) a piece fits whenever poll says the end takes a write, which may then
// wait.
class TReaderEnd {
 public:
  explicit TReaderEnd(int fd) : mFd(fd) {}
  ~TReaderEnd() { Close(); }
  TReaderEnd(const TReaderEnd&) = delete;
  TReaderEnd& operator=(const TReaderEnd&) = delete;

  // Writes all of the parts, going on after a signal or a short write; gives up on an error (a reader
  // that has gone), which loses only this text.
  static void WriteAll(int fd, iovec* parts, int count);
  static bool SameFile(const struct stat& a, const struct stat& b) {
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
  }

  // The writer has lines again after it wrote all it had: the descriptor may lead elsewhere since.
  void Begin();
  bool MayWait() const { return mOwn < 0; }
  // What the end takes now without waiting, as far as can be known (for a reader that has gone, any:
  // their writes fail at once). A pipe's size is read each time: its reader may change it.
  TRoom Room();
  // Of the room, what the writer keeps for the newest lines, lest the lines a reader has not taken by the
  // stream's end fill it: a quarter of a pipe, but of one its reader has emptied no more than leaves the
  // next line (of the given bytes) a place: a reader that keeps up gets every line.
  size_t Kept(size_t line) const;
  // Writes the piece, PIPE_BUF bytes at most; the bytes that went, or were lost to an error (a reader
  // that has gone): 0 if the end had no room for them.
  size_t Write(const char* piece, size_t length);
  // Whether the pipe changes: a look found that the reader took some or others wrote some, or a page was
  // freed while the writer waited; once a wait of the writer's passes with the pipe as it was, it does
  // not. (Others' writes may hide what the reader takes from a look.)
  bool Moving() const { return mMoving; }
  // Waits for the reader to take some, at most the given time (-1: as long as it takes) and only until
  // the wake descriptor is poked: until a full pipe has room again, or else a moment, longer each time
  // the reader took nothing.
  void Wait(int wakeFd, int milliseconds);

  // The longest the writer waits between two looks at its end.
  static constexpr int kLongestPause = 128;  // ms

 private:
  // A larger pipe counts as this many pages.
  static constexpr size_t kMostPages = 256;
  static constexpr int kFirstPause = 2;  // ms

  void Close();
  // The bytes went into the pipe: a write of the writer's own, or others' found there.
  void Put(uint64_t bytes);
  void AddPage(uint64_t end, size_t fill);

  const int mFd;
  int mOwn = -1;  // the writer's own descriptor of a pipe
  struct stat mPipe {};
  size_t mPageBytes = 0;
  size_t mPages = 0;   // of the pipe, 0 for anything else
  uint64_t mPut = 0;   // bytes put into the pipe, counted from the writer's first look at it
  uint64_t mRead = 0;  // of those, what the reader has taken
  bool mMoving = false;
  // Since the last look: the writer waited, and the reader freed a page meanwhile.
  bool mWaited = false;
  bool mFreed = false;
  // Where each of the pipe's pages that hold unread bytes ends, counted in the bytes put, the oldest
  // first (a ring).
  uint64_t mPageEnds[kMostPages] = {};
  size_t mFirst = 0;
  size_t mCount = 0;
  size_t mLastFill = 0;  // bytes in the newest page
  // A write found no room where the count saw some: the newest page takes less than this, until a page
  // is free.
  size_t mRefused = 0;
  int mPause = kFirstPause;
};
