#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <utility>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <thread>
#include <time.h>

#include "HeldExchange.h"
#include "SimBusSetup.h"
#include "WaitUntil.h"
#include "meter/MeterTables.h"

using namespace shared;

namespace {

class RecordingSink : public LinkErrorSink {
 public:
  void ShowBlocking(const std::string& caption, const std::string& text) override {
    std::lock_guard<std::mutex> lock(mutex);
    boxes.push_back(caption + "|" + text);
  }
  std::vector<std::string> Boxes() {
    std::lock_guard<std::mutex> lock(mutex);
    return boxes;
  }
  std::mutex mutex;
  std::vector<std::string> boxes;
};

// CPU time of a thread, in seconds.
double CpuSeconds(clockid_t clock) {
  timespec ts{};
  clock_gettime(clock, &ts);
  return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) / 1e9;
}

uint32_t Millis() {
  return static_cast<uint32_t>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                   std::chrono::steady_clock::now().time_since_epoch())
                                   .count());
}

// When the port wrote each request, from the port's trace (the exchange's own clock).
class WriteTimes {
 public:
  WriteTimes() {
    SetPortTraceHook([this](PortEvent e, int64_t t) {
      std::lock_guard<std::mutex> lock(mutex_);
      if (e == PortEvent::Write) times_.push_back(t);
    });
  }
  ~WriteTimes() { SetPortTraceHook(nullptr); }
  std::vector<int64_t> Taken() {
    std::lock_guard<std::mutex> lock(mutex_);
    return std::exchange(times_, {});
  }

 private:
  std::mutex mutex_;
  std::vector<int64_t> times_;
};

class Exchange : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(link.Open(9600));
    area.first_byte_timeout = 150;
    // Command 7 answers with a running number, so each reply can be told apart.
    sim.SetHandler(7, [this](uint8_t, const std::vector<uint8_t>&) {
      return std::vector<uint8_t>{7, static_cast<uint8_t>(++replies)};
    });
  }
  void TearDown() override {
    link.Close();
    SetPortTraceHook(nullptr);
  }
  // One raw request served by one pass on this thread.
  void Exchange1(std::vector<uint8_t> payload) {
    ASSERT_TRUE(area.PostRaw(payload.data(), payload.size()));
    ExchangeOnce(area, AMPOLUX_LINK, sink);
    EXPECT_TRUE(area.Idle());
  }

  SimLink link{2, {1, 4}};
  SimInstrument& sim = link.sim;
  ExchangeArea& area = link.area;
  RecordingSink sink;
  std::atomic<int> replies{0};
};

}  // namespace

TEST_F(Exchange, GoodReply) {
  area.device_address = 4;
  Exchange1({5, 2});
  EXPECT_EQ(area.reply_ok, 1);
  EXPECT_EQ(area.comm_error, 0);
  EXPECT_EQ(area.rx_count, 8);
  EXPECT_EQ(area.last_address, 4);
  EXPECT_EQ(std::vector<uint8_t>(area.rx_buffer, area.rx_buffer + 8), BuildReplyFrame(2, {5, 3, 4}));
  ASSERT_EQ(sim.FrameCount(), 1u);
  EXPECT_EQ(sim.Frames()[0].address, 4);
  EXPECT_EQ(sim.Frames()[0].marker, 2);
  EXPECT_TRUE(sink.Boxes().empty());
}

TEST_F(Exchange, SilenceClearsTheBufferReportsAndPauses) {
  area.stop_on_error = 1;
  area.device_address = 9;  // nobody there
  std::memset(area.rx_buffer, 0xAA, sizeof area.rx_buffer);
  const uint32_t t = Millis();
  Exchange1({5, 2});
  const uint32_t spent = Millis() - t;
  EXPECT_EQ(area.reply_ok, 0);
  EXPECT_EQ(area.comm_error, 1);
  EXPECT_EQ(area.rx_count, 0);
  for (int i = 0; i < 300; ++i) ASSERT_EQ(area.rx_buffer[i], 0) << i;
  EXPECT_EQ(area.rx_buffer[300], 0xAA);
  EXPECT_EQ(sink.Boxes(), (std::vector<std::string>{"Errore seriale|Buffer: 0,0,0  cont:0"}));
  EXPECT_GE(spent, 150u + 1000u);  // the time-out, then the pause
  EXPECT_LT(spent, 3000u);
}

