#pragma once
// The simulated energy meter: one model per group of requests, each in its own file.
#include <mutex>
#include <string>

#include "SimInstrument.h"
#include "SimMeterLive.h"
#include "SimMeterParams.h"
#include "SimMeterSignals.h"

class SimMeterModel : public SimModel {
 public:
  std::optional<std::vector<uint8_t>> Answer(uint8_t address, const std::vector<uint8_t>& request) override;
  // "key=value" settings from the simulator's command line (--set) or from tests;
  // false when no part of the model knows the key.
  bool SetOption(const std::string& key, const std::string& value);

  // Each part is used under the model's lock.
  std::mutex mutex;
  SimMeterLive live;
  SimMeterParams params;
  SimMeterSignals waveforms;
};
