#!/usr/bin/env bash
# The release: what people download, built, tested and checked for being
# reproducible. Run from the top of a git checkout on an amd64 Debian machine.
#
#   tools/release.sh build             writes dist/ (make release)
#   tools/release.sh test HOST_TESTS   tests what dist/ holds (make release-test)
#   tools/release.sh check             writes dist/ and, at the same time, a second
#                                      release in a clone in another folder;
#                                      compares the two, and the .deb with one
#                                      that a plain dpkg-buildpackage makes
#                                      (make release-check)
#
# dist/ gets the source archive (git archive of HEAD), the program of each
# target of cmake/targets.txt that has an archive (its ships-as column; for
# an Emscripten target the web page, make web's site folder), a Debian
# package and SHA256SUMS. Every program is built from the source
# archive unpacked, not from the checkout, so what is shipped is what the
# source archive builds, without git. Build folders: build-release-*.
#
# Reproducible: every archive's time stamps are the last commit's
# (SOURCE_DATE_EPOCH), the .deb's are debian/changelog's, as a plain
# dpkg-buildpackage takes them; archives list their files in name order
# with fixed owners and modes, gzip stores no name or time, and the build
# paths are mapped out of the objects (-ffile-prefix-map, in CMakeLists.txt).
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
top=$PWD
jobs=${JOBS:-$(nproc 2>/dev/null || echo 2)}
export LC_ALL=C

# The version is debian/changelog's, without the Debian revision; every
# build checks that CMake's project() says the same (its quiz-build.txt).
deb_version=$(dpkg-parsechangelog -l debian/changelog -SVersion)
version=${deb_version%-*}
name=even-odd-quiz-$version
deb=even-odd-quiz_${deb_version}_amd64.deb

# The shipped targets: the rows of cmake/targets.txt with an archive, each
# "target arch triple emulator packages ships-as".
mapfile -t shipped < <(awk '!/^#/ && NF && $6 != "-"' cmake/targets.txt)
[ "${#shipped[@]}" -gt 0 ] || { echo "release: no target of cmake/targets.txt ships" >&2; exit 1; }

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

# fact BUILD NAME: the value NAME of BUILD's quiz-build.txt, which CMake
# writes (the version, the system, the compiler, the decimal reader).
fact() {
    awk -v name="$2" '$1 == name { $1 = ""; sub(/^ /, ""); print; exit }' "$1/quiz-build.txt"
}

# build_program TARGET STAGE: a build of the unpacked source archive for
# TARGET (a row of cmake/targets.txt), configured through its preset
# release (the build machine's) or release-cross, stripped and installed
# under STAGE, in build-release-TARGET; for an Emscripten target the web
# page, whose site folder build-release-TARGET/site holds the program.
build_program() {
    local target=$1 stage=$2 dir=build-release-$1
    local log=$dir/release.log
    local preset=release-cross
    [ "$target" != native ] || preset=release
    echo "== $target"
    mkdir "$dir"
    TARGET=$target cmake -S "$src" --preset "$preset" -B "$top/$dir" >"$log" 2>&1 || { cat "$log"; fail "$target: configure failed"; }
    grep "The program's link" "$log"
    [ "$(fact "$dir" version)" = "$version" ] ||
        fail "$target: CMakeLists.txt's project() is at version $(fact "$dir" version), debian/changelog at $version"
    if [ "$(fact "$dir" system)" = Emscripten ]; then
        cmake --build "$dir" -j "$jobs" --target web-site >>"$log" 2>&1 || { cat "$log"; fail "$target: build failed"; }
    else
        cmake --build "$dir" -j "$jobs" --target even-odd-quiz >>"$log" 2>&1 || { cat "$log"; fail "$target: build failed"; }
        cmake --install "$dir" --strip --prefix "$stage" >>"$log"
    fi
}