TEST_F(Exchange, BadChecksumShowsBothBoxesOrOnlyOneWhenProbing) {
  area.stop_on_error = 1;
  sim.InjectFault(SimFault::BadChecksum, 2);
  Exchange1({5, 2});
  EXPECT_EQ(area.reply_ok, 0);
  EXPECT_EQ(area.comm_error, 1);
  EXPECT_EQ(area.rx_count, 8);
  EXPECT_EQ(sink.Boxes(), (std::vector<std::string>{"Errore seriale|CHECKSUM", "Errore seriale|Buffer: 200,2,3  cont:8"}));

  // A fast probe (time-out 100): the checksum box only, and no pause.
  sink.boxes.clear();
  area.first_byte_timeout = 100;
  const uint32_t t = Millis();
  Exchange1({5, 2});
  EXPECT_LT(Millis() - t, 1100u);  // the time-out and a 1000 ms pause would be 1100 at least
  EXPECT_EQ(sink.Boxes(), (std::vector<std::string>{"Errore seriale|CHECKSUM"}));
}

TEST_F(Exchange, MalformedRepliesAreRejectedAndDoNotSpoilTheNext) {
  const SimFault faults[] = {SimFault::WrongMarker, SimFault::ShortReply, SimFault::LongReply,
                             SimFault::StrayByte,   SimFault::SplitReply, SimFault::Garbage};
  for (SimFault f : faults) {
    sim.InjectFault(f);
    const size_t written = sim.RepliesWritten();
    area.first_byte_timeout = 100;  // a probe: no pause after the failure
    Exchange1({7, 2});
    EXPECT_EQ(area.reply_ok, 0) << int(f);
    EXPECT_EQ(area.comm_error, 1) << int(f);
    // Whatever the fault left behind is waiting in the driver; it must not be taken for
    // the next answer.
    ASSERT_TRUE(WaitUntil([&] { return sim.RepliesWritten() > written; })) << int(f);
    area.first_byte_timeout = 1500;  // the good answer may be slow on a loaded machine
    Exchange1({7, 2});
    EXPECT_EQ(area.reply_ok, 1) << int(f);
    EXPECT_EQ(area.rx_buffer[4], replies.load()) << int(f);
  }
}

TEST_F(Exchange, AReplyEndsAtItsFirstSilenceOfAHundredMsHoweverLongItTakes) {
  sim.SetHandler(11, [](uint8_t, const std::vector<uint8_t>&) { return std::vector<uint8_t>(600, 11); });
  struct Row {
    const char* name;
    SimFault fault;
    int pause_ms;
    std::vector<uint8_t> request;
    uint8_t reply_ok;
    uint16_t rx_count;
  } rows[] = {
      {"a short reply, 90 ms after each character", SimFault::Paced, 90, {5, 2}, 1, 8},
      {"a long reply, 3 ms after each character (1.8 s in all)", SimFault::Paced, 3, {11, 2}, 1, 605},
      {"a reply with 150 ms of silence in its middle", SimFault::SplitReply, 150, {5, 2}, 0, 4},
  };
  area.first_byte_timeout = 1500;  // room for a simulator starved on a loaded machine
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    sim.SetPaceMs(row.pause_ms);
    sim.SetSplitGapMs(row.pause_ms);
    sim.InjectFault(row.fault);
    const size_t written = sim.RepliesWritten();
    Exchange1(row.request);
    EXPECT_EQ(area.reply_ok, row.reply_ok);
    EXPECT_EQ(area.comm_error, row.reply_ok ? 0 : 1);
    EXPECT_EQ(area.rx_count, row.rx_count);
    ASSERT_TRUE(WaitUntil([&] { return sim.RepliesWritten() > written; }));
  }
}

