#include "PollCycle.h"

#include "SimBus.h"

using namespace shared;

namespace {

struct DispatchCase {
  const char* name;
  uint8_t reply_ok, device, last;
  bool listing_page;
  uint8_t echo;
  ReplyUse use;
  int decoded;  // echo of the decoder called, -1 none
  bool listed;
  uint8_t reply_ok_after;
};

}  // namespace

TEST(DispatchReply, ByAddressPageAndEcho) {
  const DispatchCase cases[] = {
      {"no reply changes nothing", 0, 1, 1, false, 10, ReplyUse::NoReply, -1, false, 0},
      {"reply_ok other than 1 is no reply", 2, 1, 1, false, 10, ReplyUse::NoReply, -1, false, 2},
      {"live values", 1, 1, 1, false, 10, ReplyUse::Decoded, 10, false, 0},
      {"parameters", 1, 1, 1, false, 20, ReplyUse::Decoded, 20, false, 0},
      {"calibration", 1, 1, 1, false, 200, ReplyUse::Decoded, 200, false, 0},
      {"waveforms", 1, 1, 1, false, 230, ReplyUse::Decoded, 230, false, 0},
      {"harmonics", 1, 1, 1, false, 235, ReplyUse::Decoded, 235, false, 0},
      {"identify has no decoder", 1, 1, 1, false, 5, ReplyUse::Ignored, -1, false, 0},
      {"another address is dropped", 1, 3, 1, false, 10, ReplyUse::Stale, -1, false, 0},
      {"cleared address is dropped", 1, 1, 0, false, 10, ReplyUse::Stale, -1, false, 0},
      {"listing page lists, never decodes", 1, 1, 1, true, 10, ReplyUse::Listing, -1, true, 0},
      {"listing page drops another address", 1, 2, 1, true, 10, ReplyUse::Stale, -1, false, 0},
  };
  for (const DispatchCase& c : cases) {
    SCOPED_TRACE(c.name);
    ExchangeArea area;
    area.reply_ok = c.reply_ok;
    area.device_address = c.device;
    area.last_address = c.last;
    area.rx_buffer[3] = c.echo;
    int decoded = -1;
    bool listed = false;
    std::vector<ReplyDecoder> decoders;
    for (uint8_t echo : {10, 20, 200, 230, 235}) decoders.push_back({echo, [&decoded, echo] { decoded = echo; }});
    EXPECT_EQ(DispatchReply(area, c.listing_page, [&] { listed = true; }, decoders), c.use);
    EXPECT_EQ(decoded, c.decoded);
    EXPECT_EQ(listed, c.listed);
    EXPECT_EQ(area.reply_ok, c.reply_ok_after);
  }
}

namespace {

class PollCycleBus : public SimBus {
 protected:
  // Ticks every few ms (instead of 100) until `done`.
  bool TickUntil(const std::function<bool()>& done, int ms = 3000) {
    return PumpUntil([&] {
      Tick(inputs, actions);
      return done();
    }, ms);
  }
  void SetUp() override {
    SimBus::SetUp();
    actions.port_closed = [this] { ++port_closed; };
    actions.comm_failed = [this] { ++comm_failed; area.last_address = 0; };
    actions.posted = [this](uint8_t a) { posted.push_back(a); };
    actions.answered = [this] {
      ++answered;
      uses.push_back(DispatchReply(area, false, nullptr, {{10, [this] { echoes.push_back(10); }},
                                                          {20, [this] { echoes.push_back(20); }}}));
    };
  }
  void Tick(const PollInputs& in, const PollActions& act) { PollTick(area, poll_state, in, act); }
  uint8_t poll_state = 0;
  PollInputs inputs{true, false, false};
  PollActions actions;
  int port_closed = 0, comm_failed = 0, answered = 0;
  std::vector<uint8_t> posted, echoes;
  std::vector<ReplyUse> uses;
};

}  // namespace

