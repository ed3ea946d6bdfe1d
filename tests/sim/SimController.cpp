#include "SimController.h"

std::optional<std::vector<uint8_t>> SimControllerModel::Answer(uint8_t address, const std::vector<uint8_t>& request) {
  std::lock_guard<std::mutex> lock(mutex);
  // The settings answer their reads and writes themselves, or keep silent when told to.
  if (SimControllerParams::Handles(request)) return params.Answer(address, request);
  if (auto reply = live.Answer(address, request)) return reply;
  if (auto reply = waveforms.Answer(address, request)) return reply;
  // Identify and write echo.
  return SimModel::Answer(address, request);
}

bool SimControllerModel::SetOption(const std::string& key, const std::string& value) {
  std::lock_guard<std::mutex> lock(mutex);
  // Both parts know some keys ("steps"): each takes what it knows.
  const bool params_known = params.SetOption(key, value);
  const bool live_known = live.SetOption(key, value);
  const bool signals_known = waveforms.SetOption(key, value);
  return params_known || live_known || signals_known;
}