TEST_F(Exchange, LateReplyIsNotCreditedToTheNextRequest) {
  area.first_byte_timeout = 100;  // a probe: no purge after the failure
  sim.SetLateMs(250);
  sim.InjectFault(SimFault::LateReply);
  Exchange1({7, 2});
  EXPECT_EQ(area.reply_ok, 0);
  ASSERT_TRUE(WaitUntil([&] { return sim.RepliesWritten() == 1; }));  // the late reply is now waiting in the driver
  area.first_byte_timeout = 1500;  // the good answer may be slow on a loaded machine
  Exchange1({7, 2});
  EXPECT_EQ(area.reply_ok, 1);
  EXPECT_EQ(area.rx_buffer[4], 2);  // the second answer, not the late first one
}

TEST_F(Exchange, HangUpEndsThePassAndLosesThePort) {
  area.first_byte_timeout = 1500;
  sim.InjectFault(SimFault::Hangup);  // the line goes dead while the pass waits for the reply
  const double cpu = CpuSeconds(CLOCK_THREAD_CPUTIME_ID);
  const uint32_t t = Millis();
  Exchange1({7, 2});
  EXPECT_LT(Millis() - t, 1500u);  // not the time-out (1500) and the pause
  EXPECT_LT(CpuSeconds(CLOCK_THREAD_CPUTIME_ID) - cpu, 0.03);
  EXPECT_EQ(area.reply_ok, 0);
  EXPECT_EQ(area.comm_error, 1);
  EXPECT_FALSE(ComPortIsOpen());

  // The form counts it as a port that failed to open, once.
  int32_t port_result = PORT_OK;
  EXPECT_TRUE(ComPortLost(port_result));
  EXPECT_EQ(port_result, PORT_ABSENT);
  EXPECT_FALSE(ComPortLost(port_result));

  // Further requests fail at once, without waiting on the dead line.
  const uint32_t t2 = Millis();
  Exchange1({7, 2});
  EXPECT_LT(Millis() - t2, 1000u);  // not the 1500 ms time-out
  EXPECT_EQ(area.comm_error, 1);
}

TEST_F(Exchange, AFailedPassCountsEveryByteUntilTheLineIsQuiet) {
  area.first_byte_timeout = 100;  // a probe: no pause after a failure
  // Command 9 is answered by the row's pieces, written straight onto the line 20 ms apart.
  std::vector<std::vector<uint8_t>> pieces;
  sim.SetHandler(9, [&](uint8_t, const std::vector<uint8_t>&) -> std::optional<std::vector<uint8_t>> {
    for (size_t i = 0; i < pieces.size(); ++i) {
      if (i > 0) std::this_thread::sleep_for(std::chrono::milliseconds(20));
      sim.SendRaw(pieces[i]);
    }
    return std::nullopt;
  });
  struct Row {
    const char* name;
    std::vector<std::vector<uint8_t>> pieces;
    uint16_t count;
  } rows[] = {
      {"nothing", {}, 0},
      {"fewer than 5 bytes", {{200, 2, 2}}, 3},
      {"a wrong start byte, then a whole answer", {{0x55}, {200, 2, 2, 9, 1, 12, 0}}, 8},
      {"the other program's marker", {{200, 1, 2, 9, 1, 12, 0}}, 7},
      {"a length no reply can have (996)", {{200, 0x32, 0xE4, 1, 2, 3}}, 6},
      {"a byte fewer than announced", {{200, 2, 3, 9, 1, 13, 0}}, 7},
      {"a byte more than announced", {{200, 2, 2, 9, 1, 12, 0, 0x55}}, 8},
      {"a wrong checksum", {{200, 2, 2, 9, 1, 13, 0}}, 7},
      {"a valid reply, then a stray byte", {{200, 2, 2, 9, 1, 12, 0}, {0x55}}, 8},
      {"1500 bytes of noise: what the buffer holds", {std::vector<uint8_t>(1500, 0x55)}, 1000},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    pieces = row.pieces;
    Exchange1({9, 2});
    EXPECT_EQ(area.rx_count, row.count);
    EXPECT_EQ(area.reply_ok, 0);
    EXPECT_EQ(area.comm_error, 1);
  }
}