# The libraries a shipped program may contain, one a row, and which of the
# linker's inputs are theirs. Columns between "|" (the blanks around them
# do not count):
#   library   its name in the NOTICE
#   packages  globs of the Debian package that holds the input, between commas
#   inputs    globs of the input, between commas: "FILE(MEMBER)" for a
#             member of an archive, "FILE" for an object or, for a
#             library of headers alone, its CMake package's folder (FILE
#             is the name without its folder)
#   license   its SPDX expression and where its text is
#   notice    what the NOTICE adds: relink (the LGPL's relinking),
#             gcc-exception or llvm-exception (the exception that lets a
#             program contain the library), copyright (the package's
#             copyright file), musl-copyright (musl's own), emscripten-copyright
#             (Emscripten's part of its package's copyright file), or -
# An input takes the first row whose packages and inputs it matches;
# linked_libraries fails on an input that no row takes, so a library that
# a program comes to contain is named here before it ships.
read -r -d '' library_table <<'TABLE' || true
glibc (GNU C Library)                 | libc6*-dev*                      | *                                              | LGPL-2.1-or-later, https://www.gnu.org/licenses/old-licenses/lgpl-2.1.txt | relink
libstdc++ (GCC's C++ library)         | libstdc++-*-dev*,g++-mingw-w64-* | libstdc++.a(*),libsupc++.a(*)                  | GPL-3.0-or-later WITH GCC-exception-3.1, https://www.gnu.org/licenses/gpl-3.0.txt and https://www.gnu.org/licenses/gcc-exception-3.1.txt | gcc-exception
libgcc (GCC's runtime)                | libgcc-*-dev*,gcc-mingw-w64-*    | libgcc.a(*),libgcc_eh.a(*),crt*.o             | GPL-3.0-or-later WITH GCC-exception-3.1, https://www.gnu.org/licenses/gpl-3.0.txt and https://www.gnu.org/licenses/gcc-exception-3.1.txt | gcc-exception
libssp (GCC's stack protector)        | libgcc-*-dev*,gcc-mingw-w64-*    | libssp.a(*),libssp_nonshared.a(*)              | GPL-3.0-or-later WITH GCC-exception-3.1, https://www.gnu.org/licenses/gpl-3.0.txt and https://www.gnu.org/licenses/gcc-exception-3.1.txt | gcc-exception
winpthreads (MinGW-w64)               | mingw-w64-*-dev                  | libwinpthread.a(*),libpthread.a(*)             | MIT and BSD-3-Clause: the copyright file below | copyright
MinGW-w64 runtime                     | mingw-w64-*-dev                  | *                                              | ZPL-2.1 and public domain, with parts under other permissive licenses: the copyright file below | copyright
Emscripten's runtime (its C library's own parts, allocator, system call stubs and JavaScript runtime) | emscripten | libc.a(emscripten_*.o),libc.a(*_stub.o),libc.a(atexit_dummy.o),libc.a(dynlink.o),libc.a(kill.o),libc.a(pthread_sigmask.o),libc.a(raise.o),libc.a(sigaction.o),libc.a(sigtimedwait.o),libc.a(wasi-helpers.o),crt1*.o,libemmalloc*.a(*),libdlmalloc*.a(*),libstubs*.a(*),libcompiler_rt*.a(emscripten_*.o),libcompiler_rt*.a(stack_*.o),preamble.js | MIT (Emscripten is MIT or NCSA, at the user's choice, used here under MIT): its copyright below | emscripten-copyright
musl (Emscripten's C library)         | emscripten                       | libc.a(*)                                      | MIT: musl's copyright file below | musl-copyright
libc++ (LLVM's C++ library)           | emscripten                       | libc++.a(*)                                    | Apache-2.0 WITH LLVM-exception, https://llvm.org/LICENSE.txt | llvm-exception
libc++abi (LLVM's C++ ABI library)    | emscripten                       | libc++abi.a(*)                                 | Apache-2.0 WITH LLVM-exception, https://llvm.org/LICENSE.txt | llvm-exception
compiler-rt (LLVM's compiler runtime) | emscripten                       | libcompiler_rt.a(*)                            | Apache-2.0 WITH LLVM-exception, https://llvm.org/LICENSE.txt | llvm-exception
fast_float                            | libfast-float-dev                | FastFloat                                      | MIT (Expat) or Apache-2.0, at the user's choice, used here under MIT: the copyright file below | copyright
fmt                                   | libfmt-dev                       | fmt                                            | MIT: the copyright file below | copyright
TABLE

# library_rows: the table's rows, each "library|packages|inputs|license|notice"
# without the blanks around the columns.
library_rows() {
    sed -e 's/[[:space:]]*|[[:space:]]*/|/g' -e 's/[[:space:]]*$//' <<<"$library_table"
}

# trace_inputs BUILD: what the linker's trace of BUILD's program names
# (link-trace.txt), one "FILE|MEMBER" a line, MEMBER - for a file that is
# no archive member: each member of an archive, each object. An archive or
# a linker script named on its own line is only where members come from,
# so it is left out. FILE is relative to BUILD where the linker had it so.
trace_inputs() {
    local build=$1 trace line file magic
    trace=$(fact "$build" link_trace)
    if [ -z "$trace" ] || [ ! -s "$trace" ]; then
        fail "$build: no linker's trace of the program (link-trace.txt, QUIZ_LINK_TRACE)"
    fi
    local inputs=()
    while IFS= read -r line; do
        case $line in
        "("*")"?*) file=${line%%)*}; inputs+=("${file#(}|${line#*)}") ;;   # GNU ld: (archive)member
        *?"("*")") file=${line##*(}; inputs+=("${line%(*}|${file%)}") ;;   # lld: archive(member)
        *)
            file=$line
            [[ $file == /* ]] || file=$build/$file
            [ -f "$file" ] || fail "$build: the linker's trace names $line, which is no file"
            # An object is neither an archive nor text (a linker script).
            magic=$(head -c 7 "$file" | tr -d '\0')
            if [ "$magic" != '!<arch>' ] && [ "$magic" != '!<thin>' ] &&
                LC_ALL=C grep -qU '[^[:print:][:space:]]' <(head -c 512 "$file"); then
                inputs+=("$line|-")
            fi ;;
        esac
    done <"$trace"
    printf '%s\n' "${inputs[@]}" | sort -u
}

# linked_inputs BUILD: every input of BUILD's program that is not built
# from the project's own source (the files of BUILD), one "FILE|MEMBER" a
# line, FILE absolute: the linker's trace; the CMake package folder of
# each library of headers alone that the build used (fast_float, fmt);
# for Emscripten, the JavaScript runtime that emcc writes around the
# module, from its src/ (preamble.js stands for it).
linked_inputs() {
    local build=$1 file member path own inputs
    own=$(realpath -e "$build") || exit 1
    inputs=$(trace_inputs "$build") || exit 1
    while IFS='|' read -r file member; do
        [[ $file == /* ]] || file=$build/$file
        path=$(realpath -e "$file") || fail "$build: no $file, which the linker's trace names"
        [[ $path == "$own"/* ]] || echo "$path|$member"
    done <<<"$inputs"
    if [ "$(fact "$build" decimal_reader)" = fast_float ]; then
        echo "$(realpath -e "$(fact "$build" fast_float_dir)")|-"
    fi
    if [ "$(fact "$build" shortest_digits)" = fmt ]; then
        echo "$(realpath -e "$(fact "$build" fmt_dir)")|-"
    fi
    if [ "$(fact "$build" system)" = Emscripten ]; then
        echo "$(realpath -e "$(fact "$build" emscripten_root)/src/preamble.js")|-"
    fi
}

# linked_libraries BUILD: each library in BUILD's program, one a line,
# "library|license|notice|Debian package|its version|source package|source
# version" (a library that came from two packages has two lines): each
# linked input, through the Debian package that holds it, to its row of
# library_table. Fails, naming them, on inputs that no row takes.
linked_libraries() {
    local build=$1 file member name package row library packages inputs license notice found linked
    local -A package_of=()
    local -a rows unknown=() taken=()
    mapfile -t rows < <(library_rows)
    linked=$(linked_inputs "$build") || exit 1
    while IFS='|' read -r file member; do
        if [ -z "${package_of[$file]+set}" ]; then
            package_of[$file]=$(dpkg-query -S "$file" 2>/dev/null | sed -n '1s/[:,].*//p')
        fi
        package=${package_of[$file]}
        name=${file##*/}
        [ "$member" = - ] || name="$name($member)"
        [ -n "$package" ] || { unknown+=("$name ($file): in no Debian package"); continue; }
        found=
        for row in "${rows[@]}"; do
            IFS='|' read -r library packages inputs license notice <<<"$row"
            if matches_any "$package" "$packages" && matches_any "$name" "$inputs"; then
                taken+=("$library|$license|$notice|$package")
                found=1
                break
            fi
        done
        [ -n "$found" ] || unknown+=("$name, of the Debian package $package")
    done <<<"$linked"
    if [ "${#unknown[@]}" -gt 0 ]; then
        printf '  %s\n' "${unknown[@]}" | sort -u | head -20 >&2
        fail "$build: the program contains what no library of tools/release.sh's library_table takes (${#unknown[@]} inputs, above)"
    fi
    local versions
    while IFS='|' read -r library license notice package; do
        versions=$(dpkg-query -W -f='${Package}|${Version}|${source:Package}|${source:Version}' "$package") || exit 1
        printf '%s|%s|%s|%s\n' "$library" "$license" "$notice" "$versions"
    done < <(printf '%s\n' "${taken[@]}" | sort -u)
}

# matches_any WORD GLOBS: whether WORD matches one of GLOBS (between commas).
matches_any() {
    local glob
    local -a globs
    IFS=, read -r -a globs <<<"$2"
    for glob in "${globs[@]}"; do
        # shellcheck disable=SC2053
        [[ $1 == $glob ]] && return 0
    done
    return 1
}

# npm_packages: the npm packages of the web page, one a line:
# "name|version|license", as web/package-lock.json of the source archive
# pins its dependencies (those of the site, not the test's tools).
npm_packages() {
    node -e '
        const lock = require(process.argv[1]);
        for (const name of Object.keys(lock.packages[""].dependencies).sort()) {
            const p = lock.packages["node_modules/" + name];
            console.log([name, p.version, p.license].join("|"));
        }' "$src/web/package-lock.json"
}

# write_notice BUILD OUT: the notice of BUILD's program, naming each
# library it contains (linked_libraries), its license, and the Debian
# packages (binary and source, with their versions) it came from, with the
# copyright notices of those whose licenses ask for their notice to travel
# with the program; for the web page, also each script from npm beside the
# program.
write_notice() {
    local build=$1 out=$2 libraries library rows license notice package package_version source source_version
    local copyrights=() names=()
    libraries=$(linked_libraries "$build") || exit 1
    mapfile -t names < <(cut -d'|' -f1 <<<"$libraries" | uniq)
    {
        echo "Third-party notices for the program of $name (LICENSE covers the project's own code)."
        echo
        echo "The program is linked statically: it contains these libraries, each under its own license."
        echo "Each came from the Debian package named, built from the Debian source package named;"
        echo "its exact source is that source package at that version (apt-get source SOURCE=VERSION,"
        echo "or https://snapshot.debian.org/package/SOURCE/VERSION/)."
        for library in "${names[@]}"; do
            rows=$(awk -F'|' -v library="$library" '$1 == library' <<<"$libraries")
            IFS='|' read -r _ license notice _ <<<"$rows"
            echo
            echo "* $library"
            while IFS='|' read -r _ _ _ package package_version source source_version; do
                echo "  Debian package $package $package_version, source package $source $source_version"
                case $notice in
                copyright) copyrights+=("/usr/share/doc/$package/copyright") ;;
                musl-copyright) copyrights+=("$(dpkg-query -L "$package" | grep '/musl/COPYRIGHT$')") ;;
                emscripten-copyright) copyrights+=("emscripten:/usr/share/doc/$package/copyright") ;;
                esac
            done <<<"$rows"
            echo "  license: $license"
            case $notice in
            relink)
                echo "  The GNU C Library is linked statically. As the LGPL asks, anyone can relink the"
                echo "  program with a modified library: the source archive $name.tar.gz holds all of the"
                echo "  program's source and build scripts (RELEASING.md), and builds the program"
                echo "  against whatever C library its compiler finds." ;;
            gcc-exception)
                echo "  The GCC Runtime Library Exception allows programs compiled with GCC to contain this"
                echo "  runtime library under the program's own license." ;;
            llvm-exception)
                echo "  The LLVM exception allows programs compiled with it to contain this library"
                echo "  without its notice." ;;
            esac
        done
        if [ "$(fact "$build" system)" = Emscripten ]; then
            local version license
            echo
            echo "The web page also holds these scripts from npm, at the versions web/package-lock.json pins,"
            echo "each with its license file beside it:"
            while IFS='|' read -r what version license; do
                echo
                echo "* $what $version"
                echo "  license: $license, ${what##*/}.LICENSE"
            done < <(npm_packages)
        fi
        local file
        for file in $(printf '%s\n' "${copyrights[@]}" | sort -u); do
            echo
            case $file in
            emscripten:*)
                # Emscripten's own part of its package's copyright file:
                # the paragraph of its files, and the MIT license's text.
                echo "=== Emscripten's copyright and license, from ${file#*:}"
                awk 'BEGIN { RS = "" } /^Files:\n \*\n/ || /^License: Expat\n/ { print; print "" }' "${file#*:}" ;;
            *)
                echo "=== $file"
                cat "$file" ;;
            esac
        done
    } >"$out"
}

