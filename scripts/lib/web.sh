# The browser build's helpers: Emscripten, the WebAssembly builds of Bullet and
# Box2D from Debian's source packages, the header-only libraries and the
# packed content. Sourced by scripts/web; nothing here runs on its own.

QB_WEB_OUT="$QB_ROOT/build/web"
QB_WEB_DEPS_ROOT="$QB_ROOT/build/web-deps"
QB_WEB_BUILD="$QB_ROOT/build/web-build"

# What the browser build needs from Debian, whatever the desktop build has.
QB_WEB_PACKAGES=(cmake make emscripten dpkg-dev fonts-dejavu-core
  libglm-dev nlohmann-json3-dev libtweeny-dev libstb-dev)
# And what its test needs on top.
QB_WEB_TEST_PACKAGES=(chromium)

# Debian's emcc runs its JavaScript steps on the machine's node, which needs
# Debian's node modules when it is not Debian's own node.
qb_web_env() {
  export NODE_PATH="/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}"
  export EM_CACHE="${EM_CACHE:-/usr/share/emscripten/cache}"
}

qb_web_emcc_version() {
  emcc --version 2>/dev/null | sed -n '1s/.*) \([0-9][0-9.]*\).*/\1/p'
}

qb_web_dpkg_version() {
  dpkg-query -W -f='${Version}' "$1" 2>/dev/null
}

# apt-get on a source list of our own under build/web-deps/apt: the system's
# lists and sources stay as they are.
qb_web_apt() {
  local apt="$QB_WEB_DEPS_ROOT/apt"
  mkdir -p "$apt/lists/partial" "$apt/cache/archives/partial"
  if [ ! -f "$apt/sources.list" ]; then
    local suite
    suite=$(. /etc/os-release && echo "${VERSION_CODENAME:-bookworm}")
    echo "deb-src http://deb.debian.org/debian $suite main" >"$apt/sources.list"
  fi
  apt-get -q -o Dir::Etc::SourceList="$apt/sources.list" -o Dir::Etc::SourceParts=/dev/null \
    -o Dir::State::Lists="$apt/lists" -o Dir::Cache="$apt/cache" -o Debug::NoLocking=1 \
    -o APT::Sandbox::User=root "$@"
}

# qb_web_source <source package>: unpacks Debian's source (patches applied)
# into build/web-deps/src/<package>-<version> and prints that folder.
qb_web_source() {
  local package=$1 src="$QB_WEB_DEPS_ROOT/src"
  mkdir -p "$src"
  if ! ls "$src/${package}"_*.dsc >/dev/null 2>&1; then
    qb_web_apt update >/dev/null
    (cd "$src" && qb_web_apt source --download-only "$package" >/dev/null) || {
      echo "quellbank: the Debian source of $package could not be downloaded" >&2
      return 1
    }
  fi
  local dsc version
  dsc=$(ls "$src/${package}"_*.dsc | sort -V | tail -n 1)
  version=$(sed -n 's/^Version: //p' "$dsc")
  local dir="$src/$package-$version"
  if [ ! -d "$dir" ]; then
    dpkg-source --no-check -x "$dsc" "$dir" >/dev/null
  fi
  echo "$dir"
}

# qb_web_cmake_dep <name> <source folder> <targets> -- <cmake options>: builds
# the named targets once for this Emscripten and that source's version, and
# prints the build folder. A finished build leaves a stamp, so later builds
# skip it. The sources are compiled in batches (CMake's unity build), which
# takes half the time; a library whose batches do not compile is built again
# file by file.
qb_web_cmake_dep() {
  local name=$1 source=$2 targets=$3
  shift 4
  local build
  build="$QB_WEB_DEPS_ROOT/$(basename "$source")-emcc$(qb_web_emcc_version)"
  if [ ! -f "$build/.built" ]; then
    echo "quellbank: building $name for WebAssembly (once)" >&2
    local unity
    for unity in ON OFF; do
      emcmake cmake -S "$source" -B "$build" -DCMAKE_BUILD_TYPE=Release \
        -DCMAKE_POLICY_DEFAULT_CMP0069=NEW -DCMAKE_UNITY_BUILD=$unity "$@" \
        >"$build.configure.log" 2>&1 || {
        echo "quellbank: configuring $name failed; see $build.configure.log" >&2
        return 1
      }
      # shellcheck disable=SC2086
      if cmake --build "$build" --parallel "$QB_JOBS" --target $targets >"$build.build.log" 2>&1; then
        touch "$build/.built"
        break
      fi
      if [ "$unity" = OFF ]; then
        echo "quellbank: building $name failed; see $build.build.log" >&2
        return 1
      fi
      echo "quellbank: $name does not compile in batches (see $build.build.log); building it file by file" >&2
      cp "$build.build.log" "$build.unity.log"
    done
  fi
  echo "$build"
}

