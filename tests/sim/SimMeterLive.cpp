#include "SimMeterLive.h"

std::optional<std::vector<uint8_t>> SimMeterLive::Answer(uint8_t, const std::vector<uint8_t>&) { return std::nullopt; }

bool SimMeterLive::SetOption(const std::string&, const std::string&) { return false; }
