#!/bin/sh
# Runs inside the terminal emulator under test. It notes the terminal's
# settings and cursor before and after the program, and stays until the
# harness is done, so that the screen after the exit can still be read.
#
# Usage: in_terminal.sh RUNDIR PROGRAM
# The program runs in RUNDIR/work. The harness makes the files page.N,
# looked.pattern, looked.N, go, looked.before, start, looked.after and quit
# in RUNDIR; this script writes the others there:
#   pattern       the colour pattern is drawn (COMPAT_PATTERN set); waits
#                 for looked.pattern
#   shown.N       page.N is drawn; waits for looked.N
#   before        the screen is cleared; waits for looked.before
#   ready         the settings before are noted; waits for start
#   after         the program has ended; waits for looked.after
#   ended         the settings after are noted
# (with COMPAT_RECORD, out.bytes has what came before "before" and "after"
# once it holds the mark of the same name)
#   status, stty.before, stty.after, shape.*, visible.* (terminal answers in hex)
#   pids          this script's processes and the program's, for the harness
#                 to end when it stops
# With COMPAT_RECORD set the program runs under script(1), which keeps the
# bytes the emulator received (out.bytes) and the bytes its keys sent
# (in.bytes), on a pty of its own: the settings noted are that pty's, the one
# the program changes.
set -u
run=$1
program=$2

# Until the harness makes RUNDIR/$1, two minutes at most.
wait_for() {
  i=0
  while [ ! -e "$run/$1" ] && [ $i -lt 2400 ]; do
    sleep 0.05
    i=$((i + 1))
  done
}

# What the terminal answers to the query $1 within half a second, in hex;
# nothing when it does not answer.
ask() {
  saved=$(stty -g)
  stty -echo -icanon min 0 time 5
  printf "$1" >/dev/tty
  dd bs=256 count=1 2>/dev/null | od -An -tx1 | tr -d ' \n'
  stty "$saved"
}

# DECRQSS for DECSCUSR (the cursor's shape) and DECRQM for DECTCEM (shown).
# Not inside GNU screen (COMPAT_NO_QUERIES): it hands the strings on to the
# terminal around it, which may draw them where screen believes blanks are.
note_cursor() {
  [ -n "${COMPAT_NO_QUERIES:-}" ] && return
  ask '\033P$q q\033\\' >"$run/shape.$1"
  ask '\033[?25$p' >"$run/visible.$1"
}

# An OSC string of a number no terminal here uses (they and libvterm
# ignore it; mlterm takes 5379 for its settings), to tell the harness that
# what came before it is in out.bytes: script(1) may still hold the
# program's last output when a file here is made.
mark() {
  [ -n "${COMPAT_RECORD:-}" ] && printf '\033]7291;compat-%s\033\\' "$1"
}

# Says NAME (a file and a mark) and waits for the harness to look at the
# cursor (looked.NAME): before any query, which may change how the emulator
# draws it.
show_cursor_state() {
  mark "$1"
  : >"$run/$1"
  wait_for "looked.$1"
}

around_program() {
  # script(1), when it runs this part
  [ -n "${COMPAT_RECORD:-}" ] && echo $PPID >>"$run/pids"
  printf '\033[0m\033[H\033[2J'
  stty -g >"$run/stty.before"
  show_cursor_state before
  note_cursor before
  : >"$run/ready"
  wait_for start
  # shellcheck disable=SC2016
  sh -c 'echo $$ >>"$1/pids" && cd "$1/work" && exec "$2"' sh "$run" "$program"
  echo $? >"$run/status"
  stty -g >"$run/stty.after"
  show_cursor_state after
  note_cursor after
  : >"$run/ended"
}

echo $$ >>"$run/pids"
# Under script(1) this part stays too: when it ends, script writes a line
# of its own to out.bytes, which the terminal never shows.
if [ "${3:-}" = around ]; then
  around_program
  wait_for quit
  exit 0
fi

# The calibration screens. First the pattern the harness reads the
# emulator's colours from: row 1 the sixteen backgrounds, row 2 the sixteen
# foregrounds (shown reversed, as backgrounds), row 3 column 1 the default
# foreground the same way, row 4 column 1 the default background, and the
# bottom right cell in bright magenta, as row 1 column 14: where the two are
# in the window gives the cells' place and size. Then each screen the
# harness will compare (RUNDIR/page.1, page.2, ...), drawn from the bytes it
# wrote, for how this emulator shows it.
if [ -n "${COMPAT_PATTERN:-}" ]; then
  printf '\033[?25l\033[H\033[2J'
  for c in 0 1 2 3 4 5 6 7; do printf '\033[4%sm ' $c; done
  for c in 0 1 2 3 4 5 6 7; do printf '\033[10%sm ' $c; done
  printf '\033[0m\r\n\033[7m'
  for c in 0 1 2 3 4 5 6 7; do printf '\033[3%sm ' $c; done
  for c in 0 1 2 3 4 5 6 7; do printf '\033[9%sm ' $c; done
  printf '\033[0m\r\n\033[7m \033[0m'
  printf '\033[25;80H\033[105m \033[0m'
  : >"$run/pattern"
  wait_for looked.pattern
  # Each screen the harness will compare, drawn from its own bytes.
  # (wait_for counts in i)
  page=1
  while [ -f "$run/page.$page" ]; do
    printf '\033[0m\033[H\033[2J'
    cat "$run/page.$page"
    : >"$run/shown.$page"
    wait_for "looked.$page"
    page=$((page + 1))
  done
  wait_for go
  printf '\033[?25h'
fi

if [ -n "${COMPAT_RECORD:-}" ]; then
  script -q -f -e -O "$run/out.bytes" -I "$run/in.bytes" -c "sh '$0' '$run' '$program' around"
else
  around_program
fi
wait_for quit
