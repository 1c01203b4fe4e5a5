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

// What the writer learns of its reader as it writes: how fast the reader takes what is written, while it
// has something to take (a reader that keeps up has nothing to take most of the time). A pipe tells how
// many of its bytes are unread, so what the reader took is known from the first write on. Elsewhere (a
// terminal, a socket) what is written counts as taken, from the time a write found no room until the
// writer has nothing more to write: the bytes that filled the reader's buffer before tell nothing.
class TReaderPace {
 public:
  explicit TReaderPace(int fd) : mFd(fd) {}

  // The writer has lines again after it wrote all it had. The descriptor may lead elsewhere since.
  void Begin(Clock::time_point now) {
    mPipe = fcntl(mFd, F_GETPIPE_SZ) > 0;
    mBlocked = false;
    Look(now);
  }
  // The reader's end had no room.
  void Blocked(Clock::time_point now) {
    Look(now);
    mBlocked = true;
  }
  void Wrote(size_t bytes, Clock::time_point now) {
    mWritten += double(bytes);
    Look(now);
  }
  // The bytes a second the reader took over the last second or so, while it had something to take: a
  // reader takes what it takes in reads far apart (a page every 125 ms at 32 KB a second). Negative
  // while it has had something to take for less than kLeast.
  double BytesPerSecond(Clock::time_point now) {
    Look(now);
    const TSample& from = mSamples[(mNewest + 1) % kSamples];
    const double behind = mBehind - from.behind;
    if (behind < std::chrono::duration<double>(kLeast).count()) return -1;
    return (mTakenBehind - from.taken) / behind;
  }
  // Whether the reader has taken all that was written to it, as far as can be known.
  bool TookAll() const { return mLast.unread == 0; }

 private:
  // Every kStep the time the reader has had something to take, and what it took in that time, are noted;
  // the pace is taken from the oldest of kSamples notes.
  static constexpr Clock::duration kStep = std::chrono::milliseconds(250);
  static constexpr size_t kSamples = 4;
  // Long enough that a reader held up only by a busy machine is not taken for one that does not read.
  static constexpr Clock::duration kLeast = std::chrono::milliseconds(100);

  struct TLook {
    Clock::time_point at;
    double taken = 0;   // bytes of ours, since the writer started
    double unread = 0;  // bytes of ours the pipe holds
  };
  struct TSample {
    Clock::time_point at;
    double behind = 0;  // seconds the reader has had something to take
    double taken = 0;   // bytes it took meanwhile
  };

  void Look(Clock::time_point now) {
    // Bytes that others wrote to the pipe before ours (a program the game started) are no part of ours.
    int unread = 0;
    const double inPipe = mPipe && ioctl(mFd, FIONREAD, &unread) == 0 ? double(std::max(unread, 0)) : 0;
    const TLook look{now, std::max(0.0, mWritten - inPipe), std::min(mWritten, inPipe)};
    if (mPipe ? mLast.unread > 0 : mBlocked) {
      mBehind += std::chrono::duration<double>(now - mLast.at).count();
      mTakenBehind += look.taken - mLast.taken;
    }
    mLast = look;
    if (now - mSamples[mNewest].at >= kStep) {
      mNewest = (mNewest + 1) % kSamples;
      mSamples[mNewest] = {now, mBehind, mTakenBehind};
    }
  }

  const int mFd;
  bool mPipe = false;
  bool mBlocked = false;  // a write found no room since the writer began (not a pipe)
  double mWritten = 0;
  TLook mLast;
  double mBehind = 0;
  double mTakenBehind = 0;
  TSample mSamples[kSamples];
  size_t mNewest = 0;
};

// Waits until the descriptor can take a write, at most the given time (-1: as long as it takes) and only
// until the wake descriptor is poked; whether it can. A writer that shares the descriptor with other
// processes never makes it non-blocking.
bool WaitForRoom(int fd, int wakeFd, int milliseconds, TReaderPace& pace) {
  pollfd ends[] = {{fd, POLLOUT, 0}, {wakeFd, POLLIN, 0}};
  if (poll(ends, 1, 0) != 0) return true;  // room, or an error that the write tells at once
  pace.Blocked(Clock::now());
  if (poll(ends, 2, milliseconds) < 0) return true;
  eventfd_t poked;
  if (ends[1].revents & POLLIN) eventfd_read(wakeFd, &poked);
  return ends[0].revents != 0;
}

}  // namespace

