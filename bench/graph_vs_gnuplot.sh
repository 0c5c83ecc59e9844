#!/usr/bin/env bash
# Twelve curves drawn end to end through the function-graph dialog (four
# circles, four ellipses, four hyperbolas added by the dialog script, the
# graph inserted and the dialog closed: `quorblex functiongraph` from process
# start to its end) against gnuplot drawing the same twelve curves on the same
# -6..6 axes to SVG. The two runs alternate so the machine's drifts fall on
# both alike; medians of wall and processor time (user + system). Every round
# starts from a copy of the same host, set up by one command beforehand.
# Usage: bash bench/graph_vs_gnuplot.sh [BIN_DIR] [ROUNDS]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bin=${1:-$root/build-bench/bin}
rounds=${2:-11}
command -v gnuplot > /dev/null || bash "$root/scripts/deps.sh" bench
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

export QUORBLEX_WORD_HOME=$work/ready/word QUORBLEX_DATA=$work/data ProgramFiles=$work/pf
export QUORBLEX_PROMPT_LOG=$work/prompts.log QUORBLEX_PROMPT_SCRIPT=$work/answers.txt QT_QPA_PLATFORM=offscreen
[ -n "${XDG_RUNTIME_DIR:-}" ] || { export XDG_RUNTIME_DIR=$work/xdg; mkdir -m 700 "$XDG_RUNTIME_DIR"; }
"$bin/wordhost" new > /dev/null
# A teacher's host is set up once: the first command installs the add-in and
# attaches the template. One command that only opens and cancels the dialog
# does that here, so the rounds time the graph, not the first-time set-up.
echo "click cmdCancel" > "$work/prime.txt"
QUORBLEX_PROMPT_SCRIPT=$work/prime.txt "$bin/quorblex" functiongraph > /dev/null

{
  echo "click Command1_1"  # the view one step larger: -6..6
  echo "tab SSTab1 #8"
  for r2 in 1 2 3 4; do printf 'set txtR2 %s\nclick cmdOK_Y\n' "$r2"; done
  echo "tab SSTab1 #9"
  for ab in "16 4" "9 4" "25 9" "16 9"; do
    set -- $ab
    printf 'set txtA2_TY %s\nset txtB2_TY %s\nclick cmdOK_TY\n' "$1" "$2"
  done
  echo "tab SSTab1 #10"
  for ab in "1 1" "4 1" "1 4" "4 4"; do
    set -- $ab
    printf 'set txtA2_SQX %s\nset txtB2_SQX %s\nclick cmdOK_SQX\n' "$1" "$2"
  done
  echo "click cmdOK"
  echo "click cmdCancel"
} > "$work/answers.txt"

# The same curves, parametric, each hyperbola as its two branches.
cat > "$work/curves.gp" <<GP
set terminal svg size 600,600
set output '$work/curves.svg'
set parametric
set size square
set xrange [-6:6]
set yrange [-6:6]
set trange [-pi:pi]
set xzeroaxis
set yzeroaxis
set samples 200
unset key
plot sqrt(1)*cos(t),sqrt(1)*sin(t), sqrt(2)*cos(t),sqrt(2)*sin(t), sqrt(3)*cos(t),sqrt(3)*sin(t), \
     2*cos(t),2*sin(t), 4*cos(t),2*sin(t), 3*cos(t),2*sin(t), 5*cos(t),3*sin(t), 4*cos(t),3*sin(t), \
     1*cosh(t/1.3),1*sinh(t/1.3), -1*cosh(t/1.3),1*sinh(t/1.3), \
     2*cosh(t/1.3),1*sinh(t/1.3), -2*cosh(t/1.3),1*sinh(t/1.3), \
     1*cosh(t/1.3),2*sinh(t/1.3), -1*cosh(t/1.3),2*sinh(t/1.3), \
     2*cosh(t/1.3),2*sinh(t/1.3), -2*cosh(t/1.3),2*sinh(t/1.3)
GP

python3 - "$bin" "$work" "$rounds" <<'PY'
import os, shutil, statistics, subprocess, sys, time
bin, work, rounds = sys.argv[1], sys.argv[2], int(sys.argv[3])
def timed(argv):
    start = time.monotonic()
    p = subprocess.Popen(argv, stdout=subprocess.DEVNULL)
    _, status, ru = os.wait4(p.pid, 0)
    wall = (time.monotonic() - start) * 1e3
    p.returncode = os.waitstatus_to_exitcode(status)
    if p.returncode != 0: sys.exit(f"{argv[0]} failed with {p.returncode}")
    return wall, (ru.ru_utime + ru.ru_stime) * 1e3
q, g = [], []
for _ in range(rounds):
    # A fresh host every round: the graph lands on the same empty document.
    shutil.rmtree(f"{work}/run", ignore_errors=True)
    shutil.copytree(f"{work}/ready", f"{work}/run")
    os.environ["QUORBLEX_WORD_HOME"] = f"{work}/run/word"
    q.append(timed([f"{bin}/quorblex", "functiongraph"]))
    g.append(timed(["gnuplot", f"{work}/curves.gp"]))
    if os.path.getsize(f"{work}/curves.svg") == 0: sys.exit("gnuplot drew nothing")
shapes = subprocess.run([f"{bin}/wordhost", "show"], capture_output=True, text=True, check=True).stdout
# The graph the dialog inserted must hold the twelve curves, or the figure measures something else.
drawn = [shapes.count(f'"{kind}：') for kind in ("圆", "椭圆", "双曲线左支", "双曲线右支")]
if drawn != [4, 4, 4, 4]: sys.exit(f"the inserted graph holds circles, ellipses, hyperbola branches {drawn}")
med = lambda runs, i: statistics.median(r[i] for r in runs)
print(f"twelve curves, median of {rounds} alternating rounds")
for i, what in ((0, "time from start to end"), (1, "processor time")):
    a, b = med(q, i), med(g, i)
    print(f"  {what}: quorblex functiongraph {a:.1f} ms, gnuplot to SVG {b:.1f} ms; x{a / b:.2f}")
PY
