#include "core/output.h"

#include <fcntl.h>
#include <pthread.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/uio.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <mutex>
#include <string>

#include "core/runcharge.h"

namespace {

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

// The game's streams as the process ends: a reader that never reads holds up its end a moment at most.
void FlushAtExit() {
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(TOutput::kExitWait);
  for (TOutput* stream : {&TOutput::Standard(), &TOutput::Error()}) {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
    stream->Flush(uint32_t(std::max<int64_t>(0, left.count())));
  }
}

}  // namespace

// The lines a stream's writer has yet to take, at most kQueueBytes (and a note). When a line finds no
// room, the oldest lines go, down to half the queue, and a note in their place tells how many bytes went:
// the newest lines, a stopped loop's error, are what a reader most wants after a flood of them. Dropping
// half at a time moves each byte queued about once.
struct TOutput::TQueue {
  std::mutex mutex;
  std::condition_variable wake;     // for the writer: lines queued, or the stream ends
  std::condition_variable written;  // for Flush: nothing is left to write
  std::string lines;
  size_t dropped = 0;     // bytes of lines dropped since the writer last took the lines
  size_t noteLength = 0;  // of the note that starts the lines, telling of them
  bool writing = false;   // the writer holds lines it took
  bool ending = false;
  int ownFd = -1;  // the stream's own copy of its file descriptor, which goes with the queue

  ~TQueue() {
    if (ownFd >= 0) close(ownFd);
  }

  // The room the note takes besides the lines.
  static constexpr size_t kNoteRoom = 128;
  // A longer line is cut to this.
  static constexpr size_t kLongestLine = kQueueBytes / 2 - kNoteRoom;

  bool Idle() const { return lines.empty() && !writing; }
  // Queues the line, making room for it.
  void Add(const char* text, size_t length);
  void DropOldest();
  // The writer's life: writes what is queued until the stream ends, through the batch.
  void Write(int fd, std::string& batch);
};

void TOutput::TQueue::Add(const char* text, size_t length) {
  const size_t cut = length > kLongestLine ? length - kLongestLine : 0;
  char tail[kNoteRoom] = "";
  if (cut > 0) std::snprintf(tail, sizeof tail, "... (%zu more bytes of this line dropped)", cut);
  const size_t tailLength = std::char_traits<char>::length(tail);
  const size_t need = length - cut + tailLength + 1;
  if (lines.size() + need > kQueueBytes) DropOldest();
  const bool wasEmpty = lines.empty();
  lines.append(text, length - cut).append(tail, tailLength).push_back('\n');
  if (wasEmpty) wake.notify_one();
}

void TOutput::TQueue::DropOldest() {
  // Cut at the first line that starts past what half the queue keeps; the old note goes too.
  const size_t from = std::max(noteLength, lines.size() - kQueueBytes / 2);
  const size_t end = lines.find('\n', from - 1);
  const size_t cut = end == std::string::npos ? lines.size() : end + 1;
  dropped += cut - noteLength;
  char note[kNoteRoom];
  std::snprintf(note, sizeof note, "(%zu bytes of output dropped here: it was not read in time)\n", dropped);
  noteLength = std::char_traits<char>::length(note);
  lines.replace(0, cut, note, noteLength);
}

void TOutput::TQueue::Write(int fd, std::string& batch) {
  std::unique_lock<std::mutex> lock(mutex);
  while (true) {
    wake.wait(lock, [this] { return !lines.empty() || ending; });
    if (lines.empty()) return;
    batch.swap(lines);
    dropped = noteLength = 0;
    writing = true;
    lock.unlock();
    iovec part{batch.data(), batch.size()};
    WriteAll(fd, &part, 1);
    batch.clear();
    lock.lock();
    writing = false;
    if (lines.empty()) written.notify_all();
  }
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

// A writer left waiting for a reader that never reads holds the copy: the caller's descriptor may be
// closed, and its number taken by another file, at once.
TOutput::TOutput(int fd) : TOutput(fcntl(fd, F_DUPFD_CLOEXEC, 0), false) {
  mQueue->ownFd = mFd;
}

TOutput::TOutput(int fd, bool games) : mFd(fd), mGames(games), mQueue(std::make_shared<TQueue>()) {
  if (!games) return;
  static const bool sFlushed = std::atexit(&FlushAtExit) == 0;
  (void)sFlushed;
}

TOutput::~TOutput() {
  const bool flushed = Flush(kExitWait);
  {
    const std::lock_guard<std::mutex> lock(mQueue->mutex);
    mQueue->ending = true;
    mQueue->wake.notify_one();
  }
  if (!mWriter.joinable()) return;
  // A writer that waits for a reader that never reads ends with the process; it holds the queue.
  if (flushed) {
    mWriter.join();
  } else {
    mWriter.detach();
  }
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

bool TOutput::Flush(uint32_t milliseconds) {
  std::unique_lock<std::mutex> lock(mQueue->mutex);
  return mQueue->written.wait_for(lock, std::chrono::milliseconds(milliseconds),
                                  [this] { return mQueue->Idle(); });
}

void TOutput::StartWriter() {
  // The writer takes none of the signals meant for the process; a reader that has gone is an error of
  // its write (EPIPE), not the end of the game.
  sigset_t all, previous;
  sigfillset(&all);
  pthread_sigmask(SIG_SETMASK, &all, &previous);
  // The two buffers the queue and the writer swap are never grown: no line can fail for want of memory.
  try {
    std::string batch;
    batch.reserve(kQueueBytes + TQueue::kNoteRoom);
    mQueue->lines.reserve(kQueueBytes + TQueue::kNoteRoom);
    mWriter = std::thread(
        [queue = mQueue, fd = mFd, batch = std::move(batch)]() mutable { queue->Write(fd, batch); });
  } catch (const std::exception&) {
  }
  pthread_sigmask(SIG_SETMASK, &previous, nullptr);
  if (mWriter.joinable()) pthread_setname_np(mWriter.native_handle(), "game output");
}
