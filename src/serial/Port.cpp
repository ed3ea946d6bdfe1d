#include "Port.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <mutex>

#include "Clock.h"

namespace shared {

namespace {

std::mutex port_mutex;
int com_handle = -1;
PortFailure last_open_failure = PortFailure::None;
uint64_t com_generation = 0;  // changes on every open and close
int32_t com_baud = 0;

std::mutex hook_mutex;
std::function<std::string(int)> path_resolver;
std::function<void(PortEvent, int64_t)> trace_hook;

void Trace(PortEvent e) {
  std::function<void(PortEvent, int64_t)> hook;
  {
    std::lock_guard<std::mutex> lock(hook_mutex);
    hook = trace_hook;
  }
  if (hook) hook(e, PerfCounter());
}

speed_t SpeedOf(int32_t baud) {
  switch (baud) {
    case 1200: return B1200;
    case 2400: return B2400;
    case 4800: return B4800;
    case 9600: return B9600;
    case 38400: return B38400;
    default: return B19200;
  }
}

void CloseLocked() {
  if (com_handle >= 0) {
    flock(com_handle, LOCK_UN);
    close(com_handle);
  }
  com_handle = -1;
  ++com_generation;
}

bool IsPseudoTerminal(int fd) {
  struct stat st{};
  if (fstat(fd, &st) != 0 || !S_ISCHR(st.st_mode)) return false;
  const unsigned maj = major(st.st_rdev);
  return maj >= 136 && maj <= 143;  // Unix98 pty slaves
}

void SetModemLines(int fd, int request, int lines) {
  // Pseudo-terminals have no modem lines; the result is of no use either way.
  (void)ioctl(fd, request, &lines);
}

}  // namespace

int32_t EffectiveBaud(int32_t baud) {
  switch (baud) {
    case 1200: case 2400: case 4800: case 9600: case 19200: case 38400: return baud;
    default: return 19200;
  }
}

void BuildLineSettings(termios& t, int32_t baud) {
  t.c_iflag &= ~static_cast<tcflag_t>(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL | IXON | IXOFF | IXANY | INPCK);
  t.c_oflag &= ~static_cast<tcflag_t>(OPOST);
  t.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
  t.c_cflag &= ~static_cast<tcflag_t>(CSIZE | PARODD | CSTOPB | CRTSCTS);
  t.c_cflag |= CS8 | PARENB | CLOCAL | CREAD;
  t.c_cc[VMIN] = 0;   // reads return at once with what has arrived
  t.c_cc[VTIME] = 0;
  const speed_t speed = SpeedOf(EffectiveBaud(baud));
  cfsetispeed(&t, speed);
  cfsetospeed(&t, speed);
}

std::string DefaultComPortPath(int port) {
  if (port >= 1 && port <= 32) return "/dev/ttyUSB" + std::to_string(port - 1);
  if (port >= 33 && port <= 64) return "/dev/ttyACM" + std::to_string(port - 33);
  if (port >= 65 && port <= 96) return "/dev/ttyS" + std::to_string(port - 65);
  return "";
}

std::string ComPortPath(int port) {
  std::function<std::string(int)> resolver;
  {
    std::lock_guard<std::mutex> lock(hook_mutex);
    resolver = path_resolver;
  }
  if (resolver) {
    std::string path = resolver(port);
    if (!path.empty()) return path;
  }
  return DefaultComPortPath(port);
}

PortFailure LastPortFailure() {
  std::lock_guard<std::mutex> lock(port_mutex);
  return last_open_failure;
}

const char* PortFailureText(PortFailure failure) {
  switch (failure) {
    case PortFailure::None: return "";
    case PortFailure::NoDevice: return "absent: no such device";
    case PortFailure::Permission: return "no permission (is the user in the dialout group?)";
    case PortFailure::Held: return "in use by another program";
    case PortFailure::Other: return "cannot be opened";
  }
  return "";
}

void SetComPathResolver(std::function<std::string(int)> resolver) {
  std::lock_guard<std::mutex> lock(hook_mutex);
  path_resolver = std::move(resolver);
}

void SetPortTraceHook(std::function<void(PortEvent, int64_t)> hook) {
  std::lock_guard<std::mutex> lock(hook_mutex);
  trace_hook = std::move(hook);
}

bool ComPortLost(int32_t& port_result) {
  if (port_result != PORT_OK || ComPortIsOpen()) return false;
  port_result = PORT_ABSENT;
  return true;
}

int32_t OpenComPort(int16_t port, int32_t baud) {
  if (port < 1 || port > 256) return PORT_OUT_OF_RANGE;
  const std::string path = ComPortPath(port);

  std::lock_guard<std::mutex> lock(port_mutex);
  // A port still open would leak and keep its lock: close it first.
  CloseLocked();
  last_open_failure = PortFailure::None;
  if (path.empty()) {
    last_open_failure = PortFailure::NoDevice;
    return PORT_ABSENT;
  }

  const int fd = open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    last_open_failure = (errno == EACCES || errno == EPERM) ? PortFailure::Permission
                        : (errno == EBUSY)                   ? PortFailure::Held
                        : (errno == ENOENT || errno == ENODEV || errno == ENXIO) ? PortFailure::NoDevice
                                                                                 : PortFailure::Other;
    return PORT_ABSENT;
  }
  if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
    close(fd);
    last_open_failure = PortFailure::Held;
    return PORT_ABSENT;
  }
  termios t{};
  if (tcgetattr(fd, &t) != 0) {
    flock(fd, LOCK_UN);
    close(fd);
    return PORT_GET_SETTINGS;
  }
  BuildLineSettings(t, baud);
  int rc = tcsetattr(fd, TCSANOW, &t);
  if (rc != 0 && IsPseudoTerminal(fd)) {
    // A pseudo-terminal (the simulated instrument) has no line and refuses parity once it has dropped it.
    t.c_cflag &= ~static_cast<tcflag_t>(PARENB);
    rc = tcsetattr(fd, TCSANOW, &t);
  }
  if (rc != 0) {
    flock(fd, LOCK_UN);
    close(fd);
    return PORT_SET_SETTINGS;
  }
  // Linux raises DTR and RTS on open; the line must start in receive.
  SetModemLines(fd, TIOCMBIC, TIOCM_DTR | TIOCM_RTS);
  com_handle = fd;
  ++com_generation;
  com_baud = EffectiveBaud(baud);
  return PORT_OK;
}