# Fills build/web-deps/prefix/<key> with the include and lib folders the web
# project is configured with, and prints it.
qb_web_deps() {
  local bullet box2d bullet_build box2d_build
  bullet=$(qb_web_source bullet) || return 1
  box2d=$(qb_web_source box2d) || return 1
  bullet_build=$(qb_web_cmake_dep Bullet "$bullet" "BulletDynamics BulletCollision LinearMath" -- \
    -DBUILD_BULLET2_DEMOS=OFF -DBUILD_CPU_DEMOS=OFF -DBUILD_OPENGL3_DEMOS=OFF \
    -DBUILD_EXTRAS=OFF -DBUILD_UNIT_TESTS=OFF -DBUILD_PYBULLET=OFF -DBUILD_BULLET3=OFF \
    -DBUILD_SHARED_LIBS=OFF -DUSE_GRAPHICAL_BENCHMARK=OFF -DUSE_DOUBLE_PRECISION=OFF \
    -DBUILD_ENET=OFF -DBUILD_CLSOCKET=OFF) || return 1
  box2d_build=$(qb_web_cmake_dep Box2D "$box2d" box2d -- \
    -DBOX2D_BUILD_UNIT_TESTS=OFF -DBOX2D_BUILD_TESTBED=OFF -DBOX2D_BUILD_DOCS=OFF \
    -DBUILD_SHARED_LIBS=OFF) || return 1

  local headers
  headers="glm-$(qb_web_dpkg_version libglm-dev)_json-$(qb_web_dpkg_version nlohmann-json3-dev)"
  headers+="_tweeny-$(qb_web_dpkg_version libtweeny-dev)_stb-$(qb_web_dpkg_version libstb-dev)"
  local prefix
  prefix="$QB_WEB_DEPS_ROOT/prefix/$(basename "$bullet_build")_$(basename "$box2d_build")_$headers"
  if [ ! -f "$prefix/.ready" ]; then
    rm -rf "$prefix"
    mkdir -p "$prefix/include/bullet" "$prefix/include/stb" "$prefix/lib"
    cp -r /usr/include/glm /usr/include/nlohmann /usr/include/tweeny "$prefix/include/"
    cp /usr/include/stb/stb_image.h /usr/include/stb/stb_image_write.h \
      /usr/include/stb/stb_truetype.h "$prefix/include/stb/"
    (cd "$bullet/src" && find . -name '*.h' -exec cp --parents -t "$prefix/include/bullet/" {} +)
    cp -r "$box2d/include/box2d" "$prefix/include/"
    find "$bullet_build/src" \( -name libBulletDynamics.a -o -name libBulletCollision.a \
      -o -name libLinearMath.a \) -exec cp {} "$prefix/lib/" \;
    cp "$(find "$box2d_build" -name libbox2d.a | head -n 1)" "$prefix/lib/"
    touch "$prefix/.ready"
  fi
  echo "$prefix"
}

# The content the page loads: the repository's content/ and the font.
qb_web_content() {
  local packed="$QB_WEB_BUILD/packed"
  # Copies keep their times, so the page is linked again only when a file changed.
  rm -rf "$packed"
  mkdir -p "$packed/fonts"
  cp -a "$QB_ROOT/content" "$packed/content"
  rm -f "$packed/content/README.md"
  cp -a /usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf "$packed/fonts/"
  echo "$packed"
}

# qb_web_compile <deps> <packed content> <ON|OFF>: configures and builds the
# web project, its sources in batches or not; fails when the build does.
qb_web_compile() {
  emcmake cmake -S "$QB_ROOT/web" -B "$QB_WEB_BUILD" --log-level=WARNING \
    -DCMAKE_BUILD_TYPE=Release -DQB_WEB_DEPS="$1" -DQB_WEB_CONTENT="$2" -DQB_WEB_UNITY="$3" \
    >"$QB_WEB_BUILD/configure.log" 2>&1 || {
    cat "$QB_WEB_BUILD/configure.log" >&2
    return 1
  }
  # What gets compiled is shown as it happens; a build with nothing to do says nothing.
  local status=0
  cmake --build "$QB_WEB_BUILD" --parallel "$QB_JOBS" -- --no-print-directory 2>&1 |
    { grep --line-buffered -v -E '^\[ *[0-9]+%\] Built target |^Consolidate compiler generated dependencies' || true; } ||
    status=$?
  return "$status"
}

# Builds the page into build/web: index.html, quellbank.js, quellbank.wasm and
# quellbank.data (the packed content).
qb_web_build() {
  qb_web_env
  local deps packed
  deps=$(qb_web_deps) || return 1
  packed=$(qb_web_content)
  mkdir -p "$QB_WEB_BUILD"
  qb_web_compile "$deps" "$packed" ON || {
    echo "quellbank: the page's batched build failed; building it file by file. If that passes," >&2
    echo "quellbank: two sources of a batch share a file-local name: rename one, or add its file" >&2
    echo "quellbank: to the SKIP_UNITY_BUILD_INCLUSION list in web/CMakeLists.txt" >&2
    qb_web_compile "$deps" "$packed" OFF
  } || return 1
  mkdir -p "$QB_WEB_OUT"
  local file
  for file in quellbank.js quellbank.wasm quellbank.data; do
    cp "$QB_WEB_BUILD/$file" "$QB_WEB_OUT/$file"
  done
  cp "$QB_ROOT/web/page/index.html" "$QB_ROOT/web/page/page.js" "$QB_ROOT/web/page/page.css" \
    "$QB_WEB_OUT/"
}

