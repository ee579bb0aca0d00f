#!/usr/bin/env bash
# The release: what people download, built, tested and checked for being
# reproducible. Run from the top of a git checkout on an amd64 Debian machine.
#
#   cmake/release.sh build             writes dist/ (make release)
#   cmake/release.sh test HOST_TESTS   tests what dist/ holds (make release-test)
#   cmake/release.sh check             writes dist/ and, at the same time, a second
#                                      release in a clone in another folder;
#                                      compares the two (make release-check)
#
# dist/ gets the source archive (git archive of HEAD), a static program for
# each Debian architecture, one for Windows, the web page, a Debian package
# and SHA256SUMS.
# Every program is built from the source archive unpacked, not from the
# checkout, so what is shipped is what the source archive builds, without
# git. Build folders: build-release-*.
#
# Reproducible: every time stamp is the last commit's (SOURCE_DATE_EPOCH),
# archives list their files in name order with fixed owners and modes, gzip
# stores no name or time, and the build paths are mapped out of the objects
# (-ffile-prefix-map, in CMakeLists.txt).
set -euo pipefail
cd "$(dirname "$0")/.."
top=$PWD
jobs=${JOBS:-$(nproc 2>/dev/null || echo 2)}
export LC_ALL=C

# The version lives in one place, the project() line of CMakeLists.txt.
version=$(sed -n 's/^project(even-odd-quiz VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
[ -n "$version" ] || { echo "release: no version in CMakeLists.txt's project()" >&2; exit 1; }
name=even-odd-quiz-$version
deb=even-odd-quiz_${version}-1_amd64.deb

# Debian architecture, toolchain file in cmake/toolchains/ (- for the
# build machine's own compiler), qemu-user's name for the processor.
linux_targets=(
    "amd64    -                       -"
    "arm64    aarch64-linux-gnu       aarch64"
    "armel    arm-linux-gnueabi       arm"
    "armhf    arm-linux-gnueabihf     arm"
    "i386     i686-linux-gnu          i386"
    "mips64el mips64el-linux-gnuabi64 mips64el"
    "mipsel   mipsel-linux-gnu        mipsel"
    "ppc64el  powerpc64le-linux-gnu   ppc64le"
    "riscv64  riscv64-linux-gnu       riscv64"
    "s390x    s390x-linux-gnu         s390x"
)

fail() {
    echo "release: $*" >&2
    exit 1
}

# tar_gz DIR NAME OUT: DIR/NAME, its files in name order, owned by root,
# writable by the owner alone, dated SOURCE_DATE_EPOCH, into OUT.
tar_gz() {
    tar -C "$1" --format=gnu --sort=name --owner=0 --group=0 --numeric-owner \
        --mode=u=rwX,go=rX --mtime="@$SOURCE_DATE_EPOCH" -cf - "$2" | gzip -9n >"$3"
}

# zip_dir DIR NAME OUT: the same for a zip archive. zip stores each file's
# own time (as local time, so in UTC here) and mode, so both are set
# first; -X leaves out owners and extra time stamps, -D the folder entries.
zip_dir() {
    find "$1/$2" -exec touch -h -d "@$SOURCE_DATE_EPOCH" {} +
    find "$1/$2" -type f ! -perm /111 -exec chmod 644 {} +
    (cd "$1" && find "$2" -type f | sort | TZ=UTC zip -X -D -9 -q -@ "$3")
}

# build_program ARCH TOOLCHAIN STAGE: a Release build of the unpacked
# source archive for ARCH, stripped and installed under STAGE.
build_program() {
    local arch=$1 toolchain=$2 stage=$3 dir=build-release-$1
    local log=$dir/release.log
    local options=(-DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF)
    [ "$toolchain" = - ] || options+=(-DCMAKE_TOOLCHAIN_FILE="$src/cmake/toolchains/$toolchain.cmake")
    echo "== $arch"
    mkdir "$dir"
    cmake -S "$src" -B "$dir" "${options[@]}" >"$log" 2>&1 || { cat "$log"; fail "$arch: configure failed"; }
    grep "The program's link" "$log"
    cmake --build "$dir" -j "$jobs" --target even-odd-quiz >>"$log" 2>&1 || { cat "$log"; fail "$arch: build failed"; }
    cmake --install "$dir" --strip --prefix "$stage" >>"$log"
}

# release_web: the web page (make web's site folder), built from the
# unpacked source archive, as dist/<name>-web.zip.
release_web() {
    local dir=build-release-web package=$name-web
    echo "== $package"
    mkdir "$dir"
    cmake -S "$src" -B "$dir" -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF \
        -DCMAKE_TOOLCHAIN_FILE="$src/cmake/toolchains/wasm32-emscripten.cmake" >"$dir/release.log" 2>&1 ||
        { cat "$dir/release.log"; fail "web: configure failed"; }
    cmake --build "$dir" -j "$jobs" --target web-site >>"$dir/release.log" 2>&1 ||
        { cat "$dir/release.log"; fail "web: build failed"; }
    cp -R "$dir/site" "$dir/$package"
    zip_dir "$dir" "$package" "$top/dist/$package.zip"
}

# release_test_web: the web zip unpacked into $work and opened from file://
# in headless Chromium, one game played (web/test/browser_test.mjs).
release_test_web() {
    local package=$name-web
    echo "== $package.zip in Chromium"
    (cd "$work" && unzip -q "$top/dist/$package.zip")
    [ -f "$work/$package/index.html" ] && [ -f "$work/$package/even-odd-quiz.js" ] ||
        fail "$package.zip holds no page: $(ls "$work/$package")"
    mkdir "$work/web-npm"
    cp web/package.json web/package-lock.json "$work/web-npm/"
    (cd "$work/web-npm" && npm ci --no-audit --no-fund --silent) || fail "npm ci of the browser test's tools failed"
    node web/test/browser_test.mjs "$work/$package" "$work/web-npm" "$work" --one-game ||
        fail "$package.zip: the game in Chromium failed"
}

release_build() {
    command -v git >/dev/null && [ -e .git ] || fail "needs a git checkout"
    [ "$(dpkg --print-architecture)" = amd64 ] || fail "builds on amd64 (its own program and the package are amd64's)"
    changelog_version=$(dpkg-parsechangelog -l debian/changelog -SVersion)
    [ "$changelog_version" = "$version-1" ] || fail "debian/changelog is at $changelog_version, CMakeLists.txt at $version"
    [ -z "$(git status --porcelain --untracked-files=no)" ] ||
        echo "release: uncommitted changes are not in the release, which is HEAD's" >&2

    SOURCE_DATE_EPOCH=$(git log -1 --format=%ct)
    export SOURCE_DATE_EPOCH
    rm -rf dist build-release-*
    mkdir dist

    # The source: HEAD under even-odd-quiz-<version>/ (git archive gives
    # each entry the commit's time and orders them by path).
    git archive --format=tar --prefix="$name/" HEAD | gzip -9n >"dist/$name.tar.gz"
    mkdir build-release-src
    tar -xzf "dist/$name.tar.gz" -C build-release-src
    src=$top/build-release-src/$name

    local entry arch toolchain qemu package
    for entry in "${linux_targets[@]}"; do
        read -r arch toolchain qemu <<<"$entry"
        package=$name-linux-$arch
        build_program "$arch" "$toolchain" "$top/build-release-$arch/stage"
        mkdir -p "build-release-$arch/$package"
        install -m 755 "build-release-$arch/stage/bin/even-odd-quiz" "build-release-$arch/$package/"
        install -m 644 "build-release-$arch/stage/share/man/man1/even-odd-quiz.1" \
            "$src/README.md" "$src/LICENSE" "build-release-$arch/$package/"
        tar_gz "build-release-$arch" "$package" "dist/$package.tar.gz"
    done

    package=$name-windows-amd64
    build_program windows x86_64-w64-mingw32 "$top/build-release-windows/stage"
    mkdir -p "build-release-windows/$package"
    install -m 755 build-release-windows/stage/bin/even-odd-quiz.exe "build-release-windows/$package/"
    install -m 644 "$src/README.md" "$src/LICENSE" "build-release-windows/$package/"
    zip_dir build-release-windows "$package" "$top/dist/$package.zip"

    release_web

    # The Debian package, built by debhelper from the source archive.
    echo "== $deb"
    mkdir build-release-deb
    tar -xzf "dist/$name.tar.gz" -C build-release-deb
    (cd "build-release-deb/$name" &&
        DEB_BUILD_OPTIONS="parallel=$jobs" dpkg-buildpackage -b -us -uc) >build-release-deb/release.log 2>&1 ||
        { cat build-release-deb/release.log; fail "dpkg-buildpackage failed"; }
    cp "build-release-deb/$deb" dist/

    (cd dist && sha256sum $(ls | grep -vx SHA256SUMS) >SHA256SUMS)
    echo "== dist/"
    (cd dist && ls -l)
}

# e2e TESTS ARCHIVE_DIR PROGRAM SYSTEM LAUNCHER...: the host build's
# end-to-end tests (TESTS, its tests folder) against PROGRAM run by
# LAUNCHER; output in ARCHIVE_DIR.log, shown when a test fails.
e2e() {
    local tests=$1 archive=${2##*/} log=$2.log program=$3 system=$4
    shift 4
    local filter=()
    if [ "$system" = Windows ]; then
        # The tests a Windows program cannot meet, as the cross build leaves them out.
        filter=("$(sed -n 's/.*"\(--gtest_filter=[^"]*\)".*/\1/p' tests/end_to_end.cmake)")
    fi
    local test_name status=0
    : >"$log"
    for test_name in dialogue_test interaction_test hostile_input_test; do
        QUIZ_PROGRAM=$program QUIZ_LAUNCHER="$*" QUIZ_TARGET_SYSTEM=$system \
            timeout 900 "$tests/$test_name" --gtest_brief=1 "${filter[@]}" >>"$log" 2>&1 || status=1
    done
    if [ "$status" -eq 0 ]; then
        echo "end-to-end tests passed: $archive: $(grep -o 'PASSED  \] [0-9]* tests' "$log" | awk '{s += $3} END {print s}') tests"
    else
        cat "$log"
        echo "end-to-end tests FAILED: $archive"
    fi
    return "$status"
}

# play PROGRAM: one game, 4 then even then n, its output byte for byte
# (standard error is let through: wine writes there as it makes a prefix).
play() {
    local out
    out=$(printf '4\neven\nn\n' | "$@") || fail "$*: exit status $?"
    [ "$out" = "$(printf '%s\n' \
        'It is the time to see if we could do better 😃' \
        '--------------------' \
        'Enter the number: 4.0 is even or odd? 🤔🤔' \
        'Bravoooo!!! 🥳🥳🥳' \
        '-> do you want to perform another password? (y/n)program exited')" ] ||
        fail "$*: the game differs: $out"
}

release_test() {
    local tests=${1:?the tests folder of a host build}
    [ -x "$tests/dialogue_test" ] || fail "no end-to-end tests in $tests"
    [ -f "dist/SHA256SUMS" ] || fail "no dist/SHA256SUMS: make release first"
    echo "== SHA256SUMS"
    (cd dist && sha256sum -c SHA256SUMS)
    [ "$(ls dist | grep -cvx SHA256SUMS)" -eq "$(wc -l <dist/SHA256SUMS)" ] || fail "SHA256SUMS misses a file of dist/"

    work=$(mktemp -d)
    trap 'WINEPREFIX="$work/wine" wineserver -k 2>/dev/null || true; rm -rf "$work"' EXIT

    # Each program as shipped: unpacked from its archive, run by the
    # end-to-end tests under its emulator, two archives at a time. The
    # Windows program comes first, right after one game under wine has
    # made wine's prefix and started its session: started with a test,
    # these take longer than the test waits for a program.
    echo "== end-to-end tests of the archived programs"
    local entry arch toolchain qemu package runs=()
    local wine=(env "WINEPREFIX=$work/wine" "$top/cmake/toolchains/wine-run.sh")
    package=$name-windows-amd64
    (cd "$work" && unzip -q "$top/dist/$package.zip")
    [ "$(cd "$work/$package" && ls | tr '\n' ' ')" = "LICENSE README.md even-odd-quiz.exe " ] ||
        fail "$package.zip holds other files: $(ls "$work/$package")"
    play "${wine[@]}" "$work/$package/even-odd-quiz.exe"
    runs+=("$work/$package $work/$package/even-odd-quiz.exe Windows ${wine[*]}")
    for entry in "${linux_targets[@]}"; do
        read -r arch toolchain qemu <<<"$entry"
        package=$name-linux-$arch
        tar -xzf "dist/$package.tar.gz" -C "$work"
        [ "$(cd "$work/$package" && ls | tr '\n' ' ')" = "LICENSE README.md even-odd-quiz even-odd-quiz.1 " ] ||
            fail "$package.tar.gz holds other files: $(ls "$work/$package")"
        runs+=("$work/$package $work/$package/even-odd-quiz Linux $([ "$qemu" = - ] || echo "qemu-$qemu")")
    done
    local failed=0
    printf '%s\n' "${runs[@]}" | xargs -P "$jobs" -I{} sh -c "\"\$0\" e2e \"\$1\" {}" "$0" "$tests" || failed=1
    [ "$failed" -eq 0 ] || fail "end-to-end tests of an archived program failed"

    release_test_web

    echo "== lintian $deb"
    lintian --fail-on error,warning --display-info "dist/$deb"
    echo "lintian: no error, no warning"

    echo "== apt-get install ./dist/$deb, play, man, purge"
    if [ "$(id -u)" -ne 0 ]; then
        echo "SKIPPED: installing the package needs root" >&2
    else
        ! dpkg -s even-odd-quiz >/dev/null 2>&1 || DEBIAN_FRONTEND=noninteractive apt-get purge -y -qq even-odd-quiz
        DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "./dist/$deb" </dev/null
        [ "$(command -v even-odd-quiz)" = /usr/bin/even-odd-quiz ] || fail "even-odd-quiz is not /usr/bin/even-odd-quiz"
        play even-odd-quiz
        [ "$(man -w even-odd-quiz)" = /usr/share/man/man1/even-odd-quiz.1.gz ] || fail "man -w: $(man -w even-odd-quiz)"
        MANPAGER=cat MANWIDTH=80 man even-odd-quiz 2>&1 | grep -q "^ *even-odd-quiz $version " ||
            fail "man even-odd-quiz shows no page of version $version"
        dpkg -L even-odd-quiz >"$work/files"
        DEBIAN_FRONTEND=noninteractive apt-get purge -y -qq even-odd-quiz </dev/null
        ! dpkg -s even-odd-quiz >/dev/null 2>&1 || fail "still known to dpkg after purge"
        local file
        while read -r file; do
            [ -d "$file" ] || [ ! -e "$file" ] || fail "left after purge: $file"
        done <"$work/files"
        [ ! -e /usr/share/doc/even-odd-quiz ] || fail "left after purge: /usr/share/doc/even-odd-quiz"
        echo "installed, played, showed its page and purged: $(grep -c . "$work/files") paths, none left"
    fi

    # The source archive as a user meets it: no git, make, one game.
    echo "== $name.tar.gz: make, without git"
    mkdir "$work/source"
    tar -xzf "dist/$name.tar.gz" -C "$work/source"
    (cd "$work/source/$name" &&
        [ ! -e .git ] && ! git rev-parse --git-dir >/dev/null 2>&1 &&
        make JOBS="$jobs" >"$work/source.log" 2>&1) || { cat "$work/source.log"; fail "the source archive does not build"; }
    play "$work/source/$name/build/even-odd-quiz"
    echo "built from the source archive and played"
}

# Two releases of HEAD, built side by side: dist/ here, and a second one
# in a clone in another folder and another time zone; their SHA256SUMS
# must be the same.
release_check() {
    work=$(mktemp -d)
    trap 'rm -rf "$work"' EXIT
    git clone -q --no-checkout . "$work/second-clone"
    git -C "$work/second-clone" checkout -q --detach "$(git rev-parse HEAD)"
    local status=0 second_status=0
    (cd "$work/second-clone" && TZ=Pacific/Kiritimati JOBS=$jobs cmake/release.sh build >"$work/build.log" 2>&1) &
    local second=$!
    release_build || status=$?
    wait "$second" || second_status=$?
    [ "$status" -eq 0 ] || fail "the release failed"
    [ "$second_status" -eq 0 ] || { cat "$work/build.log"; fail "the second release failed"; }
    if cmp dist/SHA256SUMS "$work/second-clone/dist/SHA256SUMS"; then
        echo "reproducible: a clone in another folder gives the same SHA256SUMS:"
        cat dist/SHA256SUMS
    else
        diff dist/SHA256SUMS "$work/second-clone/dist/SHA256SUMS" || true
        fail "the second release differs"
    fi
}

case ${1:-} in
    build) release_build ;;
    test) release_test "${2:-}" ;;
    check) release_check ;;
    e2e) shift; e2e "$@" ;;
    *) fail "usage: $0 build | test HOST_TESTS_DIR | check" ;;
esac