int32_t CloseComPort() {
  std::lock_guard<std::mutex> lock(port_mutex);
  if (com_handle < 0) return PORT_CLOSE_FAILED;
  flock(com_handle, LOCK_UN);
  const int rc = close(com_handle);
  com_handle = -1;
  ++com_generation;
  return rc == 0 ? PORT_OK : PORT_CLOSE_FAILED;
}

bool ComPortIsOpen() {
  std::lock_guard<std::mutex> lock(port_mutex);
  return com_handle >= 0;
}

int32_t ComBaudRate() {
  std::lock_guard<std::mutex> lock(port_mutex);
  return com_baud;
}

void PurgeComPort() {
  std::lock_guard<std::mutex> lock(port_mutex);
  if (com_handle < 0) return;
  tcflush(com_handle, TCOFLUSH);
  tcflush(com_handle, TCIFLUSH);
}

void FlushComInput() {
  std::lock_guard<std::mutex> lock(port_mutex);
  if (com_handle >= 0) tcflush(com_handle, TCIFLUSH);
}

int64_t ComLineTimeNs(int32_t bytes, int32_t baud) {
  if (baud <= 0) baud = BUS_BAUD;
  return (static_cast<int64_t>(bytes) * BITS_PER_CHARACTER * 1000000000LL + baud - 1) / baud;
}

int32_t DrainComOutput(int32_t limit_ms) {
  // tcdrain has no time limit: watch the output queue instead, without holding the
  // lock while waiting, and give up (dropping what is left) at the limit.
  const int64_t end = PerfCounter() + static_cast<int64_t>(std::max(limit_ms, 0)) * 1000000LL;
  uint64_t generation;
  {
    std::lock_guard<std::mutex> lock(port_mutex);
    if (com_handle < 0) return PORT_WRITE_FAILED;
    generation = com_generation;
  }
  for (;;) {
    int queued = 0;
    int32_t baud;
    {
      std::lock_guard<std::mutex> lock(port_mutex);
      if (com_handle < 0 || generation != com_generation) return PORT_WRITE_FAILED;
      baud = com_baud;
      if (ioctl(com_handle, TIOCOUTQ, &queued) != 0 || queued <= 0) {
        // The driver's queue is empty; what is left is the UART's own few bytes, which
        // tcdrain waits for with the driver's own bound.
        tcdrain(com_handle);
        return PORT_OK;
      }
      if (PerfCounter() >= end) {
        tcflush(com_handle, TCOFLUSH);
        return PORT_WRITE_FAILED;
      }
    }
    // Sleep about as long as the queued bytes need, in steps of 1..20 ms.
    const int64_t need = std::clamp<int64_t>(ComLineTimeNs(queued, baud), 1000000LL, 20000000LL);
    SleepUntilPerf(std::min(PerfCounter() + need, end));
  }
}

