#!/usr/bin/env bash
# Builds the game for the browser (WebAssembly, WebGL 2, Web Audio) into build/web/ with
# Debian's emscripten. The libraries Debian ships only natively (SDL2, Bullet, fmt) are built
# from Debian's source packages of the same versions and cached in build/web-deps/.
#
#   bash tools/web.sh                  set up (once), then build build/web/
#   bash tools/web.sh --serve [PORT]   build, then serve the page on http://127.0.0.1:PORT/
#                                      (add --host 0.0.0.0 to reach it from a phone on the LAN)
#   bash tools/web.sh --test           build, then play the page in headless Chromium
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
deps=$root/build/web-deps
out=$root/build/web
jobs=${WEB_JOBS:-8}
serve=0
test=0
port=8080
host=127.0.0.1
while [ $# -gt 0 ]; do
  case $1 in
    --serve)
      serve=1
      if [ $# -gt 1 ] && [[ $2 =~ ^[0-9]+$ ]]; then port=$2; shift; fi
      ;;
    --host)
      [ $# -gt 1 ] || { echo "web: --host needs an address (0.0.0.0 for every one)" >&2; exit 2; }
      host=$2
      shift
      ;;
    --test) test=1 ;;
    -h|--help) sed -n '2,9p' "$0" | sed 's/^# \{0,1\}//'; exit 0 ;;
    *) echo "web: unknown option $1" >&2; exit 2 ;;
  esac
  shift
done

log() { echo "web: $*" >&2; }

as_root() {
  if [ "$(id -u)" -eq 0 ]; then "$@"; return; fi
  if command -v sudo >/dev/null 2>&1 && { [ -t 0 ] || sudo -n true 2>/dev/null; }; then
    sudo "$@"
    return
  fi
  echo "web: needs root for: $*" >&2
  echo "web: run it once as root (su -c 'bash tools/web.sh'), then again as yourself" >&2
  exit 1
}

# apt-get, waiting while another package manager holds its lock (a freshly booted machine
# often updates itself in the background) rather than failing at once.
apt_run() {
  local err waited=0
  err=$(mktemp)
  until as_root env DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=20 "$@" \
      2>"$err"; do
    if ! grep -qE "Could not get lock|Unable to (acquire|lock)|is held by process" "$err"; then
      cat "$err" >&2
      rm -f "$err"
      return 1
    fi
    if [ $waited -eq 0 ]; then
      log "another package manager is at work (its lock: $(grep -oE '/var/[^ ]*lock[^ ]*' "$err" |
        head -n1)); waiting for it to finish"
    fi
    waited=$((waited + 25))
    if [ $waited -ge 1800 ]; then
      echo "web: the package manager's lock was held for half an hour; try again later" >&2
      rm -f "$err"
      exit 1
    fi
    sleep 5
  done
  grep -v "^$" "$err" >&2 || true
  rm -f "$err"
}

# Runs a long, quiet step and says every 30 s that it is still at it (with ninja's progress from
# LOG when there is some).
with_progress() {  # what log command...
  local what=$1 logfile=$2 t0=$SECONDS rc=0
  shift 2
  (
    while sleep 30; do
      step=$(tail -c 4000 "$logfile" 2>/dev/null | grep -oE '^\[[0-9]+/[0-9]+\]' | tail -n1 || true)
      log "$what: $((SECONDS - t0)) s so far${step:+, step ${step//[\[\]]/}}"
    done
  ) &
  local ticker=$!
  "$@" || rc=$?
  kill "$ticker" 2>/dev/null || true
  wait "$ticker" 2>/dev/null || true
  return $rc
}

# ---- packages ----------------------------------------------------------------------------

need=(emscripten dpkg-dev)
if [ $test -eq 1 ]; then
  # lame: the test makes an MP3 for the page's song picker to decode.
  need+=(chromium lame)
  # Node comes with emscripten; its package manager may come from elsewhere already.
  command -v npm >/dev/null 2>&1 || need+=(npm)
fi
missing=()
for p in "${need[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  log "installing ${missing[*]}"
  apt_run update -qq
  apt_run install -y -qq --no-install-recommends "${missing[@]}"
fi
# The native build makes the songs and sounds; its packages come from the usual setup.
bash "$root/tools/setup.sh" >/dev/null