# shipped_program ROW: sets target, archive (its file name in dist/) and
# package (the folder that the archive holds) for a row of the table.
shipped_program() {
    local ships_as
    read -r target _ _ _ _ ships_as <<<"$1"
    archive=$name-$ships_as
    package=${archive%.zip}
    package=${package%.tar.gz}
}

release_build() {
    command -v git >/dev/null && [ -e .git ] || fail "needs a git checkout"
    [ "$(dpkg --print-architecture)" = amd64 ] || fail "builds on amd64 (its own program and the package are amd64's)"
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

    # Each shipped program, with the README, the LICENSE and its NOTICE,
    # and in a .tar.gz its manual page.
    local row target archive package dir
    for row in "${shipped[@]}"; do
        shipped_program "$row"
        dir=build-release-$target
        build_program "$target" "$top/$dir/stage"
        mkdir -p "$dir/$package"
        if [ "$(fact "$dir" system)" = Emscripten ]; then
            cp -R "$dir/site/." "$dir/$package/"
        else
            install -m 755 "$dir"/stage/bin/* "$dir/$package/"
        fi
        install -m 644 "$src/README.md" "$src/LICENSE" "$dir/$package/"
        write_notice "$dir" "$dir/$package/NOTICE"
        chmod 644 "$dir/$package/NOTICE"
        case $archive in
        *.tar.gz)
            install -m 644 "$dir/stage/share/man/man1/even-odd-quiz.1" "$dir/$package/"
            tar_gz "$dir" "$package" "dist/$archive" ;;
        *.zip) zip_dir "$dir" "$package" "$top/dist/$archive" ;;
        esac
    done

    # The Debian package, built by debhelper from the source archive, with
    # the time stamps a plain dpkg-buildpackage gives it: debian/changelog's.
    echo "== $deb"
    mkdir build-release-deb
    tar -xzf "dist/$name.tar.gz" -C build-release-deb
    build_deb "build-release-deb/$name" build-release-deb/release.log
    cp "build-release-deb/$deb" dist/

    (cd dist && sha256sum $(ls | grep -vx SHA256SUMS) >SHA256SUMS)
    echo "== dist/"
    (cd dist && ls -l)
}

# build_deb SOURCE LOG: dpkg-buildpackage in SOURCE, the unpacked source
# archive, with SOURCE_DATE_EPOCH left for it to take from debian/changelog.
build_deb() {
    (cd "$1" && env -u SOURCE_DATE_EPOCH DEB_BUILD_OPTIONS="parallel=$jobs" dpkg-buildpackage -b -us -uc) >"$2" 2>&1 ||
        { cat "$2"; fail "dpkg-buildpackage failed"; }
}

# e2e TESTS ARCHIVE_DIR PROGRAM SYSTEM LAUNCHER...: the host build's
# end-to-end tests (TESTS, its tests folder) against PROGRAM run by
# LAUNCHER; output in ARCHIVE_DIR.log, shown when a test fails. What a
# program of SYSTEM cannot meet, the tests skip.
e2e() {
    local tests=$1 archive=${2##*/} log=$2.log program=$3 system=$4
    shift 4
    local test_name status=0
    : >"$log"
    for test_name in dialogue_test interaction_test hostile_input_test; do
        QUIZ_PROGRAM=$program QUIZ_LAUNCHER="$*" QUIZ_TARGET_SYSTEM=$system \
            timeout 900 "$tests/$test_name" --gtest_brief=1 >>"$log" 2>&1 || status=1
    done
    if [ "$status" -eq 0 ]; then
        echo "end-to-end tests passed: $archive: $(grep -o 'PASSED  \] [0-9]* tests' "$log" | awk '{s += $3} END {print s}') tests"
    else
        cat "$log"
        echo "end-to-end tests FAILED: $archive"
    fi
    return "$status"
}

