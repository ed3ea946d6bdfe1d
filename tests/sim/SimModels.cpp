#include "SimModels.h"

#include "SimMeter.h"

std::shared_ptr<SimModel> MakeSimModel(bool meter) {
  if (meter) return std::make_shared<SimMeterModel>();
  return std::make_shared<SimModel>();
}

bool SetSimOption(SimModel& model, const std::string& key, const std::string& value) {
  if (auto* meter = dynamic_cast<SimMeterModel*>(&model)) return meter->SetOption(key, value);
  return false;
}
