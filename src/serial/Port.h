#pragma once
#include <atomic>
#include <cstdint>
#include <functional>
#include <string>

struct termios;

// Result codes of the port functions.
constexpr int32_t PORT_OK = 0;
constexpr int32_t PORT_ABSENT = -1;         // cannot be opened: absent, or held by another program
constexpr int32_t PORT_GET_SETTINGS = -2;   // reading the line settings failed
constexpr int32_t PORT_SET_SETTINGS = -3;   // applying the line settings failed
constexpr int32_t PORT_SET_TIMEOUTS = -4;   // applying the read/write time-outs failed
constexpr int32_t PORT_CLOSE_FAILED = -5;
constexpr int32_t PORT_OUT_OF_RANGE = -8;   // port number outside 1..256
constexpr int32_t PORT_WRITE_FAILED = -9;

// One port is open at a time, process-wide. Every call is serialised, so a call
// of the exchange thread that races with a close from the GUI simply fails.
int32_t OpenComPort(int16_t port, int32_t baud);
// Why the last OpenComPort answered PORT_ABSENT (the code itself does not tell).
enum class PortFailure { None, NoDevice, Permission, Held, Other };
PortFailure LastPortFailure();
// A short English reason for the port list ("" for None).
const char* PortFailureText(PortFailure failure);
int32_t CloseComPort();
bool ComPortIsOpen();
void PurgeComPort();      // pending output, then pending input
void FlushComInput();     // pending input only
void DrainComOutput();    // waits until the written bytes have left the driver
int32_t WriteComBlock(const uint8_t* bytes, int32_t count);
// 1 when a byte was stored, 0 on time-out (or when timeout <= 0). Blocks in poll(),
// never spins. `abort`, when given, ends the wait early (returns 0).
int32_t ReadComByte(int32_t timeout_ms, uint8_t* place, const std::atomic<uint8_t>* abort = nullptr);
void RtsOn();
void RtsOff();
// Baud rate of the open port (the accepted rate; 19200 for any other request).
int32_t ComBaudRate();

// The rate a request for `baud` opens at: 1200..38400 as asked, else 19200.
int32_t EffectiveBaud(int32_t baud);
// Raw 8E1 settings at the effective baud rate, everything else left as it was.
void BuildLineSettings(termios& t, int32_t baud);

// COM number -> device path. The default maps COM1-32 to /dev/ttyUSB0-31,
// COM33-64 to /dev/ttyACM0-31, COM65-96 to /dev/ttyS0-31; beyond that no device ("").
std::string DefaultComPortPath(int port);
std::string ComPortPath(int port);
// Replaces the mapping (the settings file's "Ports" section); an empty answer
// from the resolver falls back to the default. nullptr restores the default.
void SetComPathResolver(std::function<std::string(int)> resolver);

// RS-485 direction cannot be seen on a pseudo-terminal: tests watch it here.
enum class PortEvent { RtsOn, RtsOff, Write };
void SetPortTraceHook(std::function<void(PortEvent, int64_t perf_time)> hook);
