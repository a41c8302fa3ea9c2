#!/usr/bin/env bash
# Installs and builds what the browser build needs, once:
#  - Debian packages: emscripten, chromium, node and npm, the header-only libraries, the fonts
#    and fonttools (which cuts the fonts down to the characters the game shows);
#  - the browser test's node modules (tests/web, from its lock file; no browser download);
#  - the sources of SDL2, SQLite and Recast/Detour, fetched with `apt-get source` through a
#    private apt configuration in the build folder (the system's apt sources stay untouched),
#    built with Emscripten into a sysroot under the build folder, the three side by side.
# It prints one line for each source it uses (which version, and why when it is not the
# desktop's), keeping apt's and the builds' own output in log files that it shows only when a
# step fails. Later runs reuse the sysroot: it is rebuilt only when this script changes.
#
#   tools/web-deps.sh            everything above
#   GLINT_WEB_DEPS=DIR           where the sources and the sysroot go (default build/web-deps)
set -euo pipefail
cd "$(dirname "$0")/.."
root="$PWD"
deps="${GLINT_WEB_DEPS:-$root/build/web-deps}"
mkdir -p "$deps"
deps="$(cd "$deps" && pwd)"
sysroot="$deps/sysroot"
jobs="${GLINT_JOBS:-$(nproc 2>/dev/null || echo 2)}"
SUDO=""
[[ "$(id -u)" -ne 0 ]] && SUDO="sudo"
say() { echo "web-deps: $*"; }

# --- Debian packages ------------------------------------------------------------------------
PACKAGES=(
  emscripten chromium nodejs npm dpkg-dev cmake ninja-build make tcl xz-utils
  nlohmann-json3-dev libglm-dev libstb-dev libcli11-dev fonts-dejavu-core fonttools
)
missing=()
for p in "${PACKAGES[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
# A node from another source (the nodejs package of a third-party repository) serves as well.
if command -v node >/dev/null && command -v npm >/dev/null; then
  missing=("${missing[@]/nodejs}")
  missing=("${missing[@]/npm}")
