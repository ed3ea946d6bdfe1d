// The interface texts both programs draw from: one table of entries in English and
// Spanish, of which each program shows its first entries with its own replacements.
#include "UiTextTable.h"

#include <iterator>

namespace shared {

namespace {

// One row of the table: the same interface text in both languages, chosen by InterfaceTextTable
// from its language number. Both fields point to string literals with static storage, so the table
// lives for the whole program and can be read at any time.
struct TextPair {
  // Taken when the language number is 0.
  const char* english;
  // Taken for every other language number.
  const char* spanish;
};

// Entry i is text i of the program; both columns are UTF-8.
const TextPair UI_TEXT_TABLE[] = {
    {"Status", "Situación"},  // 0
    {"Parameters", "Parámetros"},  // 1
    {"Alarms", "Alarmas"},  // 2
    {"Test", "Ensayos"},  // 3
    {"Graph", "Gráfico"},  // 4
    {"File", "Archivo"},  // 5
    {"Device", "Dispositivo"},  // 6
    {"Step 1", "Paso 1"},  // 7
    {"Step 2", "Paso 2"},  // 8
    {"Step 3", "Paso 3"},  // 9
    {"Step 4", "Paso 4"},  // 10
    {"Step 5", "Paso 5"},  // 11
    {"Step 6", "Paso 6"},  // 12
    {"Step 7", "Paso 7"},  // 13
    {"Step 8", "Paso 8"},  // 14
    {"Step 9", "Paso 9"},  // 15
    {"Step 10", "Paso 10"},  // 16
    {"Step 11", "Paso 11"},  // 17
    {"Step 12", "Paso 12"},  // 18
    {"Actual power factor:", "Factor de potencia actual:"},  // 19
    {"Desired power factor:", "Factor de potencia deseado:"},  // 20
    {"Voltage (volt):", "Tensión (voltios):"},  // 21
    {"Current (ampere):", "Corriente (amperios):"},  // 22
    {"Insertions", "Inserciones"},  // 23
    {"ON time", "Tiempo ON"},  // 24
    {"Actual reactive power (KVAR):", "Potencia reactiva actual (KVAR):"},  // 25
    {"Delta KVAR:", "Delta KVAR:"},  // 26
    {"Temperature °C", "Temperatura °C"},  // 27
    {"Temperature °F", "Temperatura °F"},  // 28
    {"Primary current transformer [P01]:", "Primario del transformador de corriente [P01]:"},  // 29
    {"Tension transformer ratio [P02]:", "Relación del transformador de tensión [P02]:"},  // 30
    {"Power integration time [P03]:", "Power integration time [P03]:"},  // 31
    {"Average filter [P04]:", "Average filter [P04]:"},  // 32
    {"Steps coefficients [P05]:", "Coeficientes de los pasos [P05]:"},  // 33
    {"Sensitivity:", "Sensibilidad:"},  // 34
    {"Connection type [A01]:", "Tipo de conexión [A01]:"},  // 35
    {"TA configuration L1 [A03]:", "Configuración TA L1 [A03]:"},  // 36
    {"Frequency [A04]:", "Frecuencia [A04]:"},  // 37
    {"RS485 address [A05]:", "Dirección RS485 [A05]:"},  // 38
    {"", ""},  // 39
    {"Temperature units [A06]:", "Unidad de temperatura [A06]:"},  // 40
    {"TA configuration L2 [A03]:", "Configuración TA L2 [A03]:"},  // 41
    {"TA configuration L3 [A03]:", "Configuración TA L3 [A03]:"},  // 42
    {"Relay with alarm [A09]:", "Relé con alarma [A09]:"},  // 43
    {"Disconn. time alarm  A.LI [A10]:", "Tiempo desconex. alarma  A.LI [A10]:"},  // 44
    {"Fan temperature [A11][A12]:", "Temperatura del ventilador [A11][A12]:"},  // 45
    {"General voltage [A02]:", "Tensión general [A02]:"},  // 46
    {"Device firmware", "Firmware del dispositivo"},  // 47
    {"Version:", "Versión:"},  // 48
    {"Read", "Lectura"},  // 49
    {"Set to default", "Fijado por defec."},  // 50
    {"Send to device", "Enviar a dispos."},  // 51
    {"Enabled/Threshold", "Habilitado/Umbral"},  // 52
    {"Delay", "Retardo"},  // 53
    {"Relay", "Relé"},  // 54
    {"Steps Disconnection", "Desconexión de pasos"},  // 55
    {"MANUAL RELAYS INSERTION", "INSERCIÓN MANUAL DE RELÉS"},  // 56
    {"Waiting for capacitors reconnection time...", "Esperando el tiempo de reconexión de los condensadores..."},  // 57
    {"Instantaneous voltage/current graph", "Gráfico instantáneo de tensión/corriente"},  // 58
    {"Load all parameters from file", "Cargar todos los parámetros desde archivo"},  // 59
    {"Load all parameters from file and send to device", "Cargar todos los parámetros desde archivo y enviar al dispositivo"},  // 60
    {"Save all parameters to file", "Guardar todos los parámetros en archivo"},  // 61
    {"PC serial port to use:", "Puerto serie del PC a utilizar:"},  // 62
    {"Scan", "Escanear"},  // 63
    {"Do you want scan serial line to find devices?", "¿Desea escanear la línea serie para buscar dispositivos?"},  // 64
    {"Devices scan", "Búsqueda de dispositivos"},  // 65
    {"Impossible set new parameters.\n\rCommunication problem.", "Imposible fijar los nuevos parámetros.\n\rProblema de comunicación."},  // 66
    {"Data not acceptable", "Datos no aceptables"},  // 67
    {"Send parameters to device", "Enviar parámetros al dispositivo"},  // 68
    {"Impossible set new parameters.\n\rThe device must be in manual mode width no steps activated", "Imposible fijar los nuevos parámetros.\n\rEl dispositivo debe estar en modo manual sin pasos activados"},  // 69
    {"Data not acceptable on one or more parameters", "Datos no aceptables en uno o más parámetros"},  // 70
    {"Impossible set new step combination.\n\rCommunication problem.", "Imposible fijar la nueva combinación de pasos.\n\rProblema de comunicación."},  // 71
    {"Send new steps combination", "Enviar nueva combinación de pasos"},  // 72
    {"Impossible set new step combination.\n\rThe device must be in manual mode", "Imposible fijar la nueva combinación de pasos.\n\rEl dispositivo debe estar en modo manual"},  // 73
    {"Do you want change the insertions counter of step?", "¿Desea cambiar el contador de inserciones del paso?"},  // 74
    {"Counter change", "Cambio de contador"},  // 75
    {"Set insertions counter", "Fijar contador de inserciones"},  // 76
    {"Enter new insertions number:", "Introduzca el nuevo número de inserciones:"},  // 77
    {"Impossible set new counter value.\n\rCommunication problem.", "Imposible fijar el nuevo valor del contador.\n\rProblema de comunicación."},  // 78
    {"File", "Archivo"},  // 79
    {"Do you want change the time counter of step?", "¿Desea cambiar el contador de tiempo del paso?"},  // 80
    {"Set time counter", "Fijar contador de tiempo"},  // 81
    {"Enter new time (minutes):", "Introduzca el nuevo tiempo (minutos):"},  // 82
    {"exist, replace?", "existe, ¿reemplazar?"},  // 83
    {"File exist", "El archivo existe"},  // 84
    {"Was not possible save parameters", "No fue posible guardar los parámetros"},  // 85
    {"File Error", "Error de archivo"},  // 86
    {"Was not possible read parameters", "No fue posible leer los parámetros"},  // 87
    {"Step", "Paso"},  // 88
    {"NO data communication", "SIN datos de comunicación"},  // 89
    {"EEPROM clearing error", "Error al borrar la EEPROM"},  // 90
    {"Setup parameters corrupted", "Parámetros de configuración dañados"},  // 91
    {"Calibration parameters corrupted", "Parámetros de calibración dañados"},  // 92
    {"General parameters corrupted", "Parámetros generales dañados"},  // 93
    {"Too high voltage", "Tensión demasiado alta"},  // 94
    {"Too low voltage", "Tensión demasiado baja"},  // 95
    {"Too high current", "Corriente demasiado alta"},  // 96
    {"Too low current", "Corriente demasiado baja"},  // 97
    {"Overcompensation Alarm", "Alarma de sobrecompensación"},  // 98
    {"Undercompensation Alarm", "Alarma de subcompensación"},  // 99
    {"Overtemperature Alarm", "Alarma de sobretemperatura"},  // 100
    {"THD % Alarm", "Alarma THD %"},  // 101
    {"Too high voltage", "Tensión demasiado alta"},  // 102
    {"Too low voltage", "Tensión demasiado baja"},  // 103
    {"Too high current", "Corriente demasiado alta"},  // 104
    {"Too low current", "Corriente demasiado baja"},  // 105
    {"Overcompensation", "Sobrecompensación"},  // 106
    {"Undercompensation", "Subcompensación"},  // 107
    {"Overtemperature", "Sobretemperatura"},  // 108
    {"THD % Overload", "Sobrecarga THD %"},  // 109
    {"Tree-phase", "Trifásica"},  // 110
    {"Single-phase", "Monofásica"},  // 111
    {"Direct", "Directa"},  // 112
    {"Inverse", "Inversa"},  // 113
    {"Enabled", "Habilitado"},  // 114
    {"Disabled", "Deshabilitado"},  // 115
    {"Wrong frequency", "Wrong frequency"},  // 116
    {"Fixed step number [A15]:", "Número de paso fijo [A15]:"},  // 117
    {"ATTENTION! Verify that capacitors are not powered\n\rContinue?", "Atención! Comprobar que los condensadores no están alimentados\nContinúe?"},  // 118
    {"Start test sequence", "Iniciar secuencia de prueba"},  // 119
    {"Stop test sequence", "Detener secuencia de prueba"},  // 120
    {"Automatic steps acquisition", "Adquisición automática de pasos"},  // 121
    {"Impossible set sequence.\n\rThe device must be in manual mode", "Imposible fijar la secuencia.\n\rEl dispositivo debe estar en modo manual"},  // 122
    {"Impossible set sequence.\n\rCommunication problem.", "Imposible fijar la secuencia.\n\rProblema de comunicación."},  // 123
    {"Impossible set sequence at actual device state", "Imposible fijar la secuencia en el estado actual del dispositivo"},  // 124
    {"Fixed step type [A16]:", "Tipo de paso fijo [A16]:"},  // 125
    {"Anti-hunting threshold [A18]:", "Umbral anti-oscilación [A18]:"},  // 126
    {"Print all parameters", "Imprimir todos los parámetros"},  // 127
    {"Customer:", "Cliente:"},  // 128
    {"Device type and serial number:", "Tipo de dispositivo y número de serie:"},  // 129
    {"Total working hours:", "Horas totales de funcionamiento:"},  // 130
    {"Device Configuration", "Configuración del dispositivo"},  // 131
    {"Date:", "Fecha:"},  // 132
    {"Insert Customer name:", "Introduzca el nombre del cliente:"},  // 133
    {"Insert Device type and serial number:", "Introduzca el tipo de dispositivo y el número de serie:"},  // 134
    {"", ""},  // 135
    {"Contact type of alarm relay [A14]:", "Contact type of alarm relay [A14]:"},  // 136
    {"Too low cosfy", "Cos fi demasiado bajo"},  // 137
    {"Threshold for Cosfi alarm [A19]:", "Umbral de alarma de cos fi [A19]:"},  // 138
    {"", ""},  // 139
    {"Wrong frequency", "Frecuencia errónea"},  // 140
    {"Type", "Tipo"},  // 141
    {"Select file", "Seleccionar archivo"},  // 142
    {"Max Voltage", "Tensión máx."},  // 143
    {"Max current", "Corriente máx."},  // 144
    {"Max THD", "THD máx."},  // 145
    {"Max Temperature", "Temperatura máx."},  // 146
    {"Not available", "No disponible"},  // 147
    {"Temperat. alarm threshold [A05]:", "Umbral alarma temperatura [A05]:"},  // 148
    {"Restart device", "Reiniciar dispositivo"},  // 149
    {"Delay between steps ins. [A19]:", "Retardo entre inserciones de pasos [A19]:"},  // 150
    {"Maximum values", "Valores máximos"},  // 151
    {"Record", "Registro"},  // 152
    {"The destination folder is invalid. Recording stopped.", "The destination folder is invalid. Recording stopped."},  // 153
    {"Record to file", "Registrar en archivo"},  // 154
    {"Destination folder:", "Carpeta de destino:"},  // 155
    {"Record interval (seconds):", "Intervalo de registro (segundos):"},  // 156
    {"START", "START"},  // 157
    {"STOP", "STOP"},  // 158
    {"Only totals", "Solo totales"},  // 159
    {"Time", "Hora"},  // 160
    {"Reset", "Puesta a cero"},  // 161
    {"Reset active energy counter (kW/h)", "Poner a cero el contador de energía activa (kW/h)"},  // 162
    {"Reset reactive energy counter (kVAR/h)", "Poner a cero el contador de energía reactiva (kVAR/h)"},  // 163
    {"Reset all energy counters (kW/h kVAR/h)", "Poner a cero todos los contadores de energía (kW/h kVAR/h)"},  // 164
    {"Reset counter", "Puesta a cero del contador"},  // 165
    {"Are you sure to reset all energy counters?", "¿Está seguro de poner a cero todos los contadores de energía?"},  // 166
    {"Are you sure to reset the active energy counter?", "¿Está seguro de poner a cero el contador de energía activa?"},  // 167
    {"Are you sure to reset the reactive energy counter?", "¿Está seguro de poner a cero el contador de energía reactiva?"},  // 168
    {"Separator", "Separador"},  // 169
    {"Voltage", "Tensión"},  // 170
    {"Current", "Corriente"},  // 171
};

}  // namespace

// Builds one program's texts as a vector of exactly `count` strings. It first fills the vector
// from the shared table, then patches it with the program's overrides. This lets each program take
// only the leading entries it needs and put its own wording in some of them. `overrides` must
// point to at least `override_count` entries. With the defaults (null and 0), the override loop
// never runs and the table is used as it stands.
std::vector<QString> InterfaceTextTable(uint8_t language, size_t count, const TextOverride* overrides,
                                        size_t override_count) {
  // Sized up front to `count`, so every index below `count` is valid in the override step even
  // when the table is shorter. Slots the table does not reach start as empty QStrings. A `count`
  // of 0 gives an empty vector, and every override is then dropped.
  std::vector<QString> texts(count);
  // Both bounds are needed: `count` limits the output and std::size limits reads of the table,
  // whose indexes run from 0 to 171. For example, a count of 200 copies entries 0 to 171 and
  // leaves 172 to 199 empty unless an override fills them. A count of 50 copies only entries 0 to
  // 49.
  for (size_t i = 0; i < count && i < std::size(UI_TEXT_TABLE); ++i) {
    // Language 0 picks the English column, and any other value (not only 1) picks the Spanish one.
    // The UTF-8 bytes are decoded into a new QString here, once per entry.
    texts[i] = QString::fromUtf8(language == 0 ? UI_TEXT_TABLE[i].english : UI_TEXT_TABLE[i].spanish);
  }
  // Overrides run after the table copy, so they win over it. They are applied in array order, so
  // when two overrides name the same entry, the later one is what remains.
  for (size_t k = 0; k < override_count; ++k) {
    // Example: with a count of 40, an override for entry 31 replaces that text in the chosen
    // language. An override for entry 150 is dropped by the check below.
    const TextOverride& o = overrides[k];
    // An override whose entry is at or past `count` is skipped without notice, so one override
    // list can serve calls that ask for different counts. An override below `count` but past the
    // table's end still sets a text, because the vector was sized to `count`. The column is chosen
    // by the same language rule as the table's.
    if (o.entry < count) texts[o.entry] = QString::fromUtf8(language == 0 ? o.english : o.spanish);
  }
  // Returned by value: the caller owns the decoded strings, and none of them refers back to the
  // table or to the override array once this returns.
  return texts;
}

}  // namespace shared
