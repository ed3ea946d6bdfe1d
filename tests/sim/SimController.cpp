#include "SimController.h"

std::optional<std::vector<uint8_t>> SimControllerModel::Answer(uint8_t address, const std::vector<uint8_t>& request) {
  std::lock_guard<std::mutex> lock(mutex);
  // Identify and write echo.
  return SimModel::Answer(address, request);
}

bool SimControllerModel::SetOption(const std::string&, const std::string&) { return false; }
