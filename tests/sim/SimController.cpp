#include "SimController.h"

std::optional<std::vector<uint8_t>> SimControllerModel::Answer(uint8_t address, const std::vector<uint8_t>& request) {
  std::lock_guard<std::mutex> lock(mutex);
  if (auto reply = live.Answer(address, request)) return reply;
  // Identify and write echo.
  return SimModel::Answer(address, request);
}

bool SimControllerModel::SetOption(const std::string& key, const std::string& value) {
  std::lock_guard<std::mutex> lock(mutex);
  return live.SetOption(key, value);
}
