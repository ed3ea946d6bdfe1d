#include <fcntl.h>
#include <pty.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <map>
#include <thread>
#include <vector>

#include "Thread.h"
#include "WaitUntil.h"

using namespace shared;

namespace {

// Points COM numbers at chosen paths for one test.
class PortMap {
 public:
  explicit PortMap(std::map<int, std::string> names) {
    SetComPathResolver([names](int port) {
      auto it = names.find(port);
      return it == names.end() ? std::string("/nonexistent/port") : it->second;
    });
  }
  ~PortMap() {
    CloseComPort();
    SetComPathResolver(nullptr);
  }
};

struct Pty {
  int master = -1, slave = -1;
  std::string path;
  Pty() {
    char name[256];
    openpty(&master, &slave, name, nullptr, nullptr);
    path = name;
  }
  ~Pty() {
    close(master);
    close(slave);
  }
};

}  // namespace

TEST(Port, DefaultNames) {
  EXPECT_EQ(DefaultComPortPath(1), "/dev/ttyUSB0");
  EXPECT_EQ(DefaultComPortPath(32), "/dev/ttyUSB31");
  EXPECT_EQ(DefaultComPortPath(33), "/dev/ttyACM0");
  EXPECT_EQ(DefaultComPortPath(65), "/dev/ttyS0");
  EXPECT_EQ(DefaultComPortPath(96), "/dev/ttyS31");
  EXPECT_EQ(DefaultComPortPath(97), "");
}

TEST(Port, OpenResultCodes) {
  Pty pty;
  PortMap map({{1, pty.path}, {2, "/dev/null"}, {3, "/nonexistent/ttyUSB9"}});
  // Out of range: nothing touched, an open port stays open.
  ASSERT_EQ(OpenComPort(1, 9600), PORT_OK);
  EXPECT_EQ(OpenComPort(0, 9600), PORT_OUT_OF_RANGE);
  EXPECT_EQ(OpenComPort(257, 9600), PORT_OUT_OF_RANGE);
  EXPECT_TRUE(ComPortIsOpen());
  EXPECT_EQ(CloseComPort(), PORT_OK);
  EXPECT_EQ(CloseComPort(), PORT_CLOSE_FAILED);

  EXPECT_EQ(OpenComPort(3, 9600), PORT_ABSENT);
  EXPECT_EQ(OpenComPort(2, 9600), PORT_GET_SETTINGS);  // not a terminal
  EXPECT_FALSE(ComPortIsOpen());

  // Held by another program.
  const int other = open(pty.path.c_str(), O_RDWR | O_NOCTTY);
  ASSERT_GE(other, 0);
  ASSERT_EQ(flock(other, LOCK_EX | LOCK_NB), 0);
  EXPECT_EQ(OpenComPort(1, 9600), PORT_ABSENT);
  close(other);
  EXPECT_EQ(OpenComPort(1, 9600), PORT_OK);
  // Opening again closes the first handle instead of leaking its lock.
  EXPECT_EQ(OpenComPort(1, 9600), PORT_OK);
}

TEST(Port, LineSettings) {
  EXPECT_EQ(EffectiveBaud(600), 19200);
  EXPECT_EQ(EffectiveBaud(9600), 9600);
  EXPECT_EQ(EffectiveBaud(38400), 38400);
  termios t{};
  t.c_iflag = ICRNL | IXON | ISTRIP;
  t.c_lflag = ICANON | ECHO;
  t.c_cflag = CSTOPB | PARODD;
  BuildLineSettings(t, 9600);
  EXPECT_EQ(t.c_cflag & CSIZE, static_cast<tcflag_t>(CS8));
  EXPECT_TRUE(t.c_cflag & PARENB);
  EXPECT_FALSE(t.c_cflag & PARODD);
  EXPECT_FALSE(t.c_cflag & CSTOPB);
  EXPECT_FALSE(t.c_iflag & (ICRNL | IXON | ISTRIP));
  EXPECT_FALSE(t.c_lflag & (ICANON | ECHO));
  EXPECT_EQ(t.c_cc[VMIN], 0);
  EXPECT_EQ(t.c_cc[VTIME], 0);
  EXPECT_EQ(cfgetospeed(&t), static_cast<speed_t>(B9600));
  BuildLineSettings(t, 600);
  EXPECT_EQ(cfgetospeed(&t), static_cast<speed_t>(B19200));
}

