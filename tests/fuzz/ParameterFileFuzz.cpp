// A parameter file chosen by the user, read against both programs' tables of lines: the
// plan never points outside the lines.
#include <QByteArray>
#include <vector>

#include "FuzzInput.h"
#include "ParameterFile.h"
#include "meter/ParameterTable.h"
#include "pfc/ControllerFile.h"
#include "pfc/DesiredPowerFactor.h"

using namespace shared;

namespace {

void Check(const std::vector<FileLine>& lines, const QByteArray& content) {
  const LoadPlan plan = PlanParameterLoad(lines, content);
  FUZZ_CHECK(plan.keys_found <= lines.size());
  FUZZ_CHECK(plan.steps.size() <= lines.size());
  for (const LoadStep& step : plan.steps) FUZZ_CHECK(step.line < lines.size());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 2 * static_cast<size_t>(PARAMETER_FILE_READ_LIMIT)) return 0;
  const ExactBuffer bytes(data, size);
  const QByteArray content = QByteArray::fromRawData(reinterpret_cast<const char*>(bytes.data()), static_cast<qsizetype>(size));
  static const std::vector<FileLine> meter = MeterFileLines();
  static const std::vector<FileLine> controller = [] {
    std::vector<FileLine> lines;
    for (const capriven::ControllerFileLine& l : capriven::LoadedFileLines(true, true)) lines.push_back(l.line);
    return lines;
  }();
  Check(meter, content);
  Check(controller, content);
  // A desired power factor taken from a file is a position the bar has.
  if (const std::optional<QByteArray> value = FindKeyValue(content, capriven::DESIRED_COS_PHI_KEY)) {
    if (const std::optional<int> position = capriven::DesiredCosPhiFromFile(*value)) {
      FUZZ_CHECK(*position >= capriven::DESIRED_BAR_MIN && *position <= capriven::DESIRED_BAR_MAX);
    }
  }
  return 0;
}
