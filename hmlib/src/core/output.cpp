#include "core/output.h"

#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <sys/eventfd.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/uio.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <climits>
#include <condition_variable>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <mutex>
#include <string>

#include "core/runcharge.h"

namespace {

using Clock = std::chrono::steady_clock;

std::atomic<bool> sInPlace{false};

// Writes all of the parts, going on after a signal or a short write; gives up on an error (a reader
// that has gone), which loses only this text.
void WriteAll(int fd, iovec* parts, int count) {
  while (count > 0) {
    const ssize_t written = writev(fd, parts, count);
    if (written < 0) {
      if (errno == EINTR) continue;
      return;
    }
    size_t left = size_t(written);
    for (; count > 0 && left >= parts->iov_len; ++parts, --count) left -= parts->iov_len;
    if (count > 0) {
      parts->iov_base = static_cast<char*>(parts->iov_base) + left;
      parts->iov_len -= left;
    }
  }
}

bool Same(const struct stat& a, const struct stat& b) {
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// The end the writer writes to, and the room it has. A pipe is written through a descriptor of the
// writer's own that never waits (the one the stream was given may be shared with other processes, and is
// left as it is), and its room is counted in bytes: the pipe tells how many of its bytes are unread, and
// the writer notes which page each of its bytes went to, as the kernel fills them (a write of less than
// a page joins the newest page if it fits there, else takes a free one; a page is free again once all of
// it is read). A pipe takes its free pages and the rest of its newest page, written a page's rest at a
// time. Whatever the count, a write is all or nothing (a piece of PIPE_BUF bytes at most); one refused
// leaves the writer waiting until a page is free. Elsewhere (a terminal, a socket) a piece fits whenever
// poll says the end takes a write, which may then wait.
class TReaderEnd {
 public:
  explicit TReaderEnd(int fd) : mFd(fd) {}
  ~TReaderEnd() { Close(); }
  TReaderEnd(const TReaderEnd&) = delete;
  TReaderEnd& operator=(const TReaderEnd&) = delete;

  // The writer has lines again after it wrote all it had: the descriptor may lead elsewhere since.
  void Begin();
  bool MayWait() const { return mOwn < 0; }
  // The most the next piece holds: as much as the newest page of a pipe still takes, so that the pages
  // fill to their last byte rather than a piece taking a page of its own where it does not fit.
  size_t Joins() const {
    const size_t joins = JoinRoom();
    return joins > 0 ? std::min<size_t>(joins, PIPE_BUF) : PIPE_BUF;
  }
  // The bytes the end takes now without waiting, as far as can be known (for a reader that has gone,
  // any: their writes fail at once).
  size_t Room();
  // Of the room, what the writer keeps for the newest lines, lest the lines a reader has not taken by the
  // stream's end fill it: a quarter of a pipe.
  size_t Kept() const { return mPages * mPageBytes / 4; }
  // Writes the piece, PIPE_BUF bytes at most; the bytes that went, or were lost to an error (a reader
  // that has gone): 0 if the end had no room for them.
  size_t Write(const char* piece, size_t length);
  // Waits for the reader to take some, at most the given time (-1: as long as it takes) and only until
  // the wake descriptor is poked: until a full pipe has room again, or else a moment, longer each time
  // the reader took nothing.
  void Wait(int wakeFd, int milliseconds);

 private:
  // A larger pipe counts as this many pages.
  static constexpr size_t kMostPages = 256;
  static constexpr int kFirstPause = 2;      // ms
  static constexpr int kLongestPause = 128;  // ms

  void Close();
  void Wrote(size_t bytes);
  // What the newest page of the pipe still takes of a write (none if others wrote after the writer).
  size_t JoinRoom() const { return mCount > 0 && mOnlyOurs ? mPageBytes - mLastFill : 0; }

  const int mFd;
  int mOwn = -1;  // the writer's own descriptor of a pipe
  struct stat mPipe {};
  size_t mPageBytes = 0;
  size_t mPages = 0;  // of the pipe, 0 for anything else
  uint64_t mWritten = 0;
  uint64_t mTaken = 0;  // of what was written, what the reader has taken
  // Where each of the pipe's pages that hold the writer's bytes ends, counted in the bytes written, the
  // oldest first (a ring).
  uint64_t mPageEnds[kMostPages] = {};
  size_t mFirst = 0;
  size_t mCount = 0;
  size_t mLastFill = 0;   // bytes in the newest page
  bool mOnlyOurs = true;  // the pipe held only the writer's bytes at the last look
  bool mRefused = false;  // a write found no room where the count saw some: none until a page is free
  int mPause = kFirstPause;
};

void TReaderEnd::Begin() {
  struct stat now;
  const bool pipe = fstat(mFd, &now) == 0 && S_ISFIFO(now.st_mode);
  if (pipe && mOwn >= 0 && Same(now, mPipe)) return;  // the same pipe, which may hold what was written
  Close();
  if (!pipe) return;
  char path[32];
  std::snprintf(path, sizeof path, "/proc/self/fd/%d", mFd);
  mOwn = open(path, O_WRONLY | O_NONBLOCK | O_CLOEXEC);
  struct stat opened;
  if (mOwn >= 0 && (fstat(mOwn, &opened) != 0 || !Same(opened, now))) Close();
  if (mOwn < 0) return;  // a write that may wait, as anywhere else
  mPipe = now;
  const long page = sysconf(_SC_PAGESIZE);
  mPageBytes = page > 0 ? size_t(page) : PIPE_BUF;
  const int capacity = fcntl(mOwn, F_GETPIPE_SZ);
  mPages = std::min(capacity > 0 ? std::max<size_t>(size_t(capacity) / mPageBytes, 1) : 1, kMostPages);
}

void TReaderEnd::Close() {
  if (mOwn >= 0) close(mOwn);
  mOwn = -1;
  mPages = 0;
  mWritten = mTaken = 0;
  mCount = mLastFill = 0;
  mOnlyOurs = true;
  mRefused = false;
}

size_t TReaderEnd::Room() {
  pollfd end{mOwn >= 0 ? mOwn : mFd, POLLOUT, 0};
  if (poll(&end, 1, 0) < 0) return 0;
  if (end.revents & (POLLERR | POLLHUP | POLLNVAL)) return std::max<size_t>(mPages * mPageBytes, PIPE_BUF);
  // Poll tells only whether a pipe has a free page: its newest may take more without one.
  const bool freePage = end.revents & POLLOUT;
  if (mRefused && !freePage) return 0;
  mRefused = false;
  int unread = 0;
  if (mPages == 0 || ioctl(mOwn, FIONREAD, &unread) != 0) return freePage ? PIPE_BUF : 0;
  // Bytes that others wrote to the pipe (a program the game started) take pages too, however they
  // fill them.
  const uint64_t inPipe = uint64_t(std::max(unread, 0));
  const uint64_t ours = std::min(inPipe, mWritten - mTaken);
  if (mWritten - ours > mTaken) {
    mTaken = mWritten - ours;
    mPause = kFirstPause;
  }
  for (; mCount > 0 && mPageEnds[mFirst] <= mTaken; --mCount) mFirst = (mFirst + 1) % kMostPages;
  mOnlyOurs = inPipe == ours;
  const size_t used = mCount + (mOnlyOurs ? 0 : size_t((inPipe - ours) / mPageBytes) + 2);
  return (used < mPages ? mPages - used : 0) * mPageBytes + JoinRoom();
}

size_t TReaderEnd::Write(const char* piece, size_t length) {
  if (mOwn < 0) {
    iovec part{const_cast<char*>(piece), length};
    WriteAll(mFd, &part, 1);
    return length;
  }
  while (true) {
    // A pipe takes a write of PIPE_BUF bytes at most whole, or not at all.
    const ssize_t written = write(mOwn, piece, length);
    if (written >= 0) {
      Wrote(size_t(written));
      return size_t(written);
    }
    if (errno == EINTR) continue;
    // The newest page takes no more: another writer's, or one that cannot be joined (a pipe of packets).
    mLastFill = mPageBytes;
    mRefused = errno == EAGAIN;
    return mRefused ? 0 : length;  // on an error (a reader that has gone) the piece is lost
  }
}

void TReaderEnd::Wrote(size_t bytes) {
  mWritten += bytes;
  if (mCount > 0 && mOnlyOurs && bytes % mPageBytes != 0 && mLastFill + bytes <= mPageBytes) {
    mPageEnds[(mFirst + mCount - 1) % kMostPages] = mWritten;
    mLastFill += bytes;
    return;
  }
  if (mCount == kMostPages) mFirst = (mFirst + 1) % kMostPages, --mCount;  // a pipe that told no count
  mPageEnds[(mFirst + mCount++) % kMostPages] = mWritten;
  mLastFill = bytes;
}

void TReaderEnd::Wait(int wakeFd, int milliseconds) {
  pollfd ends[] = {{mOwn >= 0 ? mOwn : mFd, POLLOUT, 0}, {wakeFd, POLLIN, 0}};
  if (poll(ends, 1, 0) == 0) {
    poll(ends, 2, milliseconds);
  } else {
    const int pause = milliseconds < 0 ? mPause : std::min(milliseconds, mPause);
    mPause = std::min(2 * mPause, kLongestPause);
    poll(ends + 1, 1, pause);
  }
  eventfd_t poked;
  if (ends[1].revents & POLLIN) eventfd_read(wakeFd, &poked);
}

}  // namespace

// The lines a stream's writer has yet to take, at most kQueueBytes (and a note). When a line finds no
// room, the oldest lines go, down to half the queue, and a note in their place tells how many bytes went:
// the newest lines, a stopped loop's error, are what a reader most wants after a flood of them. Dropping
// half at a time moves each byte queued about once. Once the stream's deadline has passed (it ends, or the
// process does), what its reader's end has no room for goes in the same way, and the newest lines and the
// note take the room there is.
struct TOutput::TQueue {
  std::mutex mutex;
  std::condition_variable wake;     // for the writer: lines queued, or the stream ends
  std::condition_variable written;  // for Flush: nothing is left to write, or the writer has ended
  // The writer takes the lines a piece at a time; those it took stay at the start until room is wanted.
  std::string lines;
  size_t sent = 0;
  bool midLine = false;  // the writer took only the start of a line longer than a piece
  // The note the writer has not taken yet, of the bytes dropped since it took the last one.
  size_t noteAt = 0;
  size_t noteLength = 0;  // 0: none
  size_t dropped = 0;
  bool writing = false;  // the writer holds a piece it took
  bool ending = false;   // the stream takes no more lines
  bool over = false;     // the writer has ended
  bool mayWait = false;  // a write of the writer's may wait for its reader
  bool hurried = false;
  Clock::time_point deadline;  // once hurried
  int ownFd = -1;              // the stream's own copy of its file descriptor, which goes with the queue
  int wakeFd = -1;             // wakes a writer that waits for room: the stream is hurried or ends

