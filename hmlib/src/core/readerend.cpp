#include "core/readerend.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>

namespace {

// Places a line in a room from one of its ends: into the part of a page there, then the free pages, then
// the part of a page at the other end. A line that goes whole, or the rest of one that flows, that does
// not fit where the last ended starts a page of its own.
bool Place(size_t& near, size_t& pages, size_t& far, size_t pageBytes, size_t bytes, bool flows) {
  if (bytes <= near) {
    near -= bytes;
    return true;
  }
  if (flows) {
    if (bytes > near + pages * pageBytes + far) return false;
    bytes -= near;
    near = 0;
    const size_t full = std::min(pages, bytes / pageBytes);
    pages -= full;
    bytes -= full * pageBytes;
    if (bytes == 0) return true;
  }
  if (pages > 0) {
    --pages;
    near = pageBytes - bytes;
    return true;
  }
  if (bytes > far) return false;
  near = far - bytes;
  far = 0;
  return true;
}

}  // namespace

bool TRoom::Put(size_t bytes, bool flows) {
  return Place(joins, pages, last, pageBytes, bytes, flows);
}

bool TRoom::PutLast(size_t bytes, bool flows) {
  return Place(last, pages, joins, pageBytes, bytes, flows);
}

bool TRoom::Holds(size_t started, size_t whole) const {
  TRoom room = *this;
  return (started == 0 || room.Put(started, true)) && room.Put(whole, false);
}

size_t TRoom::Piece(size_t line, bool flows, size_t kept) const {
  const bool joining = flows ? joins > 0 : line <= joins;
  // A page may be larger than a write that goes whole.
  const size_t room = std::min<size_t>(joining ? joins : pages > 0 ? pageBytes : 0, PIPE_BUF);
  // A piece that takes a free page leaves the rest of the newest one unused.
  const size_t spare = Bytes() - (joining ? 0 : joins);
  const size_t most = std::min(room, spare - std::min(spare, kept));
  return flows || line <= most ? most : 0;
}

