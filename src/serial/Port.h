#pragma once
#include <atomic>
#include <cstdint>
#include <functional>
#include <string>

struct termios;

namespace shared {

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
// A port that was open (`port_result` 0) and has been lost since is counted as failed:
// `port_result` becomes PORT_ABSENT, as for a port that cannot be opened. True when that happened now.
bool ComPortLost(int32_t& port_result);
void PurgeComPort();      // pending output, then pending input
void FlushComInput();     // pending input only
// Waits until the written bytes have left the driver, at most `limit_ms`; past it the
// output is dropped and the result is PORT_WRITE_FAILED (also when no port is open).
int32_t DrainComOutput(int32_t limit_ms);
// Gives up after the block's line time plus COM_WRITE_MARGIN_MS (dropping the output).
// A hang-up (EIO) closes the port as lost.
int32_t WriteComBlock(const uint8_t* bytes, int32_t count);
constexpr int64_t COM_WRITE_MARGIN_MS = 100;
// Stores what has arrived, up to `capacity` bytes, as soon as there is at least one byte,
// and returns how many; 0 on time-out (or when timeout <= 0 or capacity <= 0, or no port
// is open). Blocks in poll(), never spins. `abort`, when given, ends the wait early
// (returns 0). A hang-up (poll's POLLHUP or POLLERR, end of file, EIO) closes the port at
// once: it counts as lost, and ComPortIsOpen() is false from then on.
int32_t ReadComBytes(int32_t timeout_ms, uint8_t* place, int32_t capacity, const std::atomic<uint8_t>* abort = nullptr);
// One byte: 1 when a byte was stored, otherwise as ReadComBytes.
inline int32_t ReadComByte(int32_t timeout_ms, uint8_t* place, const std::atomic<uint8_t>* abort = nullptr) {
  return ReadComBytes(timeout_ms, place, 1, abort);
}
void RtsOn();
void RtsOff();
// The bus runs at 9600 baud, 8E1: a start bit, eight data bits, even parity and a stop bit.
constexpr int32_t BUS_BAUD = 9600;
constexpr int64_t BITS_PER_CHARACTER = 11;
// How long `bytes` characters of 8E1 take on the line at `baud` (BUS_BAUD when unknown), in ns.
int64_t ComLineTimeNs(int32_t bytes, int32_t baud);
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

}  // namespace shared