TEST_F(Exchange, AnAnswerBehindGarbageHasLeftTheLineBeforeTheNextRequest) {
  area.first_byte_timeout = 100;  // a probe: no pause and no purge after the failure
  // A noise byte, then 20 ms later a 45-byte answer.
  const std::vector<uint8_t> answer = BuildReplyFrame(2, std::vector<uint8_t>(40, 9));
  std::atomic<int64_t> answer_sent{0};
  sim.SetHandler(9, [&](uint8_t, const std::vector<uint8_t>&) -> std::optional<std::vector<uint8_t>> {
    sim.SendRaw({0x55});
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    answer_sent = PerfCounter();
    sim.SendRaw(answer);
    return std::nullopt;
  });
  WriteTimes write_times;

  Exchange1({9, 2});
  EXPECT_EQ(area.rx_count, 46);  // the noise byte and the whole answer
  EXPECT_EQ(area.reply_ok, 0);
  EXPECT_EQ(area.comm_error, 1);
  Exchange1({7, 2});
  EXPECT_EQ(area.reply_ok, 1);
  const std::vector<int64_t> writes = write_times.Taken();
  ASSERT_EQ(writes.size(), 2u);
  EXPECT_GT(writes[1], answer_sent.load());
}

TEST_F(Exchange, ALongAnswerBehindGarbageIsReadToItsLastByteBeyondTheFirstByteWait) {
  // A noise byte, then 20 ms later a 405-byte answer at the pace of a 9600-baud line (11 bits
  // a byte, about 460 ms). Begun within the 100 ms first-byte wait, it is still arriving some
  // 400 ms after the wait is over, and has ended long before the drain's bound: the wait's
  // end plus the longest answer's line time (1146 ms).
  const std::vector<uint8_t> answer = BuildReplyFrame(2, std::vector<uint8_t>(400, 9));
  std::atomic<int64_t> request_heard{0}, longest_pause{0}, last_byte_sent{0};
  sim.SetHandler(9, [&](uint8_t, const std::vector<uint8_t>&) -> std::optional<std::vector<uint8_t>> {
    request_heard = PerfCounter();
    sim.SendRaw({0x55});
    int64_t last = PerfCounter(), pause = 0;
    // Due times, not sleeps: a late wake-up sends at once what has fallen due.
    const auto begin = std::chrono::steady_clock::now() + std::chrono::milliseconds(20);
    constexpr size_t PIECE = 8;
    for (size_t at = 0; at < answer.size(); at += PIECE) {
      std::this_thread::sleep_until(begin + std::chrono::microseconds(1146 * static_cast<int64_t>(at)));
      const auto piece = answer.begin() + static_cast<long>(at);
      sim.SendRaw(std::vector<uint8_t>(piece, piece + static_cast<long>(std::min(PIECE, answer.size() - at))));
      const int64_t now = PerfCounter();
      pause = std::max(pause, now - last);
      last = now;
    }
    longest_pause = pause;
    last_byte_sent = last;
    return std::nullopt;
  });
  WriteTimes write_times;

  // A loaded machine may stop the instrument for as long as the 100 ms of silence that ends a
  // reply, and the pass then rightly ends there: such a run shows nothing and is run again.
  // Half that already counts, as the pseudo-terminal's delivery may stretch a gap further.
  constexpr int64_t PAUSE_NS = 50000000;
  for (int run = 1;; ++run) {
    ASSERT_LE(run, 5) << "the instrument was paused in every run";
    request_heard = longest_pause = last_byte_sent = 0;
    area.first_byte_timeout = 100;  // a probe: no pause and no purge after the failure
    Exchange1({9, 2});
    const uint16_t count = area.rx_count;
    EXPECT_EQ(area.reply_ok, 0);
    EXPECT_EQ(area.comm_error, 1);
    area.first_byte_timeout = 1500;  // the good answer may be slow on a loaded machine
    Exchange1({7, 2});
    ASSERT_TRUE(WaitUntil([&] { return last_byte_sent.load() != 0; }));
    const std::vector<int64_t> writes = write_times.Taken();
    ASSERT_EQ(writes.size(), 2u);
    if (request_heard - writes[0] > PAUSE_NS || longest_pause > PAUSE_NS) continue;
    EXPECT_EQ(count, 406);  // the noise byte and the whole answer
    EXPECT_GT(writes[1], last_byte_sent.load());
    EXPECT_EQ(area.reply_ok, 1);
    EXPECT_EQ(area.rx_buffer[4], replies.load());
    break;
  }
}

