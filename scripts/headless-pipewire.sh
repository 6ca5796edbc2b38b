#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# A private PipeWire sound server for machines without a sound card or desktop session: the
# daemon, its session manager (WirePlumber, in a D-Bus session of its own) and a null sink
# that paces the graph at 48 kHz with a small minimum period. Its monitor is also offered as
# the default source, so what is played can be captured.
#
#   eval "$(scripts/headless-pipewire.sh start)"   starts it and sets the environment to reach it
#   scripts/headless-pipewire.sh stop [DIR]         ends exactly what start started
#   scripts/headless-pipewire.sh restart [DIR]      stops the servers and starts them again in
#                                                   the same folder (clients find them again)
#
# start prints the export lines; DITTARO_HEADLESS_PIPEWIRE names the server's folder, which
# stop and restart take from the environment or from their argument.
set -euo pipefail

min_quantum=${DITTARO_PIPEWIRE_MIN_QUANTUM:-32}
sink_name=dittaro-null-sink

die() {
  echo "headless-pipewire: $*" >&2
  exit 1
}

write_config() { # dir
  # No Bluetooth: its monitor needs logind, which a container or a chroot lacks, and without
  # it the session manager gives up altogether.
  local session=$1/config/wireplumber/bluetooth.lua.d
  mkdir -p "$session"
  echo 'bluez_monitor.enabled = false' >"$session/60-dittaro-headless.lua"
  local conf=$1/config/pipewire/pipewire.conf.d
  mkdir -p "$conf"
  cat >"$conf/50-dittaro-headless.conf" <<EOF
context.properties = {
    default.clock.rate          = 48000
    default.clock.allowed-rates = [ 48000 ]
    default.clock.quantum       = 1024
    default.clock.min-quantum   = $min_quantum
    default.clock.max-quantum   = 2048
    # A container or a virtual machine would otherwise hold the period at 1024 frames.
    vm.overrides = { }
}
context.objects = [
    { factory = adapter
        args = {
            factory.name     = support.null-audio-sink
            node.name        = "$sink_name"
            node.description = "Headless null sink"
            media.class      = "Audio/Sink"
            audio.position   = [ FL FR ]
            node.driver      = true
            priority.driver  = 30000
            priority.session = 2000
            object.linger    = true
        }
    }
]
context.modules = [
    { name = libpipewire-module-loopback
        args = {
            node.description = "Headless sink monitor"
            capture.props = {
                node.name           = "dittaro-monitor-capture"
                stream.capture.sink = true
                target.object       = "$sink_name"
                node.passive        = true
                node.dont-reconnect = true
            }
            playback.props = {
                node.name        = "dittaro-monitor-source"
                media.class      = "Audio/Source"
                audio.position   = [ FL FR ]
                priority.session = 2000
            }
        }
    }
]
EOF
}

# Waits until the session manager has made the sink the default output (it then links new
# streams to it), at most 20 s.
wait_ready() { # dir
  local i
  for i in $(seq 1 200); do
    if XDG_RUNTIME_DIR=$1/runtime pw-metadata 0 default.audio.sink 2>/dev/null | grep -q "$sink_name"; then
      return 0
    fi
    sleep 0.1
  done
  return 1
}

# Starts the servers in a prepared folder.
launch() { # dir
  local dir=$1
  # The session bus ends with the shell it runs; the shell waits for the two servers, whose
  # pids it leaves for stop.
  (
    cd "$dir"
    export XDG_RUNTIME_DIR=$dir/runtime XDG_CONFIG_HOME=$dir/config XDG_STATE_HOME=$dir/state
    unset PIPEWIRE_REMOTE PIPEWIRE_RUNTIME_DIR DBUS_SESSION_BUS_ADDRESS
    setsid dbus-run-session -- sh -c '
      pipewire >pipewire.log 2>&1 &
      echo $! >pipewire.pid
      i=0
      while [ ! -S "$XDG_RUNTIME_DIR/pipewire-0" ] && [ $i -lt 100 ]; do sleep 0.1; i=$((i + 1)); done
      wireplumber >wireplumber.log 2>&1 &
      echo $! >wireplumber.pid
      wait' >/dev/null 2>&1 </dev/null &
    echo $! >"$dir/session.pid"
  )
  if ! wait_ready "$dir"; then
    local log
    log=$(tail -n 5 "$dir/pipewire.log" "$dir/wireplumber.log" 2>/dev/null || true)
    stop "$dir" >/dev/null
    die "the server did not come up: $log"
  fi
}

start() {
  for tool in pipewire wireplumber dbus-run-session pw-dump; do
    command -v "$tool" >/dev/null || die "$tool is missing (scripts/setup.sh installs it)"
  done
  local dir
  dir=$(mktemp -d "${TMPDIR:-/tmp}/dittaro-pipewire.XXXXXX")
  mkdir -m 700 "$dir/runtime"
  mkdir -p "$dir/state"
  write_config "$dir"
  launch "$dir"
  echo "export XDG_RUNTIME_DIR='$dir/runtime'"
  echo "export XDG_CONFIG_HOME='$dir/config'"
  echo "export DITTARO_HEADLESS_PIPEWIRE='$dir'"
  echo "unset PIPEWIRE_REMOTE PULSE_SERVER"
}

# Ends a process by its pid and waits up to 5 s for it; then kills it.
end_process() { # pid
  local pid=$1 i
  kill "$pid" 2>/dev/null || return 0
  for i in $(seq 1 50); do
    kill -0 "$pid" 2>/dev/null || return 0
    sleep 0.1
  done
  kill -9 "$pid" 2>/dev/null || true
}

server_dir() { # [dir]
  local dir=${1:-${DITTARO_HEADLESS_PIPEWIRE:-}}
  [ -n "$dir" ] || die "which server? (DITTARO_HEADLESS_PIPEWIRE is not set)"
  [ -f "$dir/session.pid" ] || die "$dir holds no server of this script"
  echo "$dir"
}

end_servers() { # dir
  local dir=$1 name
  for name in wireplumber pipewire; do
    if [ -f "$dir/$name.pid" ]; then
      end_process "$(cat "$dir/$name.pid")"
    fi
  done
  # With both servers gone the shell ends, and the session bus with it.
  local session i
  session=$(cat "$dir/session.pid")
  for i in $(seq 1 50); do
    kill -0 "$session" 2>/dev/null || break
    sleep 0.1
  done
  end_process "$session"
  rm -f "$dir"/*.pid
}

stop() { # [dir]
  local dir
  dir=$(server_dir "${1:-}")
  end_servers "$dir"
  rm -rf --one-file-system "$dir"
  echo "unset DITTARO_HEADLESS_PIPEWIRE"
}

restart() { # [dir]
  local dir
  dir=$(server_dir "${1:-}")
  end_servers "$dir"
  launch "$dir"
}

case "${1:-}" in
start) start ;;
stop) stop "${2:-}" ;;
restart) restart "${2:-}" ;;
*)
  echo "usage: $0 start | stop [DIR] | restart [DIR]" >&2
  exit 2
  ;;
esac
