#pragma once
// The simulated power-factor controller (marker 1): it identifies itself and echoes
// writes; each group of requests it answers beyond that is a part of its own.
#include <mutex>
#include <string>

#include "SimControllerParams.h"
#include "SimControllerLive.h"
#include "SimControllerSignals.h"
#include "SimInstrument.h"

class SimControllerModel : public SimModel {
 public:
  std::optional<std::vector<uint8_t>> Answer(uint8_t address, const std::vector<uint8_t>& request) override;
  // "key=value" settings from the simulator's command line (--set) or from tests;
  // false when no part of the model knows the key.
  bool SetOption(const std::string& key, const std::string& value);

  // Each part is used under the model's lock.
  std::mutex mutex;
  SimControllerLive live;
  SimControllerParams params;
  SimControllerSignals waveforms;
};