TEST_F(Exchange, NoiseHoldsAPassNoLongerThanTheLongestAnswerToItsRequest) {
  area.first_byte_timeout = 100;  // a probe: no pause after a failure
  // The request's command answers with `head`, then a byte every 10 ms (never 100 ms of
  // silence) until the pass is over.
  std::vector<uint8_t> head;
  std::atomic<bool> pass_over{false}, trickling{false};
  const auto noise = [&](uint8_t, const std::vector<uint8_t>&) -> std::optional<std::vector<uint8_t>> {
    trickling = true;
    sim.SendRaw(head);
    while (!pass_over) {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
      if (!pass_over) sim.SendRaw({0x55});
    }
    trickling = false;
    return std::nullopt;
  };
  sim.SetHandler(5, noise);
  sim.SetHandler(9, noise);
  // The line time of a full buffer (1000 bytes of 11 bits at 9600 baud) is 1146 ms; that of
  // the longest identify answer is a few tens of ms. A reply that may still come true is read
  // on to its announced length: ten bytes here. Only how long a pass may last is fixed:
  // a pause in the noise on a loaded machine may end it sooner.
  struct Row {
    const char* name;
    std::vector<uint8_t> request, head;
    uint32_t below_ms;
  } rows[] = {
      {"identify: its answer is short", {5, 2}, {0x55}, 700},
      {"a request any answer may follow: a full buffer's line time", {9, 2}, {0x55}, 3000},
      {"a reply that ends at its announced length, then a full buffer's line time", {9, 2}, {200, 0x02, 5}, 3000},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    head = row.head;
    pass_over = false;
    const uint32_t t = Millis();
    Exchange1(row.request);
    const uint32_t spent = Millis() - t;
    pass_over = true;
    ASSERT_TRUE(WaitUntil([&] { return !trickling; }));
    EXPECT_EQ(area.reply_ok, 0);
    EXPECT_EQ(area.comm_error, 1);
    EXPECT_LT(spent, row.below_ms);
  }
}

TEST_F(Exchange, OversizedRawRequestIsRefused) {
  std::vector<uint8_t> big(996, 1);
  EXPECT_FALSE(area.PostRaw(big.data(), big.size()));
  EXPECT_TRUE(area.Idle());
  // One that reaches the thread anyway fails cleanly and sends nothing.
  area.reply_ok = 1;
  area.raw_length = 996;
  area.raw_request_pending = 1;
  ExchangeOnce(area, AMPOLUX_LINK, sink);
  EXPECT_TRUE(area.Idle());
  EXPECT_EQ(area.reply_ok, 0);
  EXPECT_EQ(area.comm_error, 1);
  // A request after it is the first thing on the line.
  Exchange1({5, 2});
  EXPECT_EQ(area.reply_ok, 1);
  EXPECT_EQ(sim.BytesSeen(), 7u);
}

TEST_F(Exchange, PagesWithoutPollAndBothFlags) {
  // Page 3 polls nothing: the flag falls, nothing is sent, nothing else changes.
  Exchange1({5, 2});
  const std::vector<uint8_t> before(area.rx_buffer, area.rx_buffer + 8);
  const size_t seen = sim.BytesSeen();
  area.poll_page = 3;
  area.RaisePoll();
  ExchangeOnce(area, AMPOLUX_LINK, sink);
  EXPECT_TRUE(area.Idle());
  EXPECT_EQ(area.reply_ok, 1);
  EXPECT_EQ(std::vector<uint8_t>(area.rx_buffer, area.rx_buffer + 8), before);
  // The next request's frame (7 bytes) is the only thing on the line since.
  Exchange1({5, 2});
  EXPECT_EQ(sim.BytesSeen(), seen + 7);

  // Both flags: the raw request is served, both fall, one frame only.
  sim.ClearFrames();
  area.poll_page = 0;
  area.poll_request_pending = 1;
  Exchange1({5, 2});
  Exchange1({7, 2});  // a later request: anything sent before it has arrived
  ASSERT_EQ(sim.FrameCount(), 2u);
  EXPECT_EQ(sim.Frames()[0].payload, (std::vector<uint8_t>{5, 2}));
}