# play PROGRAM...: the pinned turn (tests/pinned_turn/), its output byte
# for byte (standard error is let through: wine writes there as it makes
# a prefix).
play() {
    local out status=0
    out=$(mktemp)
    "$@" <"$top/tests/pinned_turn/answers" >"$out" || status=$?
    [ "$status" -eq 0 ] || fail "$*: exit status $status"
    cmp -s "$out" "$top/tests/pinned_turn/output" || fail "$*: the game differs: $(cat "$out")"
    rm -f "$out"
}

# launcher ROW: the words that run the row's programs (its emulator: a
# qemu-user program, a script of cmake/toolchains/, or Node.js with the
# runner of the WebAssembly program), or none.
launcher() {
    local emulator
    read -r _ _ _ emulator _ <<<"$1"
    case $emulator in
    -) ;;
    qemu-*) echo "$emulator" ;;
    node) echo "node $top/web/run-node.mjs" ;;
    *) echo "$top/cmake/toolchains/$emulator" ;;
    esac
}

# play_page ARCHIVE SITE NATIVE: the web page SITE, unpacked from ARCHIVE,
# opened from file:// in headless Chromium, plays its first game of
# web/test/browser_test.mjs, compared with the program NATIVE at a
# terminal; the test's tools from npm as web/package-lock.json pins them.
play_page() {
    mkdir "$work/web-npm"
    cp web/package.json web/package-lock.json "$work/web-npm/"
    (cd "$work/web-npm" && npm ci --no-audit --no-fund --silent) || fail "npm ci of the browser test's tools failed"
    QUIZ_NATIVE_PROGRAM=$3 node web/test/browser_test.mjs "$2" "$work/web-npm" "$work" --one-game ||
        fail "$1: the game in Chromium failed"
    echo "$1: a game in Chromium, from file://: good"
}

