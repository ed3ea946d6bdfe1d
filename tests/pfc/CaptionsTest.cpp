// Every caption the controller's window takes from its interface texts, as the user reads
// it after a start in English and in Spanish.
#include <gtest/gtest.h>

#include "CaptionChecks.h"
#include "pfc/FormFixture.h"

namespace {

// The texts are spelled out here rather than read from the program's own table, so a
// caption given the wrong entry fails. Where a Spanish text changes on purpose, change it
// here too.
const std::vector<CaptionRow> CONTROLLER_CAPTIONS = {
    // Tabs.
    {"PAG_status", "Status", "Situación"},
    {"PAG_parameters", "Parameters", "Parámetros"},
    {"PAG_alarms", "Alarms", "Alarmas"},
    {"PAG_testman", "Test", "Ensayos"},
    {"PAG_scope", "Graph", "Gráfico"},
    {"PAG_files", "File", "Archivo"},
    // Above the pages.
    {"BOT_scan", "Scan", "Escanear"},
    // Status: step titles as start-up sets them, before a status reply renames them.
    {"LAB_titstep1", "Step 1", "Paso 1"},
    {"LAB_titstep2", "Step 2", "Paso 2"},
    {"LAB_titstep3", "Step 3", "Paso 3"},
    {"LAB_titstep4", "Step 4", "Paso 4"},
    {"LAB_titstep5", "Step 5", "Paso 5"},
    {"LAB_titstep6", "Step 6", "Paso 6"},
    {"LAB_titstep7", "Step 7", "Paso 7"},
    {"LAB_titstep8", "Step 8", "Paso 8"},
    {"LAB_titstep9", "Step 9", "Paso 9"},
    {"LAB_titstep10", "Step 10", "Paso 10"},
    {"LAB_titstep11", "Step 11", "Paso 11"},
    {"LAB_titstep12", "Step 12", "Paso 12"},
    {"LAB_st_ins1", "Insertions", "Inserciones"},
    {"LAB_st_ins2", "Insertions", "Inserciones"},
    {"LAB_st_ins3", "Insertions", "Inserciones"},
    {"LAB_st_on1", "ON time", "Tiempo ON"},
    {"LAB_st_on2", "ON time", "Tiempo ON"},
    {"LAB_st_on3", "ON time", "Tiempo ON"},
    {"STX_despf", "Desired power factor:", "Factor de potencia deseado:"},
    {"LAB_desctemp", "Temperature °C", "Temperatura °C"},
    // Parameters.
    {"LAB_p01", "Primary current transformer [P01]:", "Primario del transformador de corriente [P01]:"},
    {"LAB_p02",
     "Rated Power of the smallest capacitor bank [P02]:", "Pot.nom.de la batería de condens. más pequeña [P02]:"},
    {"LAB_p03", "Rated capacitor voltage [P03]:", "Tension de alimentacion de la bateria [P03]:"},
    {"LAB_p04", "Reconnection time of the same step [P04]:", "Tiempo de reconexión del mismo escalón [P04]:"},
    {"LAB_p05", "Steps coefficients [P05]:", "Coeficientes de los escalones [P05]"},  // no colon in Spanish
    {"LAB_sens", "Sensitivity:", "Sensibilidad:"},
    {"LAB_a01", "Connection type [A01]:", "Tipo de conexión [A01]:"},
    {"LAB_a02", "TA configuration [A02]:", "Configuración de TA [A02]:"},
    {"LAB_a03", "Frequency [A03]:", "Frecuencia [A03]:"},
    {"LAB_a04", "RS485 address [A04]:", "Dirección RS485 [A04]:"},
    {"LAB_a05", "Relay with temper. alarm [A05]:", "Relé alarma temperatura [A05]:"},
    {"LAB_a06", "Temperature units [A06]:", "Unidad de temperatura [A06]:"},
    {"LAB_a07", "THD % threshold [A07]:", "% de tolerancia THD [A07]:"},
    {"LAB_a08", "THD alarm delay [A08]:", "Alarma de retraso de THD[A08]:"},
    {"LAB_a09", "Relay with alarm [A09]:", "Relé con alarma [A09]:"},
    {"LAB_a10", "Disconn. time alarm  A.LI [A10]:", "Tiempo desconex. alarma  A.LI [A10]:"},
    {"LAB_a11", "Fan temperature [A11][A12]:", "Temperatura del ventilador [A11][A12]:"},
    {"LAB_a13", "General voltage [A13]:", "Tensión general [A13]: "},  // a final space in Spanish
    {"LAB_a14", "Contact type of alarm relay [A14]:", "Contact type of alarm relay [A14]:"},
    {"LAB_a15", "Fixed step number [A15]:", "Número de paso fijo [A15]:"},
    {"LAB_a16", "Fixed step type [A16]:", "Tipo de paso fijo [A16]:"},
    {"LAB_a18", "Anti-hunting threshold [A18]:", "Umbral anti-oscilación [A18]:"},
    {"LAB_a19", "Threshold for Cosfi alarm [A19]:", "Umbral de alarma de cos fi [A19]:"},
    {"LAB_firm", "Device firmware", "Firmware del dispositivo"},
    {"LAB_vers", "Version:", "Versión:"},
    {"BOT_readpar", "Read", "Lectura"},
    {"BOT_defaultpar", "Set to default", "Fijado por defec."},
    {"BOT_senddevice", "Send to device", "Enviar a dispos."},
    // Alarms.
    {"STX_enabled", "Enabled", "Activado"},
    {"STX_delay", "Delay", "Retardo"},
    {"STX_relay", "Relay", "Relé"},
    {"STX_stdisc", "Steps Disconnection", "Desconexión de pasos"},
    {"LAB_tooHv", "Too high voltage", "Tensión demasiado alta"},
    {"LAB_tooLv", "Too low voltage", "Tensión demasiado baja"},
    {"LAB_tooHc", "Too high current", "Corriente demasiado alta"},
    {"LAB_tooLc", "Too low current", "Corriente demasiado baja"},
    {"LAB_overc", "Overcompensation", "Sobrecompensación"},
    {"LAB_underc", "Undercompensation", "Subcompensación"},
    {"LAB_overt", "Overtemperature", "Sobretemperatura"},
    {"LAB_overTHD", "THD % Overload", "Sobrecarga THD %"},
    {"LAB_allcosfimin", "Too low cosfy", "Cos fi demasiado bajo"},
    {"BOT_readalarm", "Read", "Lectura"},
    {"BOT_defaultall", "Set to default", "Fijado por defec."},
    {"BOT_senddeviceall", "Send to device", "Enviar a dispos."},
    // Test.
    {"LAB_manstep", "MANUAL STEPS INSERTION", "INSERCIÓN MANUAL DE LOS ESCALONES"},
    {"LAB_reconnection", "Waiting for capacitors reconnection time...",
     "Esperando el tiempo de reconexión de los condensadores..."},
    {"BOT_senddeviceman", "Send to device", "Enviar a dispos."},
    {"BOT_autostep", "Automatic steps acquisition", "Adquisición automática de pasos"},
    {"BOT_startseq", "Start test sequence", "Iniciar secuencia de prueba"},
    {"BOT_stopseq", "Stop test sequence", "Detener secuencia de prueba"},
    // Graph.
    {"STX_istgraph", "Instantaneous voltage/current graph:", "Gráfico instantáneo de tensión/corriente:"},
    // File.
    {"BOT_save", "Save all parameters to file", "Guardar todos los parámetros en archivo"},
    {"BOT_load", "Load all parameters from file", "Cargar todos los parámetros desde archivo"},
    {"BOT_loadsend", "Load all parameters from file and send to device",
     "Cargar todos los parámetros desde archivo y enviar al dispositivo"},
    {"BOT_print", "Print all parameters", "Imprimir todos los parámetros"},
    {"LAB_com", "PC serial port to use:", "Puerto serie del PC a utilizar:"},
};

// Runs against a simulated controller through SimFormFixture, wrapped by StartedInLanguage so that
// each parameter value starts the window in one language before the test reads anything.
class ControllerCaptions : public StartedInLanguage<SimFormFixture> {};

// The single test walks the whole table, so one run per language covers every tab, button and
// label listed there; a widget left out of the table is not checked at all.
TEST_P(ControllerCaptions, EveryCaptionFromTheTextsAfterStart) {
  // ExpectCaptions gets the form, its tab widget and the language index, and compares each named
  // widget with that language's text from its row. Rows whose two texts are equal, such as
  // LAB_a14, and texts shared by several widgets, such as Read or Send to device, are still
  // checked widget by widget. An entry given to the wrong widget therefore fails.
  ExpectCaptions(*form, *form->PGT_tab, GetParam(), CONTROLLER_CAPTIONS);
}

// Two instances, parameters 0 and 1, one for each text column the rows carry; LanguageName turns
// each parameter into the instance's name, so a failure shows which language broke.
INSTANTIATE_TEST_SUITE_P(Languages, ControllerCaptions, testing::Values(0, 1), LanguageName);

}  // namespace
