// The controller's interface texts, the captions taken from them at start, and the
// language buttons.
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <iterator>

#include "UiTextTable.h"
#include "pfc/Main.h"

using namespace shared;
using namespace capriven;

namespace {

// Where the controller's texts differ from the shared table.
const TextOverride CONTROLLER_TEXTS[] = {
    {30, "Rated Power of the smallest capacitor bank [P02]:", "Pot.nom.de la batería de condens. más pequeña [P02]:"},
    {31, "Rated capacitor voltage [P03]:", "Tension de alimentacion de la bateria [P03]:"},
    {32, "Reconnection time of the same step [P04]:", "Tiempo de reconexión del mismo escalón [P04]:"},
    {33, "Steps coefficients [P05]:", "Coeficientes de los escalones [P05]"},
    {36, "TA configuration [A02]:", "Configuración de TA [A02]:"},
    {37, "Frequency [A03]:", "Frecuencia [A03]:"},
    {38, "RS485 address [A04]:", "Dirección RS485 [A04]:"},
    {39, "Relay with temper. alarm [A05]:", "Relé alarma temperatura [A05]:"},
    {41, "THD % threshold [A07]:", "% de tolerancia THD [A07]:"},
    {42, "THD alarm delay [A08]:", "Alarma de retraso de THD[A08]:"},
    {46, "General voltage [A13]:", "Tensión general [A13]: "},
    {52, "Enabled", "Activado"},
    {56, "MANUAL STEPS INSERTION", "INSERCIÓN MANUAL DE LOS ESCALONES"},
    {58, "Instantaneous voltage/current graph:", "Gráfico instantáneo de tensión/corriente:"},
    {80, "Do you want change the time counter of step", "¿Desea modificar el contador de tiempo del paso"},
    {135, "Steps Kvar [P05]:", "Kvar de los escalones [P05]"},
    {139, "Tension transformer ratio [P06]:", "Relación de transformación de tensión [P06]:"},
};

}  // namespace

// Builds the full text list for the language from the shared table with the 17 controller entries
// applied; std::size counts them, so a row added to CONTROLLER_TEXTS needs no other change.
std::vector<QString> capriven::InterfaceTexts(uint8_t language) {
  return InterfaceTextTable(language, UI_TEXT_COUNT, CONTROLLER_TEXTS, std::size(CONTROLLER_TEXTS));
}

// Must run before SetCaptions, which indexes ui_texts directly, up to entry 138, with no bounds
// check.
void TFRM_powfactcont::FillTexts() { ui_texts = InterfaceTexts(language); }

void TFRM_powfactcont::SetCaptions() {
  const auto& t = ui_texts;
  // The tab captions take entries 0 to 5, one for each page.
  PGT_tab->setTabText(PAGE_STATUS, t[0]);
  PGT_tab->setTabText(PAGE_PARAMETERS, t[1]);
  PGT_tab->setTabText(PAGE_ALARMS, t[2]);
  PGT_tab->setTabText(PAGE_TEST, t[3]);
  PGT_tab->setTabText(PAGE_GRAPH, t[4]);
  PGT_tab->setTabText(PAGE_FILES, t[5]);

  // Step titles are offset by 6: step 1 takes entry 7 and step 3 entry 9.
  for (int k = 1; k <= STEP_COUNT; ++k) LAB_titstep[k]->setText(t[6 + k]);
  // All three column headers share entries 23 and 24.
  for (int c = 1; c <= 3; ++c) {
    LAB_st_ins[c]->setText(t[23]);
    LAB_st_on[c]->setText(t[24]);
  }
  // Entry numbers follow no page order: A13 takes 46 while A14 takes 136, and LAB_a[12] and
  // LAB_a[17] get no text here. LAB_p05 gets the coefficients text, and ShowParameterPages swaps
  // in the kvar text when a reply is in kvar mode.
  const std::pair<QLabel*, int> labels[] = {
      {STX_despf, 20},      {LAB_desctemp, 27},  {LAB_p01, 29},        {LAB_p02, 30},        {LAB_p03, 31},
      {LAB_p04, 32},        {LAB_p05, 33},       {LAB_sens, 34},       {LAB_a[1], 35},       {LAB_a[2], 36},
      {LAB_a[3], 37},       {LAB_a[4], 38},      {LAB_a[5], 39},       {LAB_a[6], 40},       {LAB_a[7], 41},
      {LAB_a[8], 42},       {LAB_a[9], 43},      {LAB_a[10], 44},      {LAB_a[11], 45},      {LAB_a[13], 46},
      {LAB_a[14], 136},     {LAB_a[15], 117},    {LAB_a[16], 125},     {LAB_a[18], 126},     {LAB_a[19], 138},
      {LAB_firm, 47},       {LAB_vers, 48},      {STX_enabled, 52},    {STX_delay, 53},      {STX_relay, 54},
      {STX_stdisc, 55},     {LAB_manstep, 56},   {LAB_reconnection, 57}, {STX_istgraph, 58}, {LAB_com, 62},
      {LAB_tooHv, 102},     {LAB_tooLv, 103},    {LAB_tooHc, 104},     {LAB_tooLc, 105},     {LAB_overc, 106},
      {LAB_underc, 107},    {LAB_overt, 108},    {LAB_overTHD, 109},   {LAB_allcosfimin, 137},
  };
  for (const auto& [label, entry] : labels) label->setText(t[entry]);

  // Several buttons share an entry: both read buttons take 49, both default buttons 50, and the
  // three send buttons 51.
  const std::pair<QPushButton*, int> buttons[] = {
      {BOT_readpar, 49},       {BOT_readalarm, 49},     {BOT_defaultpar, 50}, {BOT_defaultall, 50},
      {BOT_senddevice, 51},    {BOT_senddeviceall, 51}, {BOT_senddeviceman, 51}, {BOT_load, 59},
      {BOT_loadsend, 60},      {BOT_save, 61},          {BOT_scan, 63},       {BOT_startseq, 119},
      {BOT_stopseq, 120},      {BOT_autostep, 121},     {BOT_print, 127},
  };
  for (const auto& [button, entry] : buttons) button->setText(t[entry]);
}

// 0 selects English and 1 Spanish, the two texts each CONTROLLER_TEXTS row carries.
void TFRM_powfactcont::OPT_englishClick() { ChooseLanguage(0); }
void TFRM_powfactcont::OPT_espanolClick() { ChooseLanguage(1); }
