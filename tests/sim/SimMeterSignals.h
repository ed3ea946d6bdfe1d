#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

class SimMeterSignals {
 public:
  std::optional<std::vector<uint8_t>> Answer(uint8_t address, const std::vector<uint8_t>& request);
  bool SetOption(const std::string& key, const std::string& value);
};