fi
mapfile -t missing < <(printf '%s\n' "${missing[@]}" | grep . || true)
if [[ ${#missing[@]} -gt 0 ]]; then
  say "installing ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  $SUDO apt-get update -q
  $SUDO apt-get install -y -q --no-install-recommends "${missing[@]}"
fi

# --- the browser test's node modules ---------------------------------------------------------
if [[ ! -f tests/web/node_modules/.package-lock.json ||
      tests/web/package-lock.json -nt tests/web/node_modules/.package-lock.json ]]; then
  say "installing the browser test's node modules"
  (cd tests/web && PUPPETEER_SKIP_DOWNLOAD=1 npm ci --no-audit --no-fund --loglevel=error)
fi

# --- the sysroot -----------------------------------------------------------------------------
stamp="$sysroot/.built"
want_stamp="$(sha256sum "$0" | cut -d' ' -f1)"
if [[ -f "$stamp" && "$(cat "$stamp")" == "$want_stamp" ]]; then
  say "sysroot up to date ($sysroot)"
  exit 0
fi

# Every emcc run needs Debian's node modules (acorn) on the path, whatever node runs it.
export NODE_PATH=/usr/share/nodejs

# A private apt configuration: deb-src entries made from the machine's own Debian entries
# (same addresses and keyring, type changed), its own lists and cache.
apt_dir="$deps/apt"
mkdir -p "$apt_dir/sources.list.d" "$apt_dir/lists/partial" "$apt_dir/cache/archives/partial"
codename="$(. /etc/os-release && echo "${VERSION_CODENAME:-}")"
python_sources() {
  # Reads deb822 (.sources) and one-line (.list) entries; prints deb822 deb-src blocks for
  # every enabled "deb" entry, plus the same archive's unstable suite (for packages whose
  # stable source is no longer served).
  python3 - "$codename" "$@" <<'PY'
import sys, re, os
codename, files = sys.argv[1], sys.argv[2:]
entries = []
for path in files:
    text = open(path, encoding="utf-8", errors="replace").read()
    if path.endswith(".sources"):
        for block in re.split(r"\n\s*\n", text):
            fields, key = {}, None
            for line in block.splitlines():
                if line.startswith("#") or not line.strip():
                    continue
                if line[0].isspace() and key:
                    fields[key] += " " + line.strip()
                    continue
                key, _, value = line.partition(":")
                key = key.strip().lower()
                fields[key] = value.strip()
            if "deb" not in fields.get("types", "").split():
                continue
            if fields.get("enabled", "yes").lower() == "no":
                continue
            entries.append((fields.get("uris", "").split(), fields.get("suites", "").split(),
                            fields.get("components", "").split(), fields.get("signed-by", "")))
    else:
        for line in text.splitlines():
            line = line.split("#", 1)[0].strip()
            m = re.match(r"^deb\s+(\[[^\]]*\]\s+)?(\S+)\s+(\S+)\s*(.*)$", line)
            if not m:
                continue
            opts = m.group(1) or ""
            signed = re.search(r"signed-by=(\S+?)[\s\]]", opts + " ")
            entries.append(([m.group(2)], [m.group(3)], m.group(4).split(),
                            signed.group(1) if signed else ""))
seen = set()
for uris, suites, comps, signed in entries:
    # Only the distribution's own archive: entries whose suites are this release's.
    if not any(s == codename or s.startswith(codename + "-") for s in suites):
        continue
    extra = ["sid"] if codename in suites else []
    block = ["Types: deb-src", "URIs: " + " ".join(uris), "Suites: " + " ".join(suites + extra),
             "Components: " + " ".join(comps)]
    if signed:
        block.append("Signed-By: " + signed)
    text = "\n".join(block)
    if text not in seen:
        seen.add(text)
        print(text + "\n")
PY
}
shopt -s nullglob
system_sources=(/etc/apt/sources.list /etc/apt/sources.list.d/*.list /etc/apt/sources.list.d/*.sources)
shopt -u nullglob
existing=()
for f in "${system_sources[@]}"; do [[ -f "$f" ]] && existing+=("$f"); done
python_sources "${existing[@]}" > "$apt_dir/sources.list.d/glint-src.sources"
if ! grep -q "^Types: deb-src" "$apt_dir/sources.list.d/glint-src.sources"; then
  say "no Debian entry for '$codename' in the machine's apt sources; cannot fetch sources" >&2
  exit 1
fi
APT=(apt-get -q -o "Dir::Etc::SourceList=/dev/null"
     -o "Dir::Etc::SourceParts=$apt_dir/sources.list.d"
     -o "Dir::State::Lists=$apt_dir/lists" -o "Dir::Cache=$apt_dir/cache"
     -o "Dir::Etc::Preferences=/dev/null" -o "Dir::Etc::PreferencesParts=/dev/null")
# As root apt would hand the download to its unprivileged user, who cannot write here.
[[ "$(id -u)" -eq 0 ]] && APT+=(-o "APT::Sandbox::User=root")
say "reading the source lists (private apt configuration in $apt_dir)"
"${APT[@]}" update >"$apt_dir/update.log" 2>&1 || { cat "$apt_dir/update.log" >&2; exit 1; }

# fetch NAME SOURCE-PACKAGE VERSION...: unpacks the first version that can be had into
# src/NAME. A version is "=1.2-3" or "/suite". When the archive no longer serves a version's
# .dsc but its tarballs arrive (apt checks each against the signed index), they are unpacked
# and Debian's patches applied by hand. apt's own output goes to download/NAME.log; one line
# says which source is used and why, and apt's errors are printed only when none can be had.
src="$deps/src"
# How a version argument reads in a message.
version_words() {
  case "$1" in
    =*) echo "the desktop build's version" ;;
    /sid) echo "the unstable suite's version" ;;
    /*) echo "${1#/}'s version" ;;
  esac
}
fetch() {
  local name="$1" package="$2"
  shift 2
  [[ -f "$src/$name/.unpacked" ]] && return 0
  local version dl="$deps/download/$name" log="$deps/download/$name.log" how tried=()
  mkdir -p "$deps/download"
  : >"$log"
  for version in "$@"; do
    rm -rf "$dl" "$src/$name"
    mkdir -p "$dl" "$src"
    echo "== apt-get source $package$version" >>"$log"
    how=""
    if (cd "$dl" && "${APT[@]}" source --only-source "$package$version" >>"$log" 2>&1); then
      local dir
      dir="$(find "$dl" -mindepth 1 -maxdepth 1 -type d | head -1)"
      mv "$dir" "$src/$name"
      how="its source package"
    else
      local orig debian
      orig="$(find "$dl" -maxdepth 1 -name '*.orig.tar.*' | head -1)"
      debian="$(find "$dl" -maxdepth 1 -name '*.debian.tar.*' | head -1)"
      if [[ -n "$orig" && -n "$debian" ]]; then
        mkdir -p "$src/$name"
        tar -xf "$orig" -C "$src/$name" --strip-components=1
        tar -xf "$debian" -C "$src/$name"
        if [[ -f "$src/$name/debian/patches/series" ]]; then
          local patch
          while read -r patch _; do
            [[ -z "$patch" || "$patch" == \#* ]] && continue
            patch -d "$src/$name" -p1 -s <"$src/$name/debian/patches/$patch" >>"$log" 2>&1 ||
              { cat "$log" >&2; say "cannot apply Debian's patch $patch to $package" >&2; exit 1; }
          done <"$src/$name/debian/patches/series"
        fi
        how="its tarballs, checked against the signed index (the archive serves no .dsc for it), with Debian's patches"
      fi
    fi
    if [[ -n "$how" ]]; then
      touch "$src/$name/.unpacked"
      local got why=""
      got="$(dpkg-parsechangelog -l "$src/$name/debian/changelog" -S Version 2>/dev/null || echo "?")"
      if [[ ${#tried[@]} -gt 0 ]]; then
        why="; the archive no longer serves $(IFS=,; echo "${tried[*]}" | sed 's/,/ or /g')"
      fi
      say "$package: using $got, $(version_words "$version"), from $how$why"
      return 0
    fi
    tried+=("$(version_words "$version")")
  done
  say "cannot fetch the source of $package; apt said (all of it in $log):" >&2
  grep '^E:' "$log" | sed -e 's#[a-z]*://[^ ]*#(address)#g' -e 's/ *\[IP:[^]]*\]//g' >&2
  exit 1
}
# The desktop build's own versions where the archive still serves them.
installed() { dpkg-query -W -f='${source:Version}' "$1" 2>/dev/null | sed 's/^/=/' || true; }
fetch sdl2 libsdl2 $(installed libsdl2-dev) "/$codename"
fetch sqlite sqlite3 $(installed libsqlite3-dev) "/$codename"
fetch recast recastnavigation $(installed librecast-dev) "/$codename" "/sid"

rm -rf "$sysroot"
mkdir -p "$sysroot/include" "$sysroot/lib"
work="$deps/build"
rm -rf "$work"
mkdir -p "$work"

# The three build side by side (their configure steps run one test program after another,
# leaving cores idle), each into its own log; a failure prints the end of its log.
run_logged() {  # run_logged LOG COMMAND...
  "${@:2}" >>"$1" 2>&1 || { say "failed: ${*:2}; the end of $1:" >&2; tail -30 "$1" >&2; return 1; }
}

build_sdl2() {
  local log="$work/sdl2.log" seed=() key
  # SDL's configure checks, seeded from cmake/web/sdl2-checks.cmake when it was made with
  # this compiler and this SDL.
  key="emcc $(emcc --version 2>/dev/null | sed -n '1s/.* \([0-9][0-9.]*\) .*/\1/p'); SDL $(dpkg-parsechangelog -l "$src/sdl2/debian/changelog" -S Version)"
  if grep -qxF "# key: $key" "$root/cmake/web/sdl2-checks.cmake"; then
    seed=(-C "$root/cmake/web/sdl2-checks.cmake")
  else
    echo "web-deps: no saved checks for $key: SDL's configure runs them all" >>"$log"
  fi
  # Only what the game uses: video (with OpenGL ES), audio, events, timers; no 2D renderer,
  # joysticks, haptics, sensors, power, locale or URL opening.
  run_logged "$log" emcmake cmake "${seed[@]}" -S "$src/sdl2" -B "$work/sdl2" -G Ninja \
    -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$sysroot" -DSDL_SHARED=OFF \
    -DSDL_STATIC=ON -DSDL_TEST=OFF -DSDL_RENDER=OFF -DSDL_JOYSTICK=OFF -DSDL_HIDAPI=OFF \
    -DSDL_HAPTIC=OFF -DSDL_SENSOR=OFF -DSDL_POWER=OFF -DSDL_LOCALE=OFF -DSDL_MISC=OFF &&
  run_logged "$log" cmake --build "$work/sdl2" -j"$jobs" &&
  run_logged "$log" cmake --install "$work/sdl2" || return 1
  # The checks as this configure found them, to save in cmake/web/sdl2-checks.cmake (with
  # the key line) when the compiler or SDL changes.
  grep -E '^(HAVE_|LIBC_|STDC_HEADERS)[A-Za-z0-9_]*:INTERNAL=' "$work/sdl2/CMakeCache.txt" |
    sed -E 's/^([A-Za-z0-9_]+):INTERNAL=(.*)$/set(\1 "\2" CACHE INTERNAL "")/' \
    >"$work/sdl2-checks.cmake"
}

build_recast() {
  local log="$work/recast.log"
  run_logged "$log" emcmake cmake -S "$src/recast" -B "$work/recast" -G Ninja \
    -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$sysroot" -DBUILD_SHARED_LIBS=OFF \
    -DRECASTNAVIGATION_DEMO=OFF -DRECASTNAVIGATION_TESTS=OFF -DRECASTNAVIGATION_EXAMPLES=OFF &&
  run_logged "$log" cmake --build "$work/recast" -j"$jobs" &&
  run_logged "$log" cmake --install "$work/recast"
}

build_sqlite() {
  local log="$work/sqlite.log"
  mkdir -p "$work/sqlite"
  cd "$work/sqlite"
  # The amalgamation is generated by the source tree's own (host) build. One thread in the
  # browser; no loadable extensions there.
  run_logged "$log" "$src/sqlite/configure" --disable-tcl &&
  run_logged "$log" make -j"$jobs" sqlite3.c &&
  run_logged "$log" emcc -O2 -DSQLITE_THREADSAFE=0 -DSQLITE_OMIT_LOAD_EXTENSION \
    -DSQLITE_DEFAULT_FOREIGN_KEYS=0 -c sqlite3.c -o sqlite3.o &&
  run_logged "$log" emar rcs "$sysroot/lib/libsqlite3.a" sqlite3.o &&
  cp sqlite3.h sqlite3ext.h "$sysroot/include/"
}

say "building SDL2, Recast/Detour and SQLite side by side (a few minutes; logs in $work)"
start_build=$SECONDS
build_sdl2 & sdl2_pid=$!
build_recast & recast_pid=$!
(build_sqlite) & sqlite_pid=$!
failed=0
wait "$sdl2_pid" || failed=1
wait "$recast_pid" || failed=1
wait "$sqlite_pid" || failed=1
[[ $failed -eq 0 ]] || { say "the sysroot was not built" >&2; exit 1; }
say "built in $((SECONDS - start_build)) s"

# Header-only libraries: Debian's headers, seen through the sysroot so that the browser build
# never puts the whole of /usr/include on its path.
for h in nlohmann glm CLI stb; do
  [[ -d "/usr/include/$h" ]] || { say "/usr/include/$h is missing" >&2; exit 1; }
  ln -sfn "/usr/include/$h" "$sysroot/include/$h"
done

echo "$want_stamp" >"$stamp"
say "sysroot ready ($sysroot)"
