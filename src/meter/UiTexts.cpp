// The interface texts in English and Spanish, the captions taken from them at start,
// and the language buttons.
#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>

#include "UiTextTable.h"
#include "meter/Main.h"

using namespace shared;
using namespace ampolux;

// Takes UI_TEXT_COUNT entries from the shared text table for the given language. SetCaptions reads
// them by fixed position, so every index it uses must stay below that count.
std::vector<QString> ampolux::InterfaceTexts(uint8_t language) { return InterfaceTextTable(language, UI_TEXT_COUNT); }

// SetCaptions indexes ui_texts with operator[], which does no size check, so this must have filled
// it first.
void TFRM_multimeter::FillTexts() { ui_texts = InterfaceTexts(language); }

// Tabs are addressed by page constant, so their order on the tab widget does not matter. Captions
// change only when this runs again.
void TFRM_multimeter::SetCaptions() {
  const auto& t = ui_texts;
  PGT_tab->setTabText(PAGE_STATUS, t[0]);
  PGT_tab->setTabText(PAGE_PARAMETERS, t[1]);
  PGT_tab->setTabText(PAGE_ALARMS, t[2]);
  PGT_tab->setTabText(PAGE_TEST, t[3]);
  PGT_tab->setTabText(PAGE_GRAPH, t[4]);
  PGT_tab->setTabText(PAGE_RECORD, t[152]);
  PGT_tab->setTabText(PAGE_FILES, t[5]);

  // Each label is paired with its table entry. One text can serve several controls: entry 2 names
  // both the Alarms tab and the alarm-record label.
  const std::pair<QLabel*, int> labels[] = {
      {LAB_desctemp, 27},   {LAB_p01, 29},         {LAB_p02, 30},       {LAB_p03, 31},       {LAB_p04, 32},
      {LAB_a01, 35},        {LAB_a02, 46},         {LAB_a03A, 36},      {LAB_a03B, 41},      {LAB_a03C, 42},
      {LAB_a04, 37},        {LAB_a05, 38},         {LAB_a06, 40},       {LAB_firm, 47},      {LAB_vers, 48},
      {STX_enabled, 52},    {STX_delay, 53},       {STX_relay, 54},     {LAB_manstep, 56},   {STX_istgraph, 58},
      {LAB_com, 62},        {LAB_tooHv, 102},      {LAB_tooLv, 103},    {LAB_tooHc, 96},     {LAB_overt, 108},
      {LAB_overTHD, 109},   {LAB_allcosfimin, 137}, {LAB_wrongfreq, 140}, {LAB_valmax, 151},  {LAB_titolorec, 154},
      {LAB_destrecord, 155}, {LAB_timerecord, 156}, {LAB_alarmrec, 2},   {LAB_separator, 169},
  };
  for (const auto& [label, entry] : labels) label->setText(t[entry]);

  // Buttons that share an entry show the same caption. Both read buttons use 49, both default
  // buttons use 50, and the three send buttons use 51.
  const std::pair<QPushButton*, int> buttons[] = {
      {BOT_readpar, 49},      {BOT_readalarm, 49},  {BOT_defaultpar, 50},  {BOT_defaultall, 50},
      {BOT_senddevice, 51},   {BOT_senddeviceall, 51}, {BOT_senddeviceman, 51}, {BOT_load, 59},
      {BOT_loadsend, 60},     {BOT_save, 61},       {BOT_scan, 63},        {BOT_startseq, 119},
      {BOT_stopseq, 120},     {BOT_print, 127},     {BOT_okrec, 157},      {BOT_cancelrec, 158},
      {BOT_resetKWH, 162},    {BOT_resetKVARH, 163}, {BOT_resetAllcounters, 164},
  };
  for (const auto& [button, entry] : buttons) button->setText(t[entry]);

  CHK_onlytotals->setText(t[159]);
  CHK_arm_V->setText(t[170]);
  CHK_arm_I->setText(t[171]);
}

// Each language button only hands its number to ChooseLanguage: 0 here, and 1 for the Spanish
// button.
void TFRM_multimeter::OPT_engishClick() { ChooseLanguage(0); }
void TFRM_multimeter::OPT_espanolClick() { ChooseLanguage(1); }
