#include "core/output.h"

#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <sys/eventfd.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/uio.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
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

#include "core/readerend.h"
#include "core/runcharge.h"

namespace {

using Clock = std::chrono::steady_clock;

std::atomic<bool> sInPlace{false};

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
  // The writer takes the lines a piece at a time; those it wrote stay at the start until room is wanted.
  std::string lines;
  size_t sent = 0;
  // The piece the writer is writing, the first bytes not sent: it stays queued until it has gone, so
  // that one the reader's end refuses is written again, or trimmed.
  size_t held = 0;
  bool midLine = false;  // the writer wrote only the start of a line longer than a piece
  // The note the writer has not taken yet, of the bytes dropped since it took the last one.
  size_t noteAt = 0;
  size_t noteLength = 0;  // 0: none
  size_t dropped = 0;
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
  bool Idle() const { return Unsent() == 0; }
  // Where lines may be dropped from: the note not taken (its bytes told again by the next), else the
  // first line the writer has not started.
  size_t DropFrom() const;
  size_t NewestLineStart() const;
  // The start of the line (or of what is left of it) that ends just before end.
  size_t LineStart(size_t end) const;
  // The start of the newest lines, back to floor at most, that fit in the room after the rest of the
  // line the writer has started (the given bytes) and a line of front bytes (a note).
  size_t Newest(const TRoom& room, size_t started, size_t front, size_t floor) const;
  // The length of the line the writer writes next (or the rest of the one it has started), and whether
  // it flows: no write keeps a line whole that is longer than PIPE_BUF, or that the writer has started.
  // A note may be asked to go with the line after it, where the two go in one write.
  size_t NextLine(bool noteWithLine, bool* flows) const;
  // Whether all that is queued has its place in the room, each line as the writer writes it.
  bool Fits(TRoom room) const;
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
  // Past the deadline: keeps of what is queued what fits in the room, the newest lines and a note in
  // place of the rest. A writer that waits for room (its stream goes on, or its pipe changes) keeps the
  // newest line, to write once there is room.
  void Trim(const TRoom& room, bool waits);
  void Compact();
  // Holds the next piece of at most the given bytes: whole lines where the first line fits (one that
  // goes whole is given room for all of it), else as much of it as fits.
  size_t Take(char* piece, size_t most);
  // Of the piece held, the bytes that went.
  void Sent(size_t gone);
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

size_t TOutput::TQueue::Newest(const TRoom& room, size_t started, size_t front, size_t floor) const {
  // Placed from the newest back, each where it goes, the lines leave the most room before them.
  TRoom before = room;
  size_t start = lines.size();
  while (start > floor) {
    const size_t lineStart = std::max(floor, LineStart(start));
    const size_t bytes = start - lineStart;
    TRoom next = before;
    if (!next.PutLast(bytes, bytes > PIPE_BUF) || !next.Holds(started, front)) break;
    before = next;
    start = lineStart;
  }
  return start;
}

size_t TOutput::TQueue::DropFrom() const {
  const size_t writing = sent + held;
  if (noteLength > 0 && noteAt >= writing) return noteAt;
  const bool inLine = held > 0 ? lines[writing - 1] != '\n' : midLine;
  return inLine ? lines.find('\n', writing) + 1 : writing;
}

size_t TOutput::TQueue::NextLine(bool noteWithLine, bool* flows) const {
  size_t end = lines.find('\n', sent) + 1;
  *flows = midLine || end - sent > PIPE_BUF;
  // The line after a note goes with it only where the two go in one write: the note itself never flows.
  if (noteWithLine && noteLength > 0 && noteAt == sent && end < lines.size()) {
    const size_t withLine = lines.find('\n', end) + 1;
    if (withLine - sent <= PIPE_BUF) end = withLine;
  }
  return end - sent;
}

bool TOutput::TQueue::Fits(TRoom room) const {
  if (Unsent() > room.Bytes()) return false;
  for (size_t start = sent; start < lines.size();) {
    const size_t end = lines.find('\n', start) + 1;  // every line queued ends with its line break
    const size_t bytes = end - start;
    if (!room.Put(bytes, (start == sent && midLine) || bytes > PIPE_BUF)) return false;
    start = end;
  }
  return true;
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
  // A note the writer is writing stays as it is: the next tells only of what goes after it.
  if (noteLength > 0 && noteAt < from) noteLength = dropped = 0;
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

void TOutput::TQueue::Trim(const TRoom& room, bool waits) {
  if (Fits(room)) return;
  const size_t from = DropFrom();
  const size_t noteRoom = NoteRoom();
  const size_t newest = waits ? NewestLineStart() : lines.size();
  if (!room.Holds(0, noteRoom)) {
    if (waits) DropRange(from, std::max(from + noteLength, newest));
    return;
  }
  // What is left of the line the writer has started goes first, if it can.
  const size_t started = from - sent;
  if (room.Holds(started, noteRoom)) {
    DropRange(from, std::max(from + noteLength, std::min(newest, Newest(room, started, noteRoom, from))));
  } else {
    DropRange(sent, std::max(from + noteLength, std::min(newest, Newest(room, 0, noteRoom, from))));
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
  held = length;
  return length;
}

void TOutput::TQueue::Sent(size_t gone) {
  held = 0;
  if (gone == 0) return;
  sent += gone;
  midLine = lines[sent - 1] != '\n';
  if (noteLength > 0 && sent > noteAt) noteLength = dropped = 0;
  if (sent == lines.size()) lines.clear(), sent = 0;
}

// Until the deadline, the writer leaves free the room its end keeps for the newest lines, unless the
// stream is hurried and all that is queued fits in the room there is; past it, it writes what fits then,
// the newest lines first, and the rest goes. Nothing is judged from the clock but the deadline: a reader
// that takes what it is given, however late the machine runs it, gets every line that its end has room
// for by then. Each piece is whole lines where its first line goes whole, and goes in one write.
void TOutput::TQueue::Write(int fd) {
  char piece[kPiece];
  TReaderEnd end(fd);
  std::unique_lock<std::mutex> lock(mutex);
  bool begun = false;  // writing what came since the writer last had nothing to write
  bool cut = false;    // past the deadline, what was queued has been cut to the room there was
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
    const TRoom room = end.Room();
    lock.lock();
    // Past the deadline, what is queued is cut to the room there is, at each look. As the stream ends,
    // should others' writes take that room before the writer does, it waits while the pipe changes (its
    // reader takes some, or others write some), and cuts again only once it does not.
    if (late && (!cut || !ending || !end.Moving())) {
      Trim(room, !ending || end.Moving());
      cut = true;
    }
    const bool keeps = !late && !(hurried && Fits(room));
    // While room is kept, a note goes with the line after it: alone, it would be followed by another as
    // more lines go.
    bool flows = false;
    const size_t line = NextLine(keeps, &flows);
    const size_t most = room.Piece(line, flows, keeps ? end.Kept(line) : 0);
    if (most == 0) {
      if (late && ending && !end.Moving()) break;
      // A hurried writer looks again at the deadline; past it, as the stream ends, after a pause.
      int timeout = -1;
      if (hurried && !late) {
        // The deadline may have passed since the look: poll takes a negative time as no end.
        timeout = std::max(0, int(std::chrono::ceil<std::chrono::milliseconds>(stop - Clock::now()).count()));
      } else if (late && ending) {
        timeout = TReaderEnd::kLongestPause;
      }
      lock.unlock();
      end.Wait(wakeFd, timeout);
      lock.lock();
      continue;
    }
    const size_t length = Take(piece, most);
    lock.unlock();
    const size_t gone = end.Write(piece, length);
    lock.lock();
    Sent(gone);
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
  if (this == &Standard() && fstat(STDERR_FILENO, &error) == 0 && TReaderEnd::SameFile(file, error))
    return TWay::kLog;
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
  TReaderEnd::WriteAll(mFd, parts, 2);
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
  // runs it (or, where others' writes took the room it counted on, once its pipe stops changing); one
  // held up in a write to a reader that never takes it ends with the process, and holds the queue.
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