// The lines a stream's writer has yet to take, at most kQueueBytes (and a note). When a line finds no
// room, the oldest lines go, down to half the queue, and a note in their place tells how many bytes went:
// the newest lines, a stopped loop's error, are what a reader most wants after a flood of them. Dropping
// half at a time moves each byte queued about once. Once the stream is hurried (it ends, or the process
// does), what the reader cannot take by the deadline goes in the same way.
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
  // A hurried writer stops this much before the deadline, so that it has ended by then.
  static constexpr Clock::duration kEndRoom = std::chrono::milliseconds(20);
  // How long a hurried writer that cannot tell its reader's pace yet watches it before it looks again.
  static constexpr Clock::duration kWatch = std::chrono::milliseconds(2);

  size_t Unsent() const { return lines.size() - sent; }
  bool Idle() const { return Unsent() == 0 && !writing; }
  // Where lines may be dropped from: the note not taken (its bytes told again by the next), else the
  // first line the writer has not started.
  size_t DropFrom() const { return noteLength > 0 ? noteAt : midLine ? lines.find('\n', sent) + 1 : sent; }
  size_t NewestLineStart() const;
  // Queues the line, making room for it.
  void Add(const char* text, size_t length);
  // Drops the oldest lines not taken, but never the newest, so that at most keep bytes of them are left
  // after the note; the line the writer has started stays whole.
  void Drop(size_t keep);
  void Compact();
  // Drops what the reader cannot take by the deadline; whether the writer may write now, rather than
  // watch its reader a moment first.
  bool Judge(TReaderPace& pace, Clock::time_point now);
  // Takes the next piece, at most kPiece bytes, to its last line end where it holds one.
  size_t Take(char* piece);
  void Poke() const { eventfd_write(wakeFd, 1); }
  // The writer's life: writes what is queued until the stream ends, and all is written or its time is up.
  void Write(int fd);
};

size_t TOutput::TQueue::NewestLineStart() const {
  const size_t previous = lines.size() > 1 ? lines.rfind('\n', lines.size() - 2) : std::string::npos;
  return previous == std::string::npos ? 0 : previous + 1;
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
  if (cut == start) return;
  dropped += cut - start;
  char note[kNoteRoom];
  std::snprintf(note, sizeof note, "(%zu bytes of output dropped here: it was not read in time)\n", dropped);
  noteLength = std::char_traits<char>::length(note);
  noteAt = from;
  lines.replace(from, cut - from, note, noteLength);
  Compact();
}

void TOutput::TQueue::Compact() {
  lines.erase(0, sent);
  noteAt -= std::min(noteAt, sent);
  sent = 0;
}

bool TOutput::TQueue::Judge(TReaderPace& pace, Clock::time_point now) {
  const double left = std::max(0.0, std::chrono::duration<double>(deadline - kEndRoom - now).count());
  const double perSecond = pace.BytesPerSecond(now);
  // Before its pace is known, a reader that has taken all it was given keeps up; one that holds some of
  // it unread is watched a moment before more is written, lest the room its pipe has left go to old lines.
  if (perSecond < 0 && left > 0) return pace.TookAll();
  // What goes by the deadline: what the reader takes in half the time left, so that a reader up to twice
  // slower than it seemed still gets the newest lines. The room its end has is not counted on: a pipe
  // holds pages, which lines written as they came fill only in part.
  const double canGo = std::max(0.0, perSecond) * left / 2;
  if (double(Unsent()) <= canGo) return true;
  const double keep = canGo - double(DropFrom() - sent + kNoteRoom);
  Drop(keep > 0 ? size_t(keep) : 0);
  return true;
}

size_t TOutput::TQueue::Take(char* piece) {
  size_t length = std::min(kPiece, Unsent());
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

void TOutput::TQueue::Write(int fd) {
  char piece[kPiece];
  TReaderPace pace(fd);
  std::unique_lock<std::mutex> lock(mutex);
  bool begun = false;  // writing what came since the writer last had nothing to write
  while (true) {
    if (Unsent() == 0) {
      begun = false;
      wake.wait(lock, [this] { return Unsent() > 0 || ending; });
      if (Unsent() == 0) break;
    }
    if (!begun) pace.Begin(Clock::now());
    begun = true;
    const Clock::time_point stop = deadline - kEndRoom;
    const bool late = hurried && Clock::now() >= stop;
    if (late && ending) {
      // The stream has ended and its time is up: what it holds goes with it.
      lines.clear();
      sent = noteLength = dropped = 0;
      midLine = false;
      break;
    }
    const int timeout = hurried && !late
                            ? int(std::chrono::ceil<std::chrono::milliseconds>(stop - Clock::now()).count())
                            : -1;
    lock.unlock();
    const bool room = WaitForRoom(fd, wakeFd, timeout, pace);
    lock.lock();
    if (!room) continue;
    const Clock::time_point now = Clock::now();
    if (hurried && !Judge(pace, now)) {
      wake.wait_until(lock, now + kWatch);
      continue;
    }
    const size_t length = Take(piece);
    writing = true;
    lock.unlock();
    iovec part{piece, length};
    WriteAll(fd, &part, 1);
    pace.Wrote(length, Clock::now());
    lock.lock();
    writing = false;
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
  mQueue->ending = true;
  if (!mWriter.joinable()) return;
  mQueue->wake.notify_one();
  mQueue->Poke();
  const auto deadline = mQueue->deadline;
  const bool over = mQueue->written.wait_until(lock, deadline, [this] { return mQueue->over; });
  lock.unlock();
  // A writer held up in a write that its reader never takes ends with the process; it holds the queue.
  if (over) {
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
