#!/usr/bin/env bash
# Builds the programs and starts one against its simulated instrument at RS-485 address 1:
#   bash tools/run-ampolux.sh [ampolux|capriven] [program arguments]
# ampolux (the meter) by default. The demo keeps its settings under build/demo-config,
# apart from your own.
set -euo pipefail
cd "$(dirname "$0")/.."
program=ampolux
if [ "${1:-}" = ampolux ] || [ "${1:-}" = capriven ]; then
  program=$1
  shift
fi
if [ "$program" = capriven ]; then
  kind=--controller folder=pfc what="controller"
else
  kind=--meter folder=meter what="meter"
fi
bash tools/install-deps.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build -j"$(nproc)"

port_link="$PWD/build/sim-port"
./build/tools/instrument-sim "$kind" --address 1 --link "$port_link" &
sim_pid=$!
trap 'kill $sim_pid 2>/dev/null || true' EXIT
for _ in $(seq 50); do [ -e "$port_link" ] && break; sleep 0.1; done

export XDG_CONFIG_HOME="$PWD/build/demo-config"
mkdir -p "$XDG_CONFIG_HOME/$program"
settings="$XDG_CONFIG_HOME/$program/$program.ini"
# COM1 is the simulated instrument.
if [ -f "$settings" ] && grep -q '^\[Ports\]' "$settings"; then
  sed -i "s|^COM1=.*|COM1=$port_link|" "$settings"
else
  printf '[Ports]\nCOM1=%s\n\n' "$port_link" >> "$settings"
fi

if [ -x "build/src/$folder/$program" ]; then
  "./build/src/$folder/$program" "$@"
else
  echo "The simulated $what answers at address 1 on $port_link (COM1 in $settings)."
  echo "Press Ctrl-C to stop it."
  wait $sim_pid
fi