# Source entries for the libraries: the machine's own Debian archive entries, as deb-src, in a
# file of their own (removing it undoes the change).
src_list=/etc/apt/sources.list.d/lyric-arcade-web-src.sources
add_sources() {
  local tmp
  tmp=$(mktemp)
  for f in /etc/apt/sources.list.d/*.sources; do
    [ -f "$f" ] && [ "$f" != "$src_list" ] || continue
    grep -q "/debian" "$f" || continue
    sed 's/^Types:.*$/Types: deb-src/' "$f" >>"$tmp"
    echo >>"$tmp"
  done
  if [ -f /etc/apt/sources.list ]; then
    grep -E '^deb [^#]*/debian' /etc/apt/sources.list | sed 's/^deb /deb-src /' |
      while read -r type rest; do
        # One-line entries become one stanza each.
        set -- $rest
        local uri=$1 suite=$2
        shift 2
        printf 'Types: deb-src\nURIs: %s\nSuites: %s\nComponents: %s\n\n' "$uri" "$suite" "$*"
      done >>"$tmp"
  fi
  if [ ! -s "$tmp" ]; then
    rm -f "$tmp"
    echo "web: no Debian archive entry found in /etc/apt to take sources from" >&2
    exit 1
  fi
  log "adding source entries ($src_list)"
  as_root install -m 644 "$tmp" "$src_list"
  rm -f "$tmp"
  apt_run update -qq
}

# ---- libraries ---------------------------------------------------------------------------

prefix=$deps/prefix
mkdir -p "$deps/src" "$prefix"

# The source package of the version that the native -dev package has, or the archive's.
fetch_source() {  # source-package native-dev-package
  local pkg=$1 dev=$2 version want
  version=$(dpkg-query -W -f='${source:Version}' "$dev" 2>/dev/null || true)
  want=$pkg${version:+=$version}
  if ! compgen -G "$deps/src/${pkg}-*/" >/dev/null; then
    [ -f "$src_list" ] || add_sources
    log "fetching the source of $want"
    # apt's own user cannot write here; the download runs as us, which apt only notes.
    (cd "$deps/src" && apt-get source -qq "$want" 2>&1 >/dev/null | grep -v "unsandboxed" >&2 || true)
  fi
  local dir
  dir=$(compgen -G "$deps/src/${pkg}-*/" | head -n1)
  [ -n "$dir" ] || { echo "web: no source of $want" >&2; exit 1; }
  echo "${dir%/}"
}

build_lib() {  # name source-package native-dev-package cmake-options...
  local name=$1 pkg=$2 dev=$3
  shift 3
  local stamp=$deps/$name.stamp
  [ -f "$stamp" ] && return
  local src
  src=$(fetch_source "$pkg" "$dev")
  log "building $name for WebAssembly from $(basename "$src")"
  rm -rf "$deps/build-$name"
  local lib_log=$deps/build-$name.log
  with_progress "configuring $name" "$lib_log" sh -c '"$@" >"$0" 2>&1' "$lib_log" \
    emcmake cmake -S "$src" -B "$deps/build-$name" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_INSTALL_PREFIX="$prefix" "$@" || { tail -n 30 "$lib_log" >&2; exit 1; }
  with_progress "building $name" "$lib_log" sh -c '"$@" >>"$0" 2>&1' "$lib_log" \
    cmake --build "$deps/build-$name" -j"$jobs" || { tail -n 30 "$lib_log" >&2; exit 1; }
  cmake --install "$deps/build-$name" >>"$deps/build-$name.log" 2>&1 ||
    { tail -n 30 "$deps/build-$name.log" >&2; exit 1; }
  touch "$stamp"
}

start=$SECONDS
build_lib fmt fmtlib libfmt-dev -DFMT_DOC=OFF -DFMT_TEST=OFF -DFMT_INSTALL=ON
build_lib sdl2 libsdl2 libsdl2-dev -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF \
  -DSDL_THREADS=OFF
build_lib bullet bullet libbullet-dev -DBUILD_SHARED_LIBS=OFF -DBUILD_CPU_DEMOS=OFF \
  -DBUILD_OPENGL3_DEMOS=OFF -DBUILD_BULLET2_DEMOS=OFF -DBUILD_EXTRAS=OFF \
  -DBUILD_UNIT_TESTS=OFF -DBUILD_PYBULLET=OFF -DINSTALL_LIBS=ON -DUSE_DOUBLE_PRECISION=OFF \
  -DBUILD_BULLET3=OFF -DBUILD_ENET=OFF -DBUILD_CLSOCKET=OFF
log "libraries ready in $((SECONDS - start)) s ($prefix)"