# notice_names NOTICE LIBRARIES: whether the file NOTICE names each
# library of LIBRARIES (linked_libraries' lines) as write_notice does: an
# entry that begins with the line "* LIBRARY" and holds, up to the next
# blank line, the library's license and each Debian package it came from,
# at its version. Tells each one that it misses.
notice_names() {
    local notice=$1 library license package version source source_version entry status=0
    [ -n "$2" ] || { echo "$notice: no library to look for" >&2; return 1; }
    while IFS='|' read -r library license _ package version source source_version; do
        entry=$(awk -v heading="* $library" '$0 == heading { entry = 1; next } entry && $0 == "" { exit } entry' "$notice")
        if [ -z "$entry" ]; then
            echo "$notice: no entry \"* $library\"" >&2
            status=1
            continue
        fi
        grep -qxF "  license: $license" <<<"$entry" ||
            { echo "$notice: the entry of $library does not give its license: $license" >&2; status=1; }
        grep -qxF "  Debian package $package $version, source package $source $source_version" <<<"$entry" ||
            { echo "$notice: the entry of $library does not name the Debian package $package $version" >&2; status=1; }
    done <<<"$2"
    return "$status"
}

release_test() {
    local tests=${1:?the tests folder of a host build}
    [ -x "$tests/dialogue_test" ] || fail "no end-to-end tests in $tests"
    [ -f "dist/SHA256SUMS" ] || fail "no dist/SHA256SUMS: make release first"
    echo "== SHA256SUMS"
    (cd dist && sha256sum -c SHA256SUMS)
    [ "$(ls dist | grep -cvx SHA256SUMS)" -eq "$(wc -l <dist/SHA256SUMS)" ] || fail "SHA256SUMS misses a file of dist/"

    work=$(mktemp -d)
    export WINEPREFIX=$work/wine
    trap 'wineserver -k 2>/dev/null || true; rm -rf "$work"' EXIT

    # Each program as shipped: unpacked from its archive, which holds
    # exactly its files (the web page: its build's site folder, with the
    # README and NOTICE); its notice naming each library of its build at
    # the version linked, and the web page's each npm package at its
    # pinned version; a Linux program's stack not executable; one pinned
    # turn under its emulator (which for wine also makes wine's prefix and
    # starts its session, before the tests time a start); the web page
    # also plays a game in Chromium.
    echo "== the archived programs"
    local row target archive package program system runs=() expected what pkg_version rest flags libraries stack_faults=()
    for row in "${shipped[@]}"; do
        shipped_program "$row"
        system=$(fact "build-release-$target" system)
        case $archive in
        *.tar.gz) tar -xzf "dist/$archive" -C "$work"; expected="LICENSE NOTICE README.md even-odd-quiz even-odd-quiz.1 " ;;
        *.zip) (cd "$work" && unzip -q "$top/dist/$archive"); expected="LICENSE NOTICE README.md even-odd-quiz.exe " ;;
        esac
        [ "$system" != Emscripten ] ||
            expected=$({ ls "build-release-$target/site"; printf '%s\n' LICENSE NOTICE README.md; } | sort -u | tr '\n' ' ')
        [ "$(cd "$work/$package" && ls | tr '\n' ' ')" = "$expected" ] ||
            fail "$archive holds other files than $expected: $(ls "$work/$package")"
        program=$(find "$work/$package" -maxdepth 1 -type f -name 'even-odd-quiz*' ! -name '*.1')
        libraries=$(linked_libraries "build-release-$target") || exit 1
        notice_names "$work/$package/NOTICE" "$libraries" ||
            fail "$archive: its NOTICE does not name what its program contains"
        if [ "$system" = Emscripten ]; then
            while IFS='|' read -r what pkg_version rest; do
                grep -qxF "* $what $pkg_version" "$work/$package/NOTICE" ||
                    fail "$archive: its NOTICE does not name the npm package $what $pkg_version"
            done < <(src=$top npm_packages)
        fi
        # The stack of an ELF program (Linux's); not of a Windows program,
        # nor of the WebAssembly one.
        if [ "$system" = Linux ]; then
            if [ "$(head -c 4 "$program" | od -An -tx1 | tr -d ' ')" != 7f454c46 ]; then
                stack_faults+=("$archive: the program is no ELF file")
            else
                flags=$(readelf -lW "$program" | awk '$1 == "GNU_STACK" { print $7 }')
                [ "$flags" = RW ] || stack_faults+=("$archive: the program's stack is not RW but ${flags:-executable (no GNU_STACK)}")
            fi
        fi
        # shellcheck disable=SC2046
        play $(launcher "$row") "$program"
        runs+=("$work/$package $program $system $(launcher "$row")")
        echo "$archive: its files, its NOTICE and the pinned turn: good"
        [ "$system" != Emscripten ] || play_page "$archive" "$work/$package" "$tests/../even-odd-quiz"
    done

    # The end-to-end tests against each, JOBS archives at a time.
    echo "== end-to-end tests of the archived programs"
    local run running=0 failed=0
    for run in "${runs[@]}"; do
        if [ "$running" -ge "$jobs" ]; then
            wait -n || failed=1
            running=$((running - 1))
        fi
        # shellcheck disable=SC2086
        e2e "$tests" $run &
        running=$((running + 1))
    done
    while [ "$running" -gt 0 ]; do
        wait -n || failed=1
        running=$((running - 1))
    done
    [ "$failed" -eq 0 ] || fail "end-to-end tests of an archived program failed"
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

    # Told last, so that one program's stack hides no other fault.
    echo "== the stacks of the Linux programs"
    if [ "${#stack_faults[@]}" -gt 0 ]; then
        printf '%s\n' "${stack_faults[@]}" >&2
        fail "a Linux program has an executable stack"
    fi
    echo "every Linux program's stack: RW, not executable"
}