int32_t WriteComBlock(const uint8_t* bytes, int32_t count) {
  if (count < 0) return PORT_WRITE_FAILED;
  uint64_t generation;
  int32_t baud;
  {
    std::lock_guard<std::mutex> lock(port_mutex);
    if (com_handle < 0) return PORT_WRITE_FAILED;
    generation = com_generation;
    baud = com_baud;
    Trace(PortEvent::Write);
  }
  // A stuck adapter must not hold the bus thread, nor the port lock: the write gives up
  // after the block's line time plus a margin (never later than 15 + 15 ms per byte),
  // and waits for room without the lock.
  const int64_t part_limit_ms = 15 + 15 * static_cast<int64_t>(count);
  const int64_t limit_ms = std::min(part_limit_ms, ComLineTimeNs(count, baud) / 1000000 + COM_WRITE_MARGIN_MS);
  const int64_t end = PerfCounter() + limit_ms * 1000000LL;
  int32_t done = 0;
  while (done < count) {
    int fd;
    {
      std::lock_guard<std::mutex> lock(port_mutex);
      if (com_handle < 0 || generation != com_generation) return PORT_WRITE_FAILED;
      const ssize_t n = write(com_handle, bytes + done, static_cast<size_t>(count - done));
      if (n > 0) {
        done += static_cast<int32_t>(n);
        continue;
      }
      if (n < 0 && errno != EAGAIN && errno != EINTR) {
        if (errno == EIO || errno == ENXIO) CloseLocked();  // hung up: the port is lost
        return PORT_WRITE_FAILED;
      }
      if (PerfCounter() >= end) {
        tcflush(com_handle, TCOFLUSH);
        return PORT_WRITE_FAILED;
      }
      fd = com_handle;
    }
    const int64_t left_ms = (end - PerfCounter()) / 1000000 + 1;
    pollfd p{fd, POLLOUT, 0};
    poll(&p, 1, static_cast<int>(std::clamp<int64_t>(left_ms, 1, 50)));
  }
  return PORT_OK;
}

int32_t ReadComBytes(int32_t timeout_ms, uint8_t* place, int32_t capacity, const std::atomic<uint8_t>* abort) {
  if (timeout_ms <= 0 || capacity <= 0) return 0;
  const uint32_t start = TickNow();
  bool hung_up = false;
  for (;;) {
    int fd;
    uint64_t generation;
    {
      std::lock_guard<std::mutex> lock(port_mutex);
      fd = com_handle;
      generation = com_generation;
      if (fd < 0) return 0;  // closed (or lost): nothing will come
      // Whatever has arrived, in one call: a reply costs a few reads, not one per byte.
      const ssize_t n = read(fd, place, static_cast<size_t>(capacity));
      if (n > 0) return static_cast<int32_t>(n);
      // A hard error (EIO), or poll's word for it with nothing left to read: the line is
      // gone (a pulled adapter, a peer that closed). Close it, so nobody waits on it any
      // more. (With VMIN = VTIME = 0 an empty read returns 0 on a live line too.)
      if ((n < 0 && errno != EAGAIN && errno != EINTR) || hung_up) {
        CloseLocked();
        return 0;
      }
    }
    if (abort && abort->load(std::memory_order_acquire)) return 0;
    const uint32_t spent = TickNow() - start;
    if (spent >= static_cast<uint32_t>(timeout_ms)) return 0;
    // Wait in short slices without the lock, so a close from the GUI never waits long
    // and the stop flag is seen soon.
    const int slice = static_cast<int>(std::min<uint32_t>(static_cast<uint32_t>(timeout_ms) - spent, 50u));
    pollfd p{fd, POLLIN, 0};
    const int rc = poll(&p, 1, slice);
    std::lock_guard<std::mutex> lock(port_mutex);
    // The port changed under us: its new descriptor is read next, and a hang-up
    // reported for the old one means nothing.
    if (generation != com_generation) continue;
    hung_up = rc > 0 && (p.revents & (POLLHUP | POLLERR | POLLNVAL));
  }
}

void RtsOn() {
  {
    std::lock_guard<std::mutex> lock(port_mutex);
    if (com_handle >= 0) SetModemLines(com_handle, TIOCMBIS, TIOCM_RTS);
  }
  Trace(PortEvent::RtsOn);
}

void RtsOff() {
  {
    std::lock_guard<std::mutex> lock(port_mutex);
    if (com_handle >= 0) SetModemLines(com_handle, TIOCMBIC, TIOCM_RTS);
  }
  Trace(PortEvent::RtsOff);
}

}  // namespace shared
