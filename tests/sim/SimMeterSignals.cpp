#include "SimMeterSignals.h"

std::optional<std::vector<uint8_t>> SimMeterSignals::Answer(uint8_t, const std::vector<uint8_t>&) { return std::nullopt; }

bool SimMeterSignals::SetOption(const std::string&, const std::string&) { return false; }