# Two releases of HEAD, built side by side: dist/ here, and a second one
# in a clone in another folder and another time zone; their SHA256SUMS
# must be the same. Then the .deb of a plain dpkg-buildpackage of the
# source archive, as anyone builds it, must be dist/'s byte for byte.
release_check() {
    work=$(mktemp -d)
    trap 'rm -rf "$work"' EXIT
    git clone -q --no-checkout . "$work/second-clone"
    git -C "$work/second-clone" checkout -q --detach "$(git rev-parse HEAD)"
    local status=0 second_status=0
    (cd "$work/second-clone" && TZ=Pacific/Kiritimati JOBS=$jobs tools/release.sh build >"$work/build.log" 2>&1) &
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
    mkdir "$work/plain"
    tar -xzf "dist/$name.tar.gz" -C "$work/plain"
    build_deb "$work/plain/$name" "$work/plain/build.log"
    cmp "dist/$deb" "$work/plain/$deb" || fail "a plain dpkg-buildpackage makes another $deb"
    echo "reproducible: a plain dpkg-buildpackage of the source archive makes the same $deb"
}

# Sourced (by the release's own tests), it only defines its functions.
[ "${BASH_SOURCE[0]}" = "$0" ] || return 0
case ${1:-} in
    build) release_build ;;
    test) release_test "${2:-}" ;;
    check) release_check ;;
    *) fail "usage: $0 build | test HOST_TESTS_DIR | check" ;;
esac
