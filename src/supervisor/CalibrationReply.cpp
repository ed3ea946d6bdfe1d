/*
 * Turns a received frame into display texts: calibration fields read big-endian at fixed frame
 * offsets and formatted by type, and a table of per-phase step powers. Both decoders check that
 * every value lies within the payload before formatting any, so a short reply yields nothing
 * rather than part of a page.
 */
#include "CalibrationReply.h"

#include "ByteOrder.h"
#include "SignalReply.h"

namespace shared {

using CT = CalibrationType;

namespace {
// The byte width of each field type, used only for the bounds check; a value outside the enum
// counts as four bytes.
size_t FieldSize(CalibrationType type) {
  switch (type) {
    case CT::U8: return 1;
    case CT::U16:
    case CT::I16: return 2;
    case CT::U32:
    case CT::Milli: return 4;
  }
  return 4;
}
}  // namespace

QString FormatCalibrationField(const uint8_t* p, CalibrationType type) {
  switch (type) {
    case CT::U8: return QString::asprintf("%u", unsigned{p[0]});
    case CT::U16: return QString::asprintf("%u", unsigned{GetU16BE(p)});
    // The 16-bit value is reinterpreted as signed, so the bytes FF FF show -1.
    case CT::I16: return QString::asprintf("%d", int{static_cast<int16_t>(GetU16BE(p))});
    case CT::U32: return QString::asprintf("%u", GetU32BE(p));
    case CT::Milli: {
      // Held in single precision before and after scaling, so the six decimals show
      // that rounding (raw 230456 reads 230.455994, not 230.456000).
      const float raw = static_cast<float>(GetU32BE(p));
      const float value = static_cast<float>(static_cast<double>(raw) * 0.001);
      return QString::asprintf("%f", static_cast<double>(value));
    }
  }
  return {};
}

std::optional<std::vector<CalibrationText>> DecodeCalibration(const uint8_t* rx, size_t rx_count,
                                                              const CalibrationField* fields, size_t count) {
  const size_t end = SignalPayloadEnd(rx_count);
  // With an empty field table the check passes and an empty list comes back, not nothing.
  for (size_t i = 0; i < count; ++i)
    if (fields[i].pos + FieldSize(fields[i].type) > end) return std::nullopt;
  std::vector<CalibrationText> texts;
  texts.reserve(count);
  for (size_t i = 0; i < count; ++i) texts.push_back({fields[i].label, FormatCalibrationField(rx + fields[i].pos, fields[i].type)});
  return texts;
}

std::optional<std::vector<StepPowerRow>> DecodeStepPowers(const uint8_t* rx, size_t rx_count,
                                                          const StepPowerTable& table) {
  const size_t phase_stride = 4 * size_t{table.rows};
  if (rx == nullptr || SignalPayloadEnd(rx_count) < table.pos + 3 * phase_stride) return std::nullopt;
  std::vector<StepPowerRow> rows(table.rows);
  for (size_t k = 0; k < table.rows; ++k) {
    rows[k].step = QString::asprintf("%u", static_cast<unsigned>(k + 1));
    for (size_t phase = 0; phase < 3; ++phase) {
      // Each phase is a column of rows values four bytes apart: with 12 rows the stride is 48, and
      // step 3 on L2 starts at pos + 48 + 8.
      const uint8_t* p = rx + table.pos + phase * phase_stride + 4 * k;
      // The value is read as signed, so the bytes FF FF FC 18 (-1000) show -1.00.
      const float kvar = static_cast<float>(static_cast<int32_t>(GetU32BE(p)) * 0.001);
      rows[k].kvar[phase] = QString::asprintf("%.2f", static_cast<double>(kvar));
    }
  }
  return rows;
}

}  // namespace shared
