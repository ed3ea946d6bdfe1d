// Every caption the window takes from its interface texts, as the user reads it after a
// start in English and in Spanish.
#include <gtest/gtest.h>

#include "CaptionChecks.h"
#include "meter/FormFixture.h"

namespace {

// The texts are spelled out here rather than read from the program's own table, so a
// caption given the wrong entry fails. Where a Spanish text changes on purpose, change it
// here too.
const std::vector<CaptionRow> METER_CAPTIONS = {
    // Tabs.
    {"PAG_status", "Status", "Situación"},
    {"PAG_parameters", "Parameters", "Parámetros"},
    {"PAG_alarms", "Alarms", "Alarmas"},
    {"PAG_testman", "Test", "Ensayos"},
    {"PAG_scope", "Graph", "Gráfico"},
    {"PAG_record", "Record", "Registro"},
    {"PAG_files", "File", "Archivo"},
    // Above the pages.
    {"BOT_scan", "Scan", "Escanear"},
    // Status.
    {"LAB_desctemp", "Temperature °C", "Temperatura °C"},
    // Parameters.
    {"LAB_p01", "Primary current transformer [P01]:", "Primario del transformador de corriente [P01]:"},
    {"LAB_p02", "Tension transformer ratio [P02]:", "Relación del transformador de tensión [P02]:"},
    {"LAB_p03", "Power integration time [P03]:", "Power integration time [P03]:"},
    {"LAB_p04", "Average filter [P04]:", "Average filter [P04]:"},
    {"LAB_a01", "Connection type [A01]:", "Tipo de conexión [A01]:"},
    {"LAB_a02", "General voltage [A02]:", "Tensión general [A02]:"},
    {"LAB_a03A", "TA configuration L1 [A03]:", "Configuración TA L1 [A03]:"},
    {"LAB_a03B", "TA configuration L2 [A03]:", "Configuración TA L2 [A03]:"},
    {"LAB_a03C", "TA configuration L3 [A03]:", "Configuración TA L3 [A03]:"},
    {"LAB_a04", "Frequency [A04]:", "Frecuencia [A04]:"},
    {"LAB_a05", "RS485 address [A05]:", "Dirección RS485 [A05]:"},
    {"LAB_a06", "Temperature units [A06]:", "Unidad de temperatura [A06]:"},
    {"LAB_firm", "Device firmware", "Firmware del dispositivo"},
    {"LAB_vers", "Version:", "Versión:"},
    {"BOT_readpar", "Read", "Lectura"},
    {"BOT_defaultpar", "Set to default", "Fijado por defec."},
    {"BOT_senddevice", "Send to device", "Enviar a dispos."},
    // Alarms.
    {"STX_enabled", "Enabled/Threshold", "Habilitado/Umbral"},
    {"STX_delay", "Delay", "Retardo"},
    {"STX_relay", "Relay", "Relé"},
    {"LAB_tooHv", "Too high voltage", "Tensión demasiado alta"},
    {"LAB_tooLv", "Too low voltage", "Tensión demasiado baja"},
    {"LAB_tooHc", "Too high current", "Corriente demasiado alta"},
    {"LAB_overt", "Overtemperature", "Sobretemperatura"},
    {"LAB_overTHD", "THD % Overload", "Sobrecarga THD %"},
    {"LAB_allcosfimin", "Too low cosfy", "Cos fi demasiado bajo"},
    {"LAB_wrongfreq", "Wrong frequency", "Frecuencia errónea"},
    {"BOT_readalarm", "Read", "Lectura"},
    {"BOT_defaultall", "Set to default", "Fijado por defec."},
    {"BOT_senddeviceall", "Send to device", "Enviar a dispos."},
    // Test.
    {"LAB_manstep", "MANUAL RELAYS INSERTION", "INSERCIÓN MANUAL DE RELÉS"},
    {"BOT_senddeviceman", "Send to device", "Enviar a dispos."},
    {"BOT_startseq", "Start test sequence", "Iniciar secuencia de prueba"},
    {"BOT_stopseq", "Stop test sequence", "Detener secuencia de prueba"},
    // Graph.
    {"STX_istgraph", "Instantaneous voltage/current graph", "Gráfico instantáneo de tensión/corriente"},
    // Record.
    {"LAB_valmax", "Maximum values", "Valores máximos"},
    {"BOT_resetKWH", "Reset active energy counter (kW/h)", "Poner a cero el contador de energía activa (kW/h)"},
    {"BOT_resetKVARH", "Reset reactive energy counter (kVAR/h)",
     "Poner a cero el contador de energía reactiva (kVAR/h)"},
    {"BOT_resetAllcounters", "Reset all energy counters (kW/h kVAR/h)",
     "Poner a cero todos los contadores de energía (kW/h kVAR/h)"},
    {"LAB_titolorec", "Record to file", "Registrar en archivo"},
    {"LAB_alarmrec", "Alarms", "Alarmas"},
    {"CHK_onlytotals", "Only totals", "Solo totales"},
    {"CHK_arm_V", "Voltage", "Tensión"},
    {"CHK_arm_I", "Current", "Corriente"},
    {"LAB_separator", "Separator", "Separador"},
    {"LAB_destrecord", "Destination folder:", "Carpeta de destino:"},
    {"LAB_timerecord", "Record interval (seconds):", "Intervalo de registro (segundos):"},
    {"BOT_okrec", "START", "START"},
    {"BOT_cancelrec", "STOP", "STOP"},
    // File.
    {"BOT_save", "Save all parameters to file", "Guardar todos los parámetros en archivo"},
    {"BOT_load", "Load all parameters from file", "Cargar todos los parámetros desde archivo"},
    {"BOT_loadsend", "Load all parameters from file and send to device",
     "Cargar todos los parámetros desde archivo y enviar al dispositivo"},
    {"BOT_print", "Print all parameters", "Imprimir todos los parámetros"},
    {"LAB_com", "PC serial port to use:", "Puerto serie del PC a utilizar:"},
};

// The fixture runs the window against the simulated meter and supplies a language index through
// GetParam. Each instance is started in one language before the captions are read. The widget
// names in METER_CAPTIONS are object names in the window; for example, PAG_ rows are tabs and BOT_
// rows are buttons. A renamed widget therefore needs its row renamed here as well.
class MeterCaptions : public StartedInLanguage<SimFormFixture> {};

// The form, its tab widget and the language index are passed along with the whole table, so one
// test covers every page. Some rows have the same English and Spanish text, such as the P03 and
// P04 labels and START and STOP. Those rows cannot show which language was applied; they only
// check that the caption comes from the right entry. Captions such as "Read" and "Send to device"
// appear on several pages under different widget names, so each widget is checked on its own.
TEST_P(MeterCaptions, EveryCaptionFromTheTextsAfterStart) {
  ExpectCaptions(*form, *form->PGT_tab, GetParam(), METER_CAPTIONS);
}

// The values 0 and 1 run the whole suite once for each language. LanguageName turns each index
// into the name shown for that instance in the test output.
INSTANTIATE_TEST_SUITE_P(Languages, MeterCaptions, testing::Values(0, 1), LanguageName);

}  // namespace