TEST_F(Exchange, RtsLeadsAndHoldsUntilTheLastByteHasLeft) {
  std::mutex m;
  std::vector<std::pair<PortEvent, int64_t>> events;
  SetPortTraceHook([&](PortEvent e, int64_t t) {
    std::lock_guard<std::mutex> lock(m);
    events.emplace_back(e, t);
  });
  for (size_t length : {size_t(2), size_t(500)}) {
    events.clear();
    std::vector<uint8_t> payload(length, 0x33);
    payload[0] = 99;  // nobody answers it
    area.first_byte_timeout = 20;
    Exchange1(payload);
    std::lock_guard<std::mutex> lock(m);
    ASSERT_EQ(events.size(), 3u);
    ASSERT_EQ(events[0].first, PortEvent::RtsOn);
    ASSERT_EQ(events[1].first, PortEvent::Write);
    ASSERT_EQ(events[2].first, PortEvent::RtsOff);
    const int64_t byte_time = 1000000000LL / 882;
    EXPECT_GE(events[1].second - events[0].second, byte_time);
    const int64_t hold = events[2].second - events[1].second;
    EXPECT_GE(hold, byte_time * static_cast<int64_t>(length + 6));
    // The whole frame at 11 bits a character must have left before RTS drops.
    EXPECT_GE(hold, static_cast<int64_t>(length + 5) * 11 * 1000000000LL / 9600) << length;
    // And not much longer (a generous bound: a loaded machine may wake late).
    EXPECT_LT(hold, static_cast<int64_t>(length + 5) * 11 * 1000000000LL / 9600 + 250000000LL) << length;
  }
}

namespace {
// The meter on COM1, the exchange thread left to each test.
class ExchangeThread : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(link.Open(9600)); }
  SimLink link{2};
  SimInstrument& sim = link.sim;
  ExchangeArea& area = link.area;
};
}  // namespace

TEST_F(ExchangeThread, APresenterThatThrowsLeavesThePollRunning) {
  area.first_byte_timeout = 150;
  area.stop_on_error = 1;
  area.device_address = 9;  // nobody answers: every pass raises a box
  TFPthread thread(area, AMPOLUX_LINK);
  BusWaiter waiter(area);
  int presented = 0;
  waiter.SetPresenter([&](const ErrorBox&) {
    ++presented;
    throw std::runtime_error("no display");
  });

  area.RaisePoll();
  ASSERT_TRUE(WaitUntil([&] { return area.error_boxes.Pending(); }));
  EXPECT_THROW(waiter.ServeErrorBox(), std::runtime_error);
  EXPECT_FALSE(waiter.InErrorBox());
  waiter.SetPresenter(nullptr);
  waiter.WaitIdle();  // the exchange thread was released

  // The poll goes on: the next pass is sent and answered.
  area.stop_on_error = 0;
  area.device_address = 1;
  sim.ClearFrames();
  area.RaisePoll();
  waiter.WaitIdle();
  EXPECT_EQ(presented, 1);
  EXPECT_EQ(sim.FrameCount(), 1u);
  thread.Stop();
}

TEST_F(ExchangeThread, StopBeforeTheFirstPassTouchesNothing) {
  area.thread_stop = 1;
  area.RaisePoll();
  { TFPthread thread(area, AMPOLUX_LINK); }
  // A pass run afterwards puts the first frame on the line.
  area.thread_stop = 0;
  area.device_address = 1;
  const uint8_t identify[] = {5, 2};
  ASSERT_TRUE(area.PostRaw(identify, 2));
  RecordingSink sink;
  ExchangeOnce(area, AMPOLUX_LINK, sink);
  EXPECT_EQ(area.reply_ok, 1);
  EXPECT_EQ(sim.BytesSeen(), 7u);
}