  ~TQueue() {
    if (ownFd >= 0) close(ownFd);
    if (wakeFd >= 0) close(wakeFd);
  }

  // The room the note takes besides the lines.
  static constexpr size_t kNoteRoom = 128;
  // A longer line is cut to this.
  static constexpr size_t kLongestLine = kQueueBytes / 2 - kNoteRoom;
  // Twice the queue, so that the bytes taken are moved away only once they are as many as those left.
  static constexpr size_t kBufferBytes = 2 * kQueueBytes + kNoteRoom;
  // The most the writer writes at once: a pipe that has room takes it whole, without waiting.
  static constexpr size_t kPiece = PIPE_BUF;
  // A writer whose writes may wait stops this much before the deadline, so that it has ended by then.
  static constexpr Clock::duration kEndRoom = std::chrono::milliseconds(20);
  // How long past the deadline the stream's end waits for any other writer: a machine that has not run it
  // by then leaves it to end with the process.
  static constexpr Clock::duration kLateRun = std::chrono::seconds(5);

  size_t Unsent() const { return lines.size() - sent; }
  bool Idle() const { return Unsent() == 0 && !writing; }
  // Where lines may be dropped from: the note not taken (its bytes told again by the next), else the
  // first line the writer has not started.
  size_t DropFrom() const { return noteLength > 0 ? noteAt : midLine ? lines.find('\n', sent) + 1 : sent; }
  size_t NewestLineStart() const;
  // The start of the line (or of what is left of it) that ends just before end.
  size_t LineStart(size_t end) const;
  // The start of the newest lines, back to floor at most, that fit in the given bytes after the front
  // bytes (a note).
  size_t Newest(size_t bytes, size_t front, size_t floor) const;
  bool Fits(size_t bytes) const { return Unsent() <= bytes; }
  // The most a note in place of what is queued takes.
  size_t NoteRoom() const;
  // Queues the line, making room for it.
  void Add(const char* text, size_t length);
  // Drops the oldest lines not taken, but never the newest, so that at most keep bytes of them are left
  // after the note; the line the writer has started stays whole.
  void Drop(size_t keep);
  // Puts a note in place of the bytes from to cut, which hold the note not taken if there is one; a note
  // in place of the rest of a line the writer has started ends that line first.
  void DropRange(size_t from, size_t cut);
  // The note of the bytes dropped, and its length; first a line break if it ends a line.
  static size_t WriteNote(char (&note)[kNoteRoom], size_t bytes, bool endsLine);
  // Past the deadline: keeps of what is queued what fits in the given bytes, the newest lines and a note
  // in place of the rest. With no room for a note, a stream that goes on keeps its newest line, to write
  // once there is room.
  void Trim(size_t room);
  void Compact();
  // Takes the next piece of at most the given bytes: whole lines where the first line fits, else as much
  // of it as fits.
  size_t Take(char* piece, size_t most);
  void Poke() const { eventfd_write(wakeFd, 1); }
  // The writer's life: writes what is queued until the stream ends, and all is written or its time is up.
  void Write(int fd);
};

size_t TOutput::TQueue::NewestLineStart() const {
  const size_t previous = lines.size() > 1 ? lines.rfind('\n', lines.size() - 2) : std::string::npos;
  return previous == std::string::npos ? 0 : previous + 1;
}

size_t TOutput::TQueue::LineStart(size_t end) const {
  if (end - 1 <= sent) return sent;
  const void* previous = memrchr(lines.data() + sent, '\n', end - 1 - sent);
  return previous ? size_t(static_cast<const char*>(previous) - lines.data()) + 1 : sent;
}

size_t TOutput::TQueue::Newest(size_t bytes, size_t front, size_t floor) const {
  size_t start = lines.size();
  while (start > floor) {
    const size_t lineStart = std::max(floor, LineStart(start));
    if (lines.size() - lineStart + front > bytes) break;
    start = lineStart;
  }
  return start;
}

size_t TOutput::TQueue::NoteRoom() const {
  char note[kNoteRoom];
  return WriteNote(note, dropped + lines.size(), true);
}

void TOutput::TQueue::Add(const char* text, size_t length) {
  const size_t cut = length > kLongestLine ? length - kLongestLine : 0;
  char tail[kNoteRoom] = "";
  if (cut > 0) std::snprintf(tail, sizeof tail, "... (%zu more bytes of this line dropped)", cut);
  const size_t tailLength = std::char_traits<char>::length(tail);
  const size_t need = length - cut + tailLength + 1;
  if (Unsent() + need > kQueueBytes) Drop(kQueueBytes / 2);
  if (lines.size() + need > kBufferBytes) Compact();
  const bool wasEmpty = Unsent() == 0;
  lines.append(text, length - cut).append(tail, tailLength).push_back('\n');
  if (wasEmpty) wake.notify_one();
}

void TOutput::TQueue::Drop(size_t keep) {
  const size_t from = DropFrom();
  const size_t start = from + noteLength;
  const size_t newest = std::max(start, NewestLineStart());
  // Cut at the first line that starts past what is kept.
  const size_t past = lines.size() - std::min(keep, lines.size() - start);
  const size_t cut = std::min(newest, past == start ? start : lines.find('\n', past - 1) + 1);
  if (cut > start) DropRange(from, cut);
}

size_t TOutput::TQueue::WriteNote(char (&note)[kNoteRoom], size_t bytes, bool endsLine) {
  return size_t(std::snprintf(note, kNoteRoom,
                              "%s(%zu bytes of output dropped here: it was not read in time)\n",
                              endsLine ? "\n" : "", bytes));
}

void TOutput::TQueue::DropRange(size_t from, size_t cut) {
  dropped += cut - from - noteLength;
  char note[kNoteRoom];
  noteLength = WriteNote(note, dropped, midLine && from == sent);
  noteAt = from;
  lines.replace(from, cut - from, note, noteLength);
  Compact();
}

void TOutput::TQueue::Trim(size_t room) {
  if (Fits(room)) return;
  const size_t from = DropFrom();
  const size_t noteRoom = NoteRoom();
  if (room < noteRoom) {
    if (!ending) DropRange(from, std::max(from + noteLength, NewestLineStart()));
    return;
  }
  // What is left of the line the writer has started goes first, if it can.
  const size_t started = from - sent;
  if (started + noteRoom <= room) {
    DropRange(from, std::max(from + noteLength, Newest(room - started, noteRoom, from)));
  } else {
    DropRange(sent, std::max(from + noteLength, Newest(room, noteRoom, from)));
  }
}

void TOutput::TQueue::Compact() {
  lines.erase(0, sent);
  noteAt -= std::min(noteAt, sent);
  sent = 0;
}

size_t TOutput::TQueue::Take(char* piece, size_t most) {
  size_t length = std::min(most, Unsent());
  if (length < Unsent()) {
    const void* end = memrchr(lines.data() + sent, '\n', length);
    if (end) length = size_t(static_cast<const char*>(end) - (lines.data() + sent)) + 1;
  }
  std::memcpy(piece, lines.data() + sent, length);
  sent += length;
  midLine = piece[length - 1] != '\n';
  if (noteLength > 0 && sent > noteAt) noteLength = dropped = 0;
  if (sent == lines.size()) lines.clear(), sent = 0;
  return length;
}

// Until the deadline, the writer leaves free the room its end keeps for the newest lines, unless the
// stream is hurried and all that is queued fits in the room there is; past it, it writes what fits then,
// the newest lines first, and the rest goes. Nothing is judged from the clock but the deadline: a reader
// that takes what it is given, however late the machine runs it, gets every line that its end has room
// for by then.
void TOutput::TQueue::Write(int fd) {
  char piece[kPiece];
  size_t length = 0;  // of the piece held
  TReaderEnd end(fd);
  std::unique_lock<std::mutex> lock(mutex);
  bool begun = false;  // writing what came since the writer last had nothing to write
  while (true) {
    if (Idle()) {
      begun = false;
      wake.wait(lock, [this] { return Unsent() > 0 || ending; });
      if (Unsent() == 0) break;
    }
    if (!begun) {
      lock.unlock();
      end.Begin();
      lock.lock();
      begun = true;
      mayWait = end.MayWait();
      written.notify_all();
    }
    const Clock::time_point stop = deadline - (mayWait ? kEndRoom : Clock::duration::zero());
    const bool late = hurried && Clock::now() >= stop;
    lock.unlock();
    const size_t room = end.Room();
    lock.lock();
    // A piece held goes before what is queued.
    const size_t forQueue = room - std::min(room, writing ? length : 0);
    if (late) Trim(forQueue);
    const size_t usable = late || (hurried && Fits(forQueue)) ? room : room - std::min(room, end.Kept());
    if (usable == 0) {
      if (late && ending) break;
      const int timeout = hurried && !late
                              ? int(std::chrono::ceil<std::chrono::milliseconds>(stop - Clock::now()).count())
                              : -1;
      lock.unlock();
      end.Wait(wakeFd, timeout);
      lock.lock();
      continue;
    }
    if (!writing) length = Take(piece, std::min(end.Joins(), usable));
    writing = true;
    lock.unlock();
    const size_t gone = end.Write(piece, length);
    lock.lock();
    length -= gone;
    if (gone > 0) std::memmove(piece, piece + gone, length);
    writing = length > 0;
    if (Idle()) written.notify_all();
  }
  over = true;
  written.notify_all();
}

// The game's streams live as long as the process: a line may come from the destructor of any static.
TOutput& TOutput::Standard() {
  static TOutput* const sStream = new TOutput(STDOUT_FILENO, true);
  return *sStream;
}

TOutput& TOutput::Error() {
  static TOutput* const sStream = new TOutput(STDERR_FILENO, true);
  return *sStream;
}

void TOutput::WriteInPlace() {
  sInPlace = true;
}

// A writer held up by a reader that never reads holds the copy: the caller's descriptor may be closed,
// and its number taken by another file, at once.
TOutput::TOutput(int fd) : TOutput(fcntl(fd, F_DUPFD_CLOEXEC, 0), false) {
  mQueue->ownFd = mFd;
}

TOutput::TOutput(int fd, bool games) : mFd(fd), mGames(games), mQueue(std::make_shared<TQueue>()) {
  if (!games) return;
  static const bool sFlushed = std::atexit(&FlushAtExit) == 0;
  (void)sFlushed;
}

TOutput::~TOutput() {
  Finish(kExitWait);
  End();
}

// The game's streams as the process ends: they finish together, and a reader that never reads holds up
// the end a moment at most. Their writers end with them, before the process does.
void TOutput::FlushAtExit() {
  for (TOutput* stream : {&Standard(), &Error()}) stream->HurryBy(kExitWait);
  for (TOutput* stream : {&Standard(), &Error()}) stream->End();
}

TOutput::TWay TOutput::Look() const {
  struct stat file;
  if (fstat(mFd, &file) != 0) return TWay::kInPlace;  // nothing to wait for: the write fails at once
  struct stat error;
  if (this == &Standard() && fstat(STDERR_FILENO, &error) == 0 && Same(file, error)) return TWay::kLog;
  const dev_t null = makedev(1, 3);
  const bool inPlace = S_ISREG(file.st_mode) || (S_ISCHR(file.st_mode) && file.st_rdev == null);
  return inPlace ? TWay::kInPlace : TWay::kQueue;
}

void TOutput::WriteLine(const char* text, size_t length) {
  TRunCharge::AddHere(TRunCharge::kOutputLine + int64_t(length + 1) * TRunCharge::kTextByte);
  Take(text, length);
}

void TOutput::Take(const char* text, size_t length) {
  std::unique_lock<std::mutex> lock(mQueue->mutex);
  if (mQueue->Idle()) {
    const auto now = std::chrono::steady_clock::now();
    if (now >= mLookDue) {
      mWay = Look();
      mLookDue = now + std::chrono::milliseconds(kLookEvery);
    }
    const TWay way = sInPlace && mGames ? TWay::kInPlace : mWay;
    if (way == TWay::kLog) {
      lock.unlock();
      Error().Take(text, length);
      return;
    }
    if (way == TWay::kInPlace) {
      WriteNow(text, length);
      return;
    }
  }
  if (mQueue->ending) {
    WriteIfRoom(text, length);
    return;
  }
  if (!mWriter.joinable()) StartWriter();
  if (mWriter.joinable()) {
    mQueue->Add(text, length);
  } else {
    WriteNow(text, length);  // no thread can be made: as any program writes
  }
}

void TOutput::WriteNow(const char* text, size_t length) {
  iovec parts[] = {{const_cast<char*>(text), length}, {const_cast<char*>("\n"), 1}};
  WriteAll(mFd, parts, 2);
}

void TOutput::WriteIfRoom(const char* text, size_t length) {
  pollfd end{mFd, POLLOUT, 0};
  if (poll(&end, 1, 0) == 1 && end.revents == POLLOUT) WriteNow(text, std::min(length, TQueue::kPiece - 1));
}

bool TOutput::Flush(uint32_t milliseconds) {
  std::unique_lock<std::mutex> lock(mQueue->mutex);
  return mQueue->written.wait_for(lock, std::chrono::milliseconds(milliseconds),
                                  [this] { return mQueue->Idle(); });
}

bool TOutput::Finish(uint32_t milliseconds) {
  HurryBy(milliseconds);
  std::unique_lock<std::mutex> lock(mQueue->mutex);
  const auto deadline = mQueue->deadline;
  return mQueue->written.wait_until(lock, deadline, [this] { return mQueue->Idle(); });
}

void TOutput::HurryBy(uint32_t milliseconds) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
  const std::lock_guard<std::mutex> lock(mQueue->mutex);
  if (!mQueue->hurried || deadline < mQueue->deadline) mQueue->deadline = deadline;
  mQueue->hurried = true;
  if (mWriter.joinable()) mQueue->Poke();
}