TEST(Port, EveryByteValueBothWays) {
  Pty pty;
  PortMap map({{1, pty.path}});
  ASSERT_EQ(OpenComPort(1, 9600), PORT_OK);
  uint8_t all[256];
  for (int i = 0; i < 256; ++i) all[i] = static_cast<uint8_t>(i);
  ASSERT_EQ(WriteComBlock(all, 256), PORT_OK);
  uint8_t got[256];
  size_t n = 0;
  while (n < 256) {
    const ssize_t r = read(pty.master, got + n, 256 - n);
    ASSERT_GT(r, 0);
    n += static_cast<size_t>(r);
  }
  EXPECT_EQ(0, memcmp(all, got, 256));

  // Read back in pieces of at most 100 bytes: never more than asked for, nothing lost or
  // repeated.
  ASSERT_EQ(write(pty.master, all, 256), 256);
  std::vector<uint8_t> back;
  while (back.size() < 256) {
    uint8_t piece[101] = {};
    const int32_t n = ReadComBytes(100, piece, 100);
    ASSERT_GT(n, 0) << back.size();
    ASSERT_LE(n, 100);
    back.insert(back.end(), piece, piece + n);
  }
  EXPECT_EQ(0, memcmp(all, back.data(), 256));
  ASSERT_EQ(write(pty.master, all, 2), 2);
  uint8_t b = 0xFF;
  ASSERT_EQ(ReadComByte(100, &b), 1);
  EXPECT_EQ(b, 0);
  ASSERT_EQ(ReadComByte(100, &b), 1);
  EXPECT_EQ(b, 1);
}

TEST(Port, ReadTimeouts) {
  Pty pty;
  PortMap map({{1, pty.path}});
  ASSERT_EQ(OpenComPort(1, 9600), PORT_OK);
  uint8_t b = 0;
  ASSERT_EQ(write(pty.master, "x", 1), 1);
  // The byte is waiting in the port's input queue (the same line as the slave side).
  ASSERT_TRUE(WaitUntil([&] {
    int queued = 0;
    return ioctl(pty.slave, FIONREAD, &queued) == 0 && queued > 0;
  }));
  EXPECT_EQ(ReadComByte(0, &b), 0);
  EXPECT_EQ(ReadComByte(-5, &b), 0);
  uint32_t t = TickNow();
  EXPECT_EQ(ReadComByte(100, &b), 1);
  EXPECT_EQ(b, 'x');
  EXPECT_LT(TickNow() - t, 100u);  // a waiting byte comes at once
  t = TickNow();
  EXPECT_EQ(ReadComByte(120, &b), 0);
  const uint32_t spent = TickNow() - t;
  EXPECT_GE(spent, 120u);
  EXPECT_LT(spent, 1000u);
  // A closed port: writes fail, reads time out.
  CloseComPort();
  EXPECT_EQ(WriteComBlock(&b, 1), PORT_WRITE_FAILED);
  EXPECT_EQ(ReadComByte(30, &b), 0);
}

TEST(Port, StuckOutputGivesUpWithinTheLineTime) {
  Pty pty;  // nobody reads the far end: the line fills up and stays full
  PortMap map({{1, pty.path}});
  ASSERT_EQ(OpenComPort(1, 9600), PORT_OK);
  std::vector<uint8_t> block(1000, 0x33);
  // 1000 characters take 1146 ms; the write may take that plus its margin, not 15 s.
  int32_t rc = PORT_OK;
  uint32_t spent = 0;
  for (int i = 0; i < 200 && rc == PORT_OK; ++i) {
    const uint32_t t = TickNow();
    rc = WriteComBlock(block.data(), static_cast<int32_t>(block.size()));
    spent = TickNow() - t;
  }
  ASSERT_EQ(rc, PORT_WRITE_FAILED);
  EXPECT_GE(spent, 1146u);
  EXPECT_LT(spent, 1146u + 100u + 1000u);

  // A pseudo-terminal keeps no output queue of its own, so a drain returns at once.
  EXPECT_EQ(DrainComOutput(60), PORT_OK);
  CloseComPort();
  EXPECT_EQ(DrainComOutput(60), PORT_WRITE_FAILED);
}
