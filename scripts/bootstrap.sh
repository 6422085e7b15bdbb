#!/usr/bin/env bash
# Installs everything the project needs: Debian packages, then npm packages.
# Idempotent and quick when all is present.
set -euo pipefail
cd "$(dirname "$0")/.."

APT_PACKAGES=(
  # C++ toolchain and the native npm module build (better-sqlite3)
  build-essential cmake pkg-config python3 clang-format
  # host: web view, window, tray, compression, codecs, crypto, download, JSON, perfect hash
  libgtk-3-dev libwebkit2gtk-4.1-dev libayatana-appindicator3-dev libbrotli-dev
  libjpeg62-turbo-dev libpng-dev libsodium-dev libcurl4-openssl-dev nlohmann-json3-dev gperf
  libx11-dev libxrandr-dev libxext-dev
  # host media engine: GStreamer with webrtcbin (libnice for ICE, Opus, PulseAudio/PipeWire devices),
  # libsoup 3 (the one WebKitGTK 4.1 links) for the signalling WebSocket, protobuf for its messages
  libgstreamer1.0-dev libgstreamer-plugins-base1.0-dev libgstreamer-plugins-bad1.0-dev
  gstreamer1.0-plugins-good gstreamer1.0-plugins-bad gstreamer1.0-nice gstreamer1.0-pulseaudio
  libsoup-3.0-dev protobuf-compiler libprotobuf-dev
  # media tests: a private PulseAudio server (null sinks, a tone source) and pactl to steer it
  pulseaudio pulseaudio-utils
  # capture tests: xmessage is another program's window to list and stream
  x11-utils
  # tests
  libgtest-dev libgmock-dev xvfb xauth dbus dbus-x11 webkit2gtk-driver chromium fonts-dejavu-core
  # host tests: a window manager (maximize, close requests); xwininfo/xprop come with x11-utils
  openbox
  # service tests on several processes: database, shared state and fan-out, load balancer
  postgresql redis-server haproxy
)

missing=()
for pkg in "${APT_PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$pkg")
  fi
done
if ((${#missing[@]} > 0)); then
  echo "bootstrap: installing Debian packages: ${missing[*]}"
  SUDO=()
  if [ "$(id -u)" -ne 0 ]; then SUDO=(sudo); fi
  "${SUDO[@]}" apt-get update -qq
  DEBIAN_FRONTEND=noninteractive "${SUDO[@]}" apt-get install -y -qq "${missing[@]}"
fi

if ! command -v node >/dev/null; then
  echo "bootstrap: Node.js 20.19 or newer is required (node was not found)" >&2
  exit 1
fi
node -e 'const [a,b]=process.versions.node.split(".").map(Number); if (a<20||(a===20&&b<19)) { console.error("bootstrap: Node.js 20.19 or newer is required, found " + process.version); process.exit(1); }'

# npm ci only when the lock file changed since the last install.
if [ ! -f node_modules/.package-lock.json ] || [ package-lock.json -nt node_modules/.package-lock.json ]; then
  echo "bootstrap: installing npm packages"
  npm ci --no-audit --no-fund
fi

# The LiveKit media server, built from the Go module pinned in tools/media-server (never a
# downloaded binary), rebuilt only when the pin or the Go version changes. Without Go everything
# else still works and voice answers "not configured".
media_dir=build/media-server
# Go's own install folder is not on every shell's PATH.
if ! command -v go >/dev/null && [ -x /usr/local/go/bin/go ]; then
  export PATH="$PATH:/usr/local/go/bin"
fi
if command -v go >/dev/null; then
  stamp="$(cat tools/media-server/go.mod tools/media-server/go.sum <(go env GOVERSION) | sha256sum | cut -d' ' -f1)"
  if [ ! -x "$media_dir/livekit-server" ] || [ "$(cat "$media_dir/stamp" 2>/dev/null)" != "$stamp" ]; then
    echo "bootstrap: building the LiveKit media server (once per pin; a few minutes on two cores)"
    mkdir -p "$media_dir"
    (cd tools/media-server && go build -trimpath -o "../../$media_dir/livekit-server.tmp" github.com/livekit/livekit-server/cmd/server)
    mv "$media_dir/livekit-server.tmp" "$media_dir/livekit-server"
    echo "$stamp" >"$media_dir/stamp"
  fi
else
  echo "bootstrap: Go was not found: the voice media server is not built (voice will answer \"not configured\")" >&2
fi
