#!/usr/bin/env bash
# Builds ampolux and starts it against the simulated meter at RS-485 address 1.
# The demo keeps its settings under build/demo-config, apart from your own.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/install-deps.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build -j"$(nproc)"

port_link="$PWD/build/sim-port"
./build/tools/instrument-sim --meter --address 1 --link "$port_link" &
sim_pid=$!
trap 'kill $sim_pid 2>/dev/null || true' EXIT
for _ in $(seq 50); do [ -e "$port_link" ] && break; sleep 0.1; done

export XDG_CONFIG_HOME="$PWD/build/demo-config"
mkdir -p "$XDG_CONFIG_HOME/ampolux"
settings="$XDG_CONFIG_HOME/ampolux/ampolux.ini"
# COM1 is the simulated meter.
if [ -f "$settings" ] && grep -q '^\[Ports\]' "$settings"; then
  sed -i "s|^COM1=.*|COM1=$port_link|" "$settings"
else
  printf '[Ports]\nCOM1=%s\n\n' "$port_link" >> "$settings"
fi

if [ -x build/src/meter/ampolux ]; then
  ./build/src/meter/ampolux "$@"
else
  echo "The simulated meter answers at address 1 on $port_link (COM1 in $settings)."
  echo "Press Ctrl-C to stop it."
  wait $sim_pid
fi