# Debian's stb headers are plain C headers: used as they are (web/stb_impl.c compiles them).
if [ ! -f "$prefix/include/stb/stb_truetype.h" ]; then
  mkdir -p "$prefix/include/stb"
  cp /usr/include/stb/*.h "$prefix/include/stb/"
fi

# ---- the game ----------------------------------------------------------------------------

# The songs and sounds are synthesised by the native tools, exactly as for the desktop build.
log "synthesising the songs and sounds (native tools)"
cmake --preset release >/dev/null
cmake --build --preset release -j"$jobs" --target generated_assets >/dev/null

# The page makes the songs itself (web/song_worker.cpp): only their list is packed.
web_build=$root/build/web-build
pack=$web_build/pack
generated=$root/build/release/generated-assets
rm -rf "$pack"
mkdir -p "$pack/songs"
# Times kept, so that an unchanged pack does not relink the program.
cp -rp "$generated/sounds" "$pack/"
cp -p "$generated/songs/songs.txt" "$pack/songs/"

log "building the game for WebAssembly"
# Debian's emscripten runs its JavaScript tools with Debian's node modules.
export NODE_PATH=/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}
# Configured once; later builds re-run CMake by themselves when a CMake file changes.
if [ ! -f "$web_build/build.ninja" ]; then
  emcmake cmake -S "$root" -B "$web_build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DLA_WERROR=ON -DLA_TESTS=OFF -DLA_BENCH=OFF -DLA_WEB_DEPS="$prefix" \
    -DLA_WEB_ASSETS="$pack" >"$web_build.log" 2>&1 ||
    { tail -n 30 "$web_build.log" >&2; exit 1; }
fi
cmake --build "$web_build" -j"$jobs" --target lyric-arcade song-worker >"$web_build.log" 2>&1 ||
  { grep -E "error|Error" "$web_build.log" | head -n 40 >&2; exit 1; }

rm -rf "$out"
mkdir -p "$out"
for f in lyric-arcade.js lyric-arcade.wasm lyric-arcade.data song-worker.js song-worker.wasm; do
  cp "$web_build/app/$f" "$out/"
done
songs_version=$(sha256sum "$out/song-worker.wasm" | cut -c1-16)
# The song list's ids (plain names, as the program's song list takes them), in its order.
song_ids=$(cut -f1 "$generated/songs/songs.txt" | grep -E '^[A-Za-z0-9_-]+$' | tr '\n' ' ')
sed -e "s/@SONGS_VERSION@/$songs_version/" -e "s/@SONG_IDS@/${song_ids% }/" \
  "$root/web/index.html" >"$out/index.html"
cp "$root/web/manifest.webmanifest" "$out/"
# The icons are the title's own ring and name, cut from a headless screenshot of it.
icons=$web_build/icons
if [ ! -f "$icons/icon-512.png" ] || [ "$root/build/release/app/lyric-arcade" -nt "$icons/icon-512.png" ]; then
  cmake --build --preset release -j"$jobs" --target lyric-arcade make_icon >/dev/null
  mkdir -p "$icons"
  "$root/build/release/app/lyric-arcade" --headless --scene BasicMainMenu --frames 90 \
    --data-dir "$icons/data" --screenshot "$icons/title.png" >"$icons/title.log" 2>&1 ||
    { cat "$icons/title.log" >&2; exit 1; }
  "$root/build/release/tools/make_icon" "$icons/title.png" "$icons" 192 512
fi
cp "$icons/icon-192.png" "$icons/icon-512.png" "$out/"
# The service worker keeps every file of the page; its version is the files' own digest, so a
# new build is a new worker.
files=$(cd "$out" && ls | sort)
version=$(cd "$out" && cat $files | sha256sum | cut -c1-16)
list="['./'$(for f in $files; do printf ", '%s'" "$f"; done)]"
sed -e "s/@BUILD_VERSION@/$version/" -e "s|@BUILD_FILES@|$list|" "$root/web/sw.js" >"$out/sw.js"
log "built $out in $((SECONDS - start)) s"

if [ $test -eq 1 ]; then
  # The test's one dependency, the DevTools driver without a browser of its own: it drives
  # Debian's chromium.
  if [ ! -d "$root/web/node_modules/puppeteer-core" ]; then
    log "installing the browser test's node modules (web/package-lock.json)"
    (cd "$root/web" && PUPPETEER_SKIP_DOWNLOAD=1 npm ci --no-audit --no-fund --loglevel=error)
  fi
  log "checking the page's server"
  node "$root/web/serve_test.js" >"$root/build/web-serve-test.log" ||
    { cat "$root/build/web-serve-test.log" >&2; exit 1; }
  log "playing the page in headless Chromium"
  node "$root/web/browser_test.js" "$out" "$root/build/web-test"
fi
if [ $serve -eq 1 ]; then
  exec node "$root/web/serve.js" "$out" "$port" "$host"
fi