void TReaderEnd::WriteAll(int fd, iovec* parts, int count) {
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

void TReaderEnd::Begin() {
  struct stat now;
  const bool pipe = fstat(mFd, &now) == 0 && S_ISFIFO(now.st_mode);
  if (pipe && mOwn >= 0 && SameFile(now, mPipe)) return;  // the same pipe, which may hold what was written
  Close();
  if (!pipe) return;
  char path[32];
  std::snprintf(path, sizeof path, "/proc/self/fd/%d", mFd);
  mOwn = open(path, O_WRONLY | O_NONBLOCK | O_CLOEXEC);
  struct stat opened;
  if (mOwn >= 0 && (fstat(mOwn, &opened) != 0 || !SameFile(opened, now))) Close();
  if (mOwn < 0) return;  // a write that may wait, as anywhere else
  mPipe = now;
  const long page = sysconf(_SC_PAGESIZE);
  mPageBytes = page > 0 ? size_t(page) : PIPE_BUF;
}

void TReaderEnd::Close() {
  if (mOwn >= 0) close(mOwn);
  mOwn = -1;
  mPages = 0;
  mPut = mRead = 0;
  mMoving = mWaited = mFreed = false;
  mCount = mLastFill = 0;
  mRefused = 0;
}

size_t TReaderEnd::Kept(size_t line) const {
  const size_t bytes = mPages * mPageBytes;
  return mCount == 0 ? std::min(bytes / 4, bytes - std::min(bytes, line)) : bytes / 4;
}

TRoom TReaderEnd::Room() {
  const bool waited = mWaited;
  const bool freed = mFreed;
  mWaited = mFreed = false;
  pollfd end{mOwn >= 0 ? mOwn : mFd, POLLOUT, 0};
  if (poll(&end, 1, 0) < 0) return {};
  if (end.revents & (POLLERR | POLLHUP | POLLNVAL))
    return {0, std::max<size_t>(mPages, 1), std::max<size_t>(mPageBytes, PIPE_BUF)};
  // Poll tells only whether a pipe has a free page: its newest may take more without one.
  const bool freePage = end.revents & POLLOUT;
  if (freePage) mRefused = 0;
  const TRoom aPiece{0, freePage ? 1u : 0u, PIPE_BUF};
  if (mOwn < 0) return aPiece;
  const int size = fcntl(mOwn, F_GETPIPE_SZ);
  mPages = std::min(size > 0 ? std::max<size_t>(size_t(size) / mPageBytes, 1) : 1, kMostPages);
  int unread = 0;
  if (ioctl(mOwn, FIONREAD, &unread) != 0) return aPiece;
  const uint64_t inPipe = uint64_t(std::max(unread, 0));
  const uint64_t counted = mPut - mRead;
  if (inPipe < counted) {
    mRead = mPut - inPipe;
    mPause = kFirstPause;
  } else if (inPipe > counted) {
    Put(inPipe - counted);  // others' bytes, written since the last look, as if in one write
  }
  if (freed || inPipe != counted) {
    mMoving = true;
  } else if (waited) {
    mMoving = false;
  }
  for (; mCount > 0 && mPageEnds[mFirst] <= mRead; --mCount) mFirst = (mFirst + 1) % kMostPages;
  // The pipe's word on a free page stands over the count, which others' writes may have misled.
  const size_t freePages = !freePage ? 0 : mCount < mPages ? mPages - mCount : 1;
  const size_t joins = mCount > 0 ? mPageBytes - mLastFill : 0;
  return {mRefused > 0 ? std::min(joins, mRefused - 1) : joins, freePages, mPageBytes};
}

size_t TReaderEnd::Write(const char* piece, size_t length) {
  if (mOwn < 0) {
    iovec part{const_cast<char*>(piece), length};
    WriteAll(mFd, &part, 1);
    return length;
  }
  while (true) {
    const ssize_t written = write(mOwn, piece, length);
    if (written >= 0) {
      Put(size_t(written));
      mRefused -= std::min(mRefused, size_t(written));
      return size_t(written);
    }
    if (errno == EINTR) continue;
    if (errno != EAGAIN) return length;  // on an error (a reader that has gone) the piece is lost
    // The count saw room the pipe does not have: others wrote since the last look, the reader made the
    // pipe smaller, or its newest page cannot be joined (a pipe of packets).
    mRefused = length;
    return 0;
  }
}

void TReaderEnd::Put(uint64_t bytes) {
  mPut += bytes;
  if (bytes <= mPageBytes) {
    // A write joins the newest page if all of it fits there, and a whole page's write never does.
    if (mCount > 0 && bytes < mPageBytes && mLastFill + bytes <= mPageBytes) {
      mLastFill += size_t(bytes);
      mPageEnds[(mFirst + mCount - 1) % kMostPages] = mPut;
    } else {
      AddPage(mPut, size_t(bytes));
    }
    return;
  }
  // Others' bytes, more than a page: how their writes joined the pages is not known.
  for (uint64_t left = bytes; left > 0;) {
    const size_t fill = size_t(std::min<uint64_t>(left, mPageBytes));
    left -= fill;
    AddPage(mPut - left, fill);
  }
}

void TReaderEnd::AddPage(uint64_t end, size_t fill) {
  if (mCount == kMostPages) mFirst = (mFirst + 1) % kMostPages, --mCount;  // a pipe larger than counted
  mPageEnds[(mFirst + mCount++) % kMostPages] = end;
  mLastFill = fill;
}

void TReaderEnd::Wait(int wakeFd, int milliseconds) {
  mWaited = true;
  pollfd ends[] = {{mOwn >= 0 ? mOwn : mFd, POLLOUT, 0}, {wakeFd, POLLIN, 0}};
  if (poll(ends, 1, 0) == 0) {
    poll(ends, 2, milliseconds);
    mFreed = mFreed || (ends[0].revents & POLLOUT);
  } else {
    const int pause = milliseconds < 0 ? mPause : std::min(milliseconds, mPause);
    mPause = std::min(2 * mPause, kLongestPause);
    poll(ends + 1, 1, pause);
  }
  eventfd_t poked;
  if (ends[1].revents & POLLIN) eventfd_read(wakeFd, &poked);
}