TEST_F(ExchangeThread, PollsServesBoxesWhileTheGuiWaitsAndStopsWithABoxPending) {
  sim.SetHandler(10, [](uint8_t, const std::vector<uint8_t>&) { return std::vector<uint8_t>(60, 10); });
  area.first_byte_timeout = 150;
  auto thread = std::make_unique<TFPthread>(area, AMPOLUX_LINK);
  BusWaiter waiter(area);
  std::vector<std::string> shown;
  waiter.SetPresenter([&](const ErrorBox& b) { shown.push_back(b.caption + "|" + b.text); });

  // A periodic poll of the Status page.
  area.poll_page = 0;
  area.RaisePoll();
  waiter.WaitIdle();
  EXPECT_EQ(area.reply_ok, 1);
  EXPECT_EQ(area.rx_count, 65);
  EXPECT_EQ(area.rx_buffer[3], 10);

  // The GUI is waiting in a handshake when the thread raises a box: it is shown from the wait.
  area.stop_on_error = 1;
  area.device_address = 9;
  const uint8_t identify[] = {5, 2};
  ASSERT_TRUE(PostRawRequest(area, waiter, identify, 2, -1, true));
  EXPECT_EQ(area.reply_ok, 0);
  EXPECT_EQ(shown, (std::vector<std::string>{"Errore seriale|Buffer: 0,0,0  cont:0"}));

  // Shut-down while a box waits for an answer nobody gives: it still returns.
  ASSERT_TRUE(area.PostRaw(identify, 2));
  ASSERT_TRUE(WaitUntil([&] { return area.error_boxes.Pending(); }));
  const uint32_t t = Millis();
  thread.reset();
  EXPECT_LT(Millis() - t, 900u);
}

TEST_F(ExchangeThread, ARequestPostedBeforeAStopGoesOutAndTheStopEndsWithinItsTimeOut) {
  area.first_byte_timeout = 3000;
  area.stop_on_error = 1;   // a failure would ask for a box and pause the line
  area.device_address = 9;  // nobody answers
  TFPthread thread(area, AMPOLUX_LINK);
  // The thread wakes late: the stop comes before it has looked at the request.
  ASSERT_TRUE(HoldExchangeThread(area));
  const uint8_t identify[] = {5, 2};
  ASSERT_TRUE(area.PostRaw(identify, 2));
  const uint32_t t = Millis();
  thread.Stop();
  EXPECT_LT(Millis() - t, 3000u);  // no wait past the time-out, no box, no pause
  ASSERT_TRUE(area.Idle()) << "the request was never taken";
  ASSERT_TRUE(sim.WaitFrames(1, WAIT_LIMIT_MS));
  ASSERT_EQ(sim.FrameCount(), 1u);
  EXPECT_EQ(sim.Frames()[0].address, 9);
  EXPECT_EQ(sim.Frames()[0].payload, (std::vector<uint8_t>{5, 2}));
}

TEST_F(ExchangeThread, AStopWithNoRequestPostedEndsAtOnceAlsoDuringAPoll) {
  area.first_byte_timeout = 3000;
  area.stop_on_error = 1;
  // The Status page's poll; its answer, 60 bytes 100 ms apart, would take 6 s.
  sim.SetHandler(10, [](uint8_t, const std::vector<uint8_t>&) { return std::vector<uint8_t>(60, 10); });
  sim.SetPaceMs(100);
  struct Row {
    const char* name;
    bool polling;
    uint8_t address;
    bool paced;
  } rows[] = {
      {"idle", false, 9, false},
      {"polling a silent device: the pass waits the whole time-out", true, 9, false},
      {"polling a device whose answer comes a character at a time", true, 1, true},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    area.thread_stop = 0;
    area.device_address = row.address;
    sim.ClearFaults();
    if (row.paced) sim.InjectFault(SimFault::Paced, -1);
    sim.ClearFrames();
    const size_t bytes_before = sim.BytesSeen();
    TFPthread thread(area, AMPOLUX_LINK);
    if (row.polling) {
      area.RaisePoll();
      ASSERT_TRUE(sim.WaitFrames(1, WAIT_LIMIT_MS));  // the pass waits for the answer
    }
    // The answer under way when the stop comes.
    if (row.paced) {
      ASSERT_TRUE(WaitUntil([&] { return sim.RepliesStarted() > 0; }));
    }
    const uint32_t t = Millis();
    thread.Stop();
    EXPECT_LT(Millis() - t, 1000u);
    EXPECT_EQ(sim.FrameCount(), row.polling ? 1u : 0u);
    EXPECT_EQ(sim.BytesSeen() - bytes_before, row.polling ? 7u : 0u);
  }
  sim.ClearFaults();
}
