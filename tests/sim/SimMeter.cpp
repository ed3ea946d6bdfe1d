/*
 * Routes each meter request by its command byte to one of three sub-models, all under one lock.
 * Commands 20, 30 and 40 return the settings model's answer unchanged, silence included. Other
 * commands, and commands 10, 200, 230 and 235 when their sub-model does not answer, fall back to
 * SimModel's identify/write default.
 */
#include "SimMeter.h"

std::optional<std::vector<uint8_t>> SimMeterModel::Answer(uint8_t address, const std::vector<uint8_t>& request) {
  if (request.empty()) return std::nullopt;
  std::lock_guard<std::mutex> lock(mutex);
  std::optional<std::vector<uint8_t>> reply;
  switch (request[0]) {
    case 10:
      // The live reading's sequence flag takes in the settings model's test walk as it stands at
      // this poll.
      live.walk_running = params.WalkRunning();
      reply = live.Answer(address, request);
      break;
    // The settings model answers its writes itself, or keeps silent when told to.
    case 20:
    case 30:
    case 40: return params.Answer(address, request);
    case 200:
    case 230:
    case 235: reply = waveforms.Answer(address, request); break;
    default: break;
  }
  if (reply) return reply;
  return SimModel::Answer(address, request);
}

bool SimMeterModel::SetOption(const std::string& key, const std::string& value) {
  std::lock_guard<std::mutex> lock(mutex);
  return live.SetOption(key, value) || params.SetOption(key, value) || waveforms.SetOption(key, value);
}
