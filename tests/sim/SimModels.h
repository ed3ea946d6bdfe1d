#pragma once
#include <memory>
#include <string>

#include "SimInstrument.h"

// The instrument models the simulator offers: a meter (marker 2) or a controller (marker 1).
std::shared_ptr<SimModel> MakeSimModel(bool meter);
// A "key=value" setting of the model (single-phase mode, an alarm, ...); false when unknown.
bool SetSimOption(SimModel& model, const std::string& key, const std::string& value);
