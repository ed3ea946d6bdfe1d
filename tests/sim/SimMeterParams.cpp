#include "SimMeterParams.h"

std::optional<std::vector<uint8_t>> SimMeterParams::Answer(uint8_t, const std::vector<uint8_t>&) { return std::nullopt; }

bool SimMeterParams::SetOption(const std::string&, const std::string&) { return false; }