void TOutput::End() {
  std::unique_lock<std::mutex> lock(mQueue->mutex);
  TQueue& queue = *mQueue;
  queue.ending = true;
  if (!mWriter.joinable()) return;
  queue.wake.notify_one();
  queue.Poke();
  // A writer that no reader can hold up ends once it has written what fits, however late a busy machine
  // runs it; one held up in a write to a reader that never takes it ends with the process, and holds the
  // queue.
  const auto over = [&queue] { return queue.over; };
  const auto overOrMayWait = [&queue] { return queue.over || queue.mayWait; };
  if (!queue.written.wait_until(lock, queue.deadline, over))
    queue.written.wait_until(lock, queue.deadline + TQueue::kLateRun, overOrMayWait);
  const bool joins = queue.over;
  lock.unlock();
  if (joins) {
    mWriter.join();
  } else {
    mWriter.detach();
  }
}

void TOutput::StartWriter() {
  // The writer takes none of the signals meant for the process; a reader that has gone is an error of
  // its write (EPIPE), not the end of the game.
  sigset_t all, previous;
  sigfillset(&all);
  pthread_sigmask(SIG_SETMASK, &all, &previous);
  // The queue's buffer is never grown: no line can fail for want of memory. Without a wake descriptor
  // there is no writer, as without a thread.
  if (mQueue->wakeFd < 0) mQueue->wakeFd = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
  try {
    mQueue->lines.reserve(TQueue::kBufferBytes);
    if (mQueue->wakeFd >= 0) mWriter = std::thread([queue = mQueue, fd = mFd] { queue->Write(fd); });
  } catch (const std::exception&) {
  }
  pthread_sigmask(SIG_SETMASK, &previous, nullptr);
  if (mWriter.joinable()) pthread_setname_np(mWriter.native_handle(), "game output");
}