TEST_F(PollCycleBus, PostsThenDecodesThePagesRequest) {
  // First tick posts and names the address; the next ticks wait, then decode.
  Tick(inputs, actions);
  EXPECT_EQ(poll_state, 1);
  EXPECT_EQ(posted, std::vector<uint8_t>{1});
  ASSERT_TRUE(TickUntil([&] { return answered == 1; }));
  EXPECT_EQ(poll_state, 0);
  EXPECT_EQ(echoes, std::vector<uint8_t>{10});
  ASSERT_EQ(sim.Frames().at(0).payload, (std::vector<uint8_t>{10, 2}));

  // Another page, another request, another decoder.
  area.poll_page = 1;
  ASSERT_TRUE(TickUntil([&] { return answered == 2; }));
  EXPECT_EQ(echoes, (std::vector<uint8_t>{10, 20}));
  EXPECT_EQ(comm_failed, 0);

  // The copies of the two check boxes go out with each post.
  inputs.show_filtered = inputs.stop_on_error = true;
  Tick(inputs, actions);
  EXPECT_EQ(area.show_filtered, 1);
  EXPECT_EQ(area.stop_on_error, 1);
}

TEST_F(PollCycleBus, SilenceReportsOnEveryPostingTickUntilAReplyComes) {
  sim.InjectFault(SimFault::Silence, -1);
  area.first_byte_timeout = 30;
  ASSERT_TRUE(TickUntil([&] { return comm_failed >= 2; }, 6000));
  EXPECT_EQ(uses.front(), ReplyUse::NoReply);
  sim.ClearFaults();
  // The instrument answers again. Only the poll already out may still fail: the next ones
  // wait long enough for an answer from an instrument slowed by a loaded machine.
  area.first_byte_timeout = 2000;
  const int failures = comm_failed;
  ASSERT_TRUE(TickUntil([&] { return !echoes.empty(); }, 12000));
  // One more report at most: the tick that posted the first good poll.
  EXPECT_LE(comm_failed, failures + 1);
  Tick(inputs, actions);
  Tick(inputs, actions);
  EXPECT_LE(comm_failed, failures + 1);
}

TEST_F(PollCycleBus, ReplyOfAnAddressLeftMidPollIsDropped) {
  Tick(inputs, actions);
  ASSERT_TRUE(sim.WaitFrames(1, WAIT_LIMIT_MS));
  area.device_address = 3;  // a device button, while the poll of address 1 is out
  area.last_address = 0;
  ASSERT_TRUE(TickUntil([&] { return answered == 1; }));
  EXPECT_EQ(uses, std::vector<ReplyUse>{ReplyUse::Stale});
  EXPECT_TRUE(echoes.empty());
  EXPECT_EQ(area.reply_ok, 0);
}

TEST(PollCycle, ClosedPortOrBusyBusPostsNothing) {
  ExchangeArea area;
  uint8_t poll_state = 0;
  auto Tick = [&](const PollInputs& in, const PollActions& act) { PollTick(area, poll_state, in, act); };
  int closed = 0;
  std::vector<uint8_t> posted;
  PollActions actions;
  actions.port_closed = [&] { ++closed; };
  actions.posted = [&](uint8_t a) { posted.push_back(a); };
  for (int i = 0; i < 3; ++i) Tick({false, false, false}, actions);
  EXPECT_EQ(closed, 3);
  EXPECT_TRUE(posted.empty());
  EXPECT_EQ(area.poll_request_pending, 0);

  // A raw request in flight keeps state 0 until the bus is free.
  area.raw_request_pending = 1;
  Tick({true, false, false}, actions);
  EXPECT_EQ(poll_state, 0);
  EXPECT_EQ(area.poll_request_pending, 0);
  area.raw_request_pending = 0;

  // Any state but 0 and 1 falls back to 0 without posting.
  poll_state = 7;
  Tick({true, false, false}, actions);
  EXPECT_EQ(poll_state, 0);
  EXPECT_TRUE(posted.empty());

  // While the poll is out, state 1 does not decode.
  Tick({true, false, false}, actions);
  EXPECT_EQ(posted, std::vector<uint8_t>{1});
  int answered = 0;
  actions.answered = [&] { ++answered; };
  Tick({true, false, false}, actions);
  EXPECT_EQ(answered, 0);
  EXPECT_EQ(poll_state, 1);
  area.poll_request_pending = 0;
  Tick({true, false, false}, actions);
  EXPECT_EQ(answered, 1);
  EXPECT_EQ(poll_state, 0);
}
