/*
 * Builds the payloads for the step commands and turns the controller's status bytes into texts;
 * the counter helpers check and scale the typed value before anything is sent.
 */
#include "pfc/StepCommands.h"

#include <limits>

using namespace shared;

namespace capriven {

namespace {
constexpr uint8_t TEST_COMMAND = 40;
constexpr uint8_t ACQUISITION_INDEX = 0;
constexpr uint8_t KVAR_READING_COMMAND = 201;
}  // namespace

std::optional<uint32_t> CounterValue(const QString& typed, uint32_t factor) {
  bool ok = false;
  const qlonglong n = typed.trimmed().toLongLong(&ok, 10);
  if (!ok || n < 0 || factor == 0) return std::nullopt;
  constexpr qlonglong LIMIT = std::numeric_limits<uint32_t>::max();
  // Dividing first avoids overflow: with factor 60 the largest accepted input is 71582788, which
  // gives 4294967280.
  if (n > LIMIT / static_cast<qlonglong>(factor)) return std::nullopt;
  return static_cast<uint32_t>(n * static_cast<qlonglong>(factor));
}

QString CounterQuestion(const QString& entry_text, int step) {
  // Both values go into one arg call, so a % sequence inside the entry text is not substituted
  // again.
  return QStringLiteral("%1 %2?").arg(entry_text, QString::number(step));
}

std::optional<int> CounterMessage(uint8_t status) {
  if (status == 0) return std::nullopt;
  // A status of 3 is a refusal here too.
  return status == WRITE_NO_ANSWER ? TEXT_COUNTER_NO_ANSWER : TEXT_COUNTER_REFUSED;
}

Payload AcquisitionRequest() { return {TEST_COMMAND, WRITE_OPERATION, ACQUISITION_INDEX, 1}; }

Payload KvarReadingRequest() { return {KVAR_READING_COMMAND, WRITE_OPERATION, 0}; }

std::optional<QString> KvarReadingMessage(uint8_t status) {
  if (status == 0) return std::nullopt;
  if (status == WRITE_NO_ANSWER) return QStringLiteral("Errore di comunicazione");
  return QStringLiteral(
      "Non è possibile effettuare la lettura automatica nello stato attuale. Oppure lettura già in corso.");
}

}  // namespace capriven