QB_WEB_TOOLS="$QB_ROOT/build/web-tools"

# puppeteer-core, for the test, under build/web-tools: installed again only
# when web/tools/package.json changes. It drives Debian's chromium; it
# downloads no browser of its own.
qb_web_test_tools() {
  if ! command -v npm >/dev/null 2>&1; then
    QB_PACKAGES=(npm)
    qb_ensure_packages || return 1
  fi
  mkdir -p "$QB_WEB_TOOLS"
  if ! cmp -s "$QB_ROOT/web/tools/package.json" "$QB_WEB_TOOLS/package.json" ||
    [ ! -d "$QB_WEB_TOOLS/node_modules/puppeteer-core" ]; then
    cp "$QB_ROOT/web/tools/package.json" "$QB_WEB_TOOLS/package.json"
    echo "quellbank: installing puppeteer-core under $QB_WEB_TOOLS" >&2
    (cd "$QB_WEB_TOOLS" && npm install --no-audit --no-fund --loglevel=error >/dev/null) || {
      echo "quellbank: npm could not install puppeteer-core" >&2
      return 1
    }
  fi
  export QB_WEB_TOOLS
  export QB_CHROMIUM="${QB_CHROMIUM:-$(command -v chromium || true)}"
}

# Seconds the command takes, the quickest of three runs.
qb_web_quickest() {
  local best="" i start end took
  for i in 1 2 3; do
    start=$(date +%s%N)
    "$@" >/dev/null 2>&1 || return 1
    end=$(date +%s%N)
    took=$((end - start))
    if [ -z "$best" ] || [ "$took" -lt "$best" ]; then
      best=$took
    fi
  done
  awk -v ns="$best" 'BEGIN { printf "%.6f\n", ns / 1e9 }'
}

# RATIO web.frame: the game's mean time per frame in the browser (measured in
# the page, drawing left out) against the native Release build, both for the
# headless autopilot run of level 2 to its finish, each the quickest of three.
# Both leave the first frame out, which loads the level: the native time per
# frame is the whole run's less a one-frame run's, over the frames in between;
# the page times its frames one by one.
qb_web_bench() {
  local level=2 native="$QB_ROOT/build/bench"
  qb_build "$native" -DCMAKE_BUILD_TYPE=Release -DQB_TESTS=OFF -DQB_BENCH=ON
  local game="$native/app/quellbank" report
  report=$(mktemp)
  local run=("$game" --headless --autopilot --level "$level" --frames 100000 --until-finished)
  "${run[@]}" --report "$report" >/dev/null 2>&1 || {
    echo "quellbank: the native run of level $level failed" >&2
    rm -f "$report"
    return 1
  }
  local frames
  frames=$(node -e 'const r = JSON.parse(require("fs").readFileSync(process.argv[1])); if (r.outcome === null) process.exit(1); console.log(r.frames)' "$report") || {
    echo "quellbank: the native run of level $level did not finish" >&2
    rm -f "$report"
    return 1
  }
  rm -f "$report"
  local whole setup
  whole=$(qb_web_quickest "${run[@]}")
  setup=$(qb_web_quickest "$game" --headless --autopilot --level "$level" --frames 1)
  # The quickest of three page loads, as for the native runs: a run is short
  # enough for a garbage collection or a busy machine to show in its mean.
  local web="" one i
  for i in 1 2 3; do
    one=$(node "$QB_ROOT/web/tools/page-bench.mjs" "$QB_WEB_OUT" "$level") || return 1
    web=$(node -e '
      const [best, one] = process.argv.slice(1).map((t) => (t ? JSON.parse(t) : null));
      const quicker = !best || one.simulationMillisecondsPerFrame < best.simulationMillisecondsPerFrame;
      console.log(JSON.stringify(quicker ? one : best));
    ' "$web" "$one")
  done
  node -e '
    const [frames, whole, setup, web] = process.argv.slice(1);
    const page = JSON.parse(web);
    const native = (Number(whole) - Number(setup)) * 1000 / (Number(frames) - 1);
    console.error(`web.frame: the browser ${page.simulationMillisecondsPerFrame.toFixed(4)} ms per frame ` +
      `over ${page.frames} frames (${page.outcome}; the first, which loads the level, ` +
      `${page.firstFrameSimulationMilliseconds.toFixed(1)} ms), native ${native.toFixed(4)} ms over ${frames} frames`);
    console.log(`RATIO web.frame ${(page.simulationMillisecondsPerFrame / native).toFixed(3)} goal 2.0`);
  ' "$frames" "$whole" "$setup" "$web"
}
