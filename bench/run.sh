#!/usr/bin/env bash
# Runs the benchmarks of a build made with -DQUIZ_BENCH=ON and prints one
# line per figure: name, measured, goal, PASS or MISS. Every goal is a ratio
# of two things measured side by side in this run.
#
#   bench/run.sh BUILD_DIR [micro] [startup] [game] [short] [long] [pipe]   (default: all six)
#
# Scratch files go to a temporary directory (on /dev/shm when it has room,
# else $TMPDIR or /tmp), removed at exit. BENCH_RUNS sets how many runs the
# best timing is taken from (default 3). BENCH_BASELINE names the build
# folder of another commit, whose instructions per turn the short part
# measures beside this build's.

# The commands timed are single-quoted on purpose: best_time evaluates them.
# shellcheck disable=SC2016
set -euo pipefail
export LC_ALL=C

build=${1:?usage: bench/run.sh BUILD_DIR [micro] [startup] [game] [short] [long] [pipe]}
shift
parts=("$@")
[[ ${#parts[@]} -gt 0 ]] || parts=(micro startup game short long pipe)

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
quiz=$build/even-odd-quiz
plain=$build/bench/plain_quiz
micro_bench=$build/bench/number_text_bench
gen=("${PYTHON:-python3}" "$here/make_input.py")
runs=${BENCH_RUNS:-3}
gnu_time=/usr/bin/time

for program in "$quiz" "$plain" "$micro_bench"; do
    [[ -x $program ]] || { echo "run.sh: $program is missing: build with -DQUIZ_BENCH=ON first" >&2; exit 2; }
done
[[ -x $gnu_time ]] || { echo "run.sh: GNU time ($gnu_time) is needed for peak RSS (apt-get install time)" >&2; exit 2; }

# Room for the 1 GiB answers, in memory if possible.
if [[ -d /dev/shm && -w /dev/shm ]] && (($(df -Pk /dev/shm | awk 'NR == 2 { print $4 }') > 3 * 1024 * 1024)); then
    scratch=$(mktemp -d /dev/shm/even-odd-quiz-bench.XXXXXX)
else
    scratch=$(mktemp -d "${TMPDIR:-/tmp}/even-odd-quiz-bench.XXXXXX")
fi
trap 'rm -rf "$scratch"' EXIT

row() { printf '%-40s %-44s %-16s %s\n' "$1" "$2" "$3" "$4"; }
# verdict VALUE OP LIMIT: PASS when VALUE OP LIMIT holds (OP is <= or >=).
verdict() { awk -v v="$1" -v l="$3" -v op="$2" 'BEGIN { ok = op == "<=" ? v <= l : v >= l; print ok ? "PASS" : "MISS" }'; }
calc() { awk "BEGIN { printf \"%s\", $1 }"; }

# best_time COMMAND: "ELAPSED CPU", the shortest wall-clock time and the
# shortest CPU time (user + system of every process of COMMAND) in seconds
# over $runs runs of COMMAND, evaluated by the shell, so it may hold
# redirections and pipes. Clocks of the shell rather than GNU time's, which
# counts in hundredths of a second. The CPU time tells how much of the wall
# clock went to other processes on a busy machine.
best_time() {
    local best="" best_cpu="" pair t0 t1 i
    for ((i = 0; i < runs; i++)); do
        times >"$scratch/times.0"
        t0=$EPOCHREALTIME
        eval "$1"
        t1=$EPOCHREALTIME
        times >"$scratch/times.1"
        # A command substitution, waited for before the next run begins.
        pair=$(awk -v a="$t0" -v b="$t1" -v best="$best" -v best_cpu="$best_cpu" '
            function seconds(t) { split(t, p, "m"); return p[1] * 60 + substr(p[2], 1, length(p[2]) - 1) }
            FNR == 2 { cpu += (FILENAME ~ /1$/ ? 1 : -1) * (seconds($1) + seconds($2)) }
            END {
                d = b - a
                if (best == "" || d < best) best = d
                if (best_cpu == "" || cpu < best_cpu) best_cpu = cpu
                printf "%.6f %.6f", best, best_cpu
            }' "$scratch/times.0" "$scratch/times.1")
        best=${pair% *}
        best_cpu=${pair#* }
    done
    echo "$best $best_cpu"
}

# peak_kib FILE: the largest peak RSS recorded by GNU time -v -a -o FILE.
peak_kib() { awk -F': ' '/Maximum resident set size/ { if ($2 > m) m = $2 } END { print m + 0 }' "$1"; }

micro() {
    local json=$build/bench/number_text_bench.json
    # CPU time rather than wall-clock time, and the fastest of the interleaved
    # repetitions: other processes share the cores and only ever add time.
    "$micro_bench" --benchmark_repetitions=9 --benchmark_min_time=0.1 --benchmark_enable_random_interleaving=true \
        --benchmark_out="$json" --benchmark_out_format=json \
        >/dev/null 2>"$scratch/micro.log" || { cat "$scratch/micro.log" >&2; return 1; }
    "${PYTHON:-python3}" - "$json" <<'EOF'
import json, sys

runs = {}
for b in json.load(open(sys.argv[1]))["benchmarks"]:
    if b.get("run_type") == "iteration" and (b["run_name"] not in runs or b["cpu_time"] < runs[b["run_name"]]["cpu_time"]):
        runs[b["run_name"]] = b

def ns(name):  # least CPU nanoseconds per item
    return 1e9 / runs[name]["items_per_second"]

def row(name, measured, goal, ok):
    print(f"{name:<40} {measured:<44} {goal:<16} {'PASS' if ok else 'MISS'}")

for s in ("shortest", "digits17", "small_int", "long100"):
    a, b = ns(f"parse/{s}"), ns(f"from_chars/{s}")
    row(f"parse_number / from_chars, {s}", f"{a / b:.2f}x ({a:.1f} / {b:.1f} ns)", "<= 1.15x", a / b <= 1.15)
a, b = ns("parse/unicode"), ns("parse/shortest")
row("parse_number unicode / ascii", f"{a / b:.2f}x ({a:.1f} / {b:.1f} ns)", "<= 3x", a / b <= 3)
for s, goal in (("shortest", 1.15), ("typed", 1.0), ("canada", 1.05), ("mesh", 1.0)):
    if f"format/{s}" not in runs:
        row(f"format_number / to_chars, {s}", f"not run: no {s}.txt in ../shared/data/bench", f"<= {goal}x", False)
        continue
    a, b = ns(f"format/{s}"), ns(f"to_chars/{s}")
    row(f"format_number / to_chars, {s}", f"{a / b:.2f}x ({a:.1f} / {b:.1f} ns)", f"<= {goal}x", a / b <= goal)
ascii = max(runs[f"parse/{s}"]["allocs"] for s in ("shortest", "digits17", "small_int", "long100"))
uni = runs["parse/unicode"]["allocs"]
row("operator new per 4096 parses, ascii", f"{ascii:.0f}", "0", ascii == 0)
row("operator new per 4096 parses, unicode", f"{uni:.0f}", "0", uni == 0)
EOF
}

# Start-up: the quiz on an empty standard input, which ends it at once, and
# /bin/true, spawned alternately by python's posix_spawn, whose own cost per
# run is far below a shell's fork (no hyperfine needed).
startup() {
    local n=1000
    "${PYTHON:-python3}" - "$quiz" "$n" <<'EOF'
import os, statistics, sys, time

quiz, n = sys.argv[1], int(sys.argv[2])
null = os.open(os.devnull, os.O_RDWR)
actions = [(os.POSIX_SPAWN_DUP2, null, 0), (os.POSIX_SPAWN_DUP2, null, 1), (os.POSIX_SPAWN_DUP2, null, 2)]

def run(argv):
    start = time.perf_counter_ns()
    pid = os.posix_spawn(argv[0], argv, {}, file_actions=actions)
    _, status = os.waitpid(pid, 0)
    return time.perf_counter_ns() - start, os.waitstatus_to_exitcode(status)

times = {"quiz": [], "true": []}
codes = set()
for _ in range(n):  # interleaved, so that drift hits both alike
    t, code = run([quiz])
    times["quiz"].append(t)
    codes.add(code)
    times["true"].append(run(["/bin/true"])[0])
q, t = statistics.median(times["quiz"]) / 1e3, statistics.median(times["true"]) / 1e3
ok = q / t <= 0.9 and codes == {1}
print(f"{'start-up: quiz < /dev/null / true':<40} {f'{q / t:.2f}x ({q:.0f} / {t:.0f} us, median of {n})':<44} {'<= 0.9x':<16} {'PASS' if ok else 'MISS'}"
      + ("" if codes == {1} else f"  (quiz exit status {sorted(codes)}, expected 1)"))
EOF
}

# ratio_row NAME NUMERATOR DENOMINATOR OP GOAL [NOTE]: a row for the ratio of
# two best_time results; the verdict goes by wall-clock time, the CPU-time
# ratio is shown beside it.
ratio_row() {
    local name=$1 op=$4 goal=$5 note=${6:-} a a_cpu b b_cpu r r_cpu
    read -r a a_cpu <<<"$2"
    read -r b b_cpu <<<"$3"
    r=$(calc "$a / $b")
    r_cpu=$(calc "$a_cpu / ($b_cpu > 0 ? $b_cpu : 1e-6)")
    row "$name" "$(printf '%.2fx (%.3f / %.3f s; cpu %.2fx%s)' "$r" "$a" "$b" "$r_cpu" "$note")" "$op ${goal}x" "$(verdict "$r" "$op" "$goal")"
}

game() {
    local turns=$scratch/turns.txt out=$scratch/out.txt rss=$scratch/rss.txt
    "${gen[@]}" turns 1000000 1 >"$turns"
    "${gen[@]}" turns 100000 1 >"$scratch/turns100k.txt"
    "${gen[@]}" turns 2000 2 >"$scratch/small.txt"
    "${gen[@]}" turns 10 3 >"$scratch/ten.txt"

    # The baseline plays the same dialogue.
    "$quiz" <"$scratch/small.txt" >"$scratch/small.quiz"
    "$plain" <"$scratch/small.txt" >"$scratch/small.plain"
    if cmp -s "$scratch/small.quiz" "$scratch/small.plain"; then
        row "plain baseline output == quiz output" "identical over 2000 turns" "identical" PASS
    else
        row "plain baseline output == quiz output" "DIFFERENT over 2000 turns" "identical" MISS
    fi

    "$quiz" <"$turns" >"$out"
    local quiz_null quiz_pipe cat_null cat_pipe plain_null plain_pipe
    quiz_null=$(best_time '"$quiz" <"$turns" >/dev/null')
    cat_null=$(best_time 'cat "$out" >/dev/null')
    quiz_pipe=$(best_time '"$quiz" <"$turns" | cat >/dev/null')
    cat_pipe=$(best_time 'cat "$out" | cat >/dev/null')

    # The plain one over 100,000 turns first; over all 1,000,000 unless
    # that would take more than a minute a run.
    local plain100k scale=1 note=""
    plain100k=$(runs=1 best_time '"$plain" <"$scratch/turns100k.txt" >/dev/null')
    if [[ $(verdict "${plain100k%% *}" "<=" 6) == PASS ]]; then
        plain_null=$(best_time '"$plain" <"$turns" >/dev/null')
        plain_pipe=$(best_time '"$plain" <"$turns" | cat >/dev/null')
    else
        scale=10
        note="; plain: 100k turns x10"
        plain_null=$(best_time '"$plain" <"$scratch/turns100k.txt" >/dev/null')
        plain_pipe=$(best_time '"$plain" <"$scratch/turns100k.txt" | cat >/dev/null')
    fi
    plain_null=$(awk -v s="$scale" -v t="$plain_null" 'BEGIN { split(t, p, " "); print p[1] * s, p[2] * s }')
    plain_pipe=$(awk -v s="$scale" -v t="$plain_pipe" 'BEGIN { split(t, p, " "); print p[1] * s, p[2] * s }')

    # Peak RSS from separate runs, so that GNU time adds nothing to the timings.
    local rss_big rss_small r
    : >"$rss"
    for _ in 1 2 3; do "$gnu_time" -v -a -o "$rss" "$quiz" <"$turns" >/dev/null; done
    rss_big=$(peak_kib "$rss")
    : >"$rss"
    for _ in 1 2 3; do "$gnu_time" -v -a -o "$rss" "$quiz" <"$scratch/ten.txt" >/dev/null; done
    rss_small=$(peak_kib "$rss")

    ratio_row "1M turns: quiz / cat, > /dev/null" "$quiz_null" "$cat_null" "<=" 3
    ratio_row "1M turns: quiz / cat, | cat" "$quiz_pipe" "$cat_pipe" "<=" 3
    ratio_row "1M turns: plain / quiz, > /dev/null" "$plain_null" "$quiz_null" ">=" 20 "$note"
    ratio_row "1M turns: plain / quiz, | cat" "$plain_pipe" "$quiz_pipe" ">=" 20 "$note"
    r=$((rss_big - rss_small))
    row "peak RSS 1M turns - 10 turns" "$(printf '%+d KiB (%d / %d KiB)' "$r" "$rss_big" "$rss_small")" "<= +512 KiB" "$(verdict "$r" "<=" 512)"
    printf '  (1M turns: input %d bytes, output %d bytes)\n' "$(stat -c %s "$turns")" "$(stat -c %s "$out")"
}

# Instructions per turn (callgrind, which a busy machine does not move) of
# 200,000 piped turns whose numbers are all of one kind, beside those of
# the build in BENCH_BASELINE when it is set.
short() {
    local turns=200000 kind input ours theirs
    instructions() {  # instructions() QUIZ INPUT: instructions per turn
        valgrind --tool=callgrind --callgrind-out-file="$scratch/callgrind.out" "$1" <"$2" >/dev/null 2>&1 || :
        awk -v n="$turns" '/^summary:/ { printf "%.1f", $2 / n }' "$scratch/callgrind.out"
    }
    if ! command -v valgrind >/dev/null; then
        row "short answers: instructions per turn" "not run: no valgrind" "<= 1.02x" "-"
        return
    fi
    for kind in plain spaced arabic grouped; do
        input=$scratch/short-$kind.txt
        "${gen[@]}" short "$kind" "$turns" >"$input"
        ours=$(instructions "$quiz" "$input")
        if [[ -n ${BENCH_BASELINE:-} ]]; then
            theirs=$(instructions "$BENCH_BASELINE/even-odd-quiz" "$input")
            row "short $kind: instructions per turn" "$(printf '%.4fx (%s / %s)' "$(calc "$ours / $theirs")" "$ours" "$theirs")" "<= 1.02x" "$(verdict "$(calc "$ours / $theirs")" "<=" 1.02)"
        else
            row "short $kind: instructions per turn" "$ours (no BENCH_BASELINE to compare)" "<= 1.02x" "-"
        fi
        rm -f "$input"
    done
}

long() {
    local sizes=(10000000 100000000 1073741824) names=("10 MB" "100 MB" "1 GiB")
    local line=$scratch/line.txt out=$scratch/line.out rss=$scratch/rss.txt
    local kind i t k size per_byte worst over ratio name min max gbs gbs_cpu
    for kind in digits spaces; do
        per_byte=()
        worst=""
        for i in "${!sizes[@]}"; do
            size=${sizes[i]}
            "${gen[@]}" "$kind" "$size" >"$line"
            t=$(best_time '"$quiz" <"$line" >"$out"')
            grep -q 'Bravoooo' "$out" || { echo "run.sh: unexpected quiz output for a line of $size $kind" >&2; exit 1; }
            per_byte+=("$(calc "${t%% *} * 1e9 / $size")")
            [[ $i -lt 2 ]] || gbs_cpu=$(calc "$size / ${t##* } / 1e9")
            : >"$rss"
            "$gnu_time" -v -a -o "$rss" "$quiz" <"$line" >/dev/null
            k=$(peak_kib "$rss")
            # What the peak RSS holds beyond 1.5 times the line, in MiB.
            over=$(calc "($k * 1024 - 1.5 * $size) / 1048576")
            if [[ -z $worst ]] || [[ $(verdict "$over" ">=" "${worst%% *}") == PASS ]]; then
                worst="$over $(calc "$k * 1024 / $size") ${names[i]}"
            fi
            rm -f "$line" "$out"
        done
        min=$(printf '%s\n' "${per_byte[@]}" | sort -g | head -1)
        max=$(printf '%s\n' "${per_byte[@]}" | sort -g | tail -1)
        ratio=$(calc "$max / $min")
        row "long $kind: ns/byte at 10M / 100M / 1G" "$(printf '%.2f / %.2f / %.2f (max/min %.2fx)' "${per_byte[@]}" "$ratio")" "max/min <= 1.5x" "$(verdict "$ratio" "<=" 1.5)"
        gbs=$(calc "1 / ${per_byte[2]}")
        row "long $kind: speed at 1 GiB" "$(printf '%.2f GB/s (by cpu time %.2f GB/s)' "$gbs" "$gbs_cpu")" ">= 1 GB/s" "$(verdict "$gbs" ">=" 1)"
        read -r over ratio name <<<"$worst"
        row "long $kind: peak RSS / line, worst size" "$(printf '%.2fx at %s' "$ratio" "$name")" "<= 1.5x + 8 MiB" "$(verdict "$over" "<=" 8)"
    done
    # Peak RSS alone for 100 MB answers that the reader maps to ASCII: one
    # underscore amid digits, Arabic-Indic digits, digits between no-break
    # spaces.
    size=100000000
    for kind in underscore arabic nbsp; do
        "${gen[@]}" "$kind" "$size" >"$line"
        : >"$rss"
        "$gnu_time" -v -a -o "$rss" "$quiz" <"$line" >"$out"
        grep -q 'Bravoooo' "$out" || { echo "run.sh: unexpected quiz output for a line of $size bytes, $kind" >&2; exit 1; }
        k=$(peak_kib "$rss")
        over=$(calc "($k * 1024 - 1.5 * $size) / 1048576")
        row "long $kind: peak RSS / line, 100 MB" "$(printf '%.2fx' "$(calc "$k * 1024 / $size")")" "<= 1.5x + 8 MiB" "$(verdict "$over" "<=" 8)"
        rm -f "$line" "$out"
    done
}

# Answers of 256 MiB and 1 GiB of each kind through a pipe, as `cat FILE |
# even-odd-quiz`, beside `cat FILE | wc -c` on the same file, which reads
# the pipe and nothing more; and the quiz's peak RSS, which stays the same
# whatever the answer's length.
pipe() {
    local sizes=(268435456 1073741824) names=("256 MiB" "1 GiB")
    local kinds=(digits grouped arabic nbsp unreadable guess)
    local file=$scratch/answer.txt out=$scratch/answer.out rss=$scratch/rss.txt
    local kind i quiz_time wc_time k expected
    for kind in "${kinds[@]}"; do
        case $kind in
            unreadable) expected='unreadable number' ;;
            guess) expected='wrong' ;;
            *) expected='Bravoooo' ;;
        esac
        for i in "${!sizes[@]}"; do
            "${gen[@]}" "$kind" "${sizes[i]}" >"$file"
            { cat "$file" | "$quiz" >"$out" 2>&1; } || :
            grep -q "$expected" "$out" || { echo "run.sh: unexpected quiz output for ${names[i]} of $kind" >&2; exit 1; }
            quiz_time=$(best_time 'cat "$file" | { "$quiz" >/dev/null 2>&1 || :; }')
            wc_time=$(best_time 'cat "$file" | wc -c >/dev/null')
            : >"$rss"
            { cat "$file" | "$gnu_time" -v -a -o "$rss" "$quiz" >/dev/null 2>&1; } || :
            k=$(peak_kib "$rss")
            ratio_row "pipe $kind ${names[i]}: quiz / wc -c" "$quiz_time" "$wc_time" "<=" 1.5
            row "pipe $kind ${names[i]}: peak RSS" "$k KiB" "< 8192 KiB" "$(verdict "$k" "<=" 8191)"
            rm -f "$file" "$out"
        done
    done
}

# Timings are only as good as the machine is quiet.
echo "load average before the run: $(cut -d' ' -f1-3 /proc/loadavg) on $(nproc) cores"
row "figure" "measured" "goal" "result"
for part in "${parts[@]}"; do
    case $part in
        micro | startup | game | short | long | pipe) "$part" ;;
        *) echo "run.sh: unknown part $part" >&2; exit 2 ;;
    esac
done
