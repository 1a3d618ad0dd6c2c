#!/usr/bin/env bash
# Runs qorvel-host as a user does and checks what the user sees: the exit status, standard output
# and error, and the output file.
#   qorvel_host_test.sh QORVEL_HOST GROUP     GROUP: usage, forms, failures or output
set -u
tool=$1
group=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work" || exit 1
umask 022
failures=0
name=

# Host operations and a dialect operation, written with the parser's freedom: named values and a
# comment.
cat >valid.qorvel <<'EOF'
// Index arithmetic, then a tile.
func @scale(%n: index) {
  %four = "arith.constant"() <{value = 4 : index}> : () -> index
  %r = "arith.muli"(%n, %four) : (index, index) -> index
  return %r : index
}
func @zero_tile() {
  %tile = arm_sme.zero : vector<[4]x[4]xi32>
  return %tile : vector<[4]x[4]xi32>
}
EOF
# The printer's layout: values numbered per function, custom syntax where an operation has one.
cat >custom.expected <<'EOF'
func @scale(%0: index) {
  %1 = "arith.constant"() <{value = 4 : index}> : () -> index
  %2 = "arith.muli"(%0, %1) : (index, index) -> index
  return %2 : index
}
func @zero_tile() {
  %0 = arm_sme.zero : vector<[4]x[4]xi32>
  return %0 : vector<[4]x[4]xi32>
}
EOF
cat >generic.expected <<'EOF'
func @scale(%0: index) {
  %1 = "arith.constant"() <{value = 4 : index}> : () -> index
  %2 = "arith.muli"(%0, %1) : (index, index) -> index
  return %2 : index
}
func @zero_tile() {
  %0 = "arm_sme.zero"() : () -> vector<[4]x[4]xi32>
  return %0 : vector<[4]x[4]xi32>
}
EOF
# Parses, but does not verify.
cat >kernel.qorvel <<'EOF'
func @kernel() {
  %t = arm_sme.zero : vector<[4]x[8]xi32>
}
EOF
kernel_error="error: 'arm_sme.zero' op result #0 must be a vector type that fits into a SME tile, \
but got vector<[4]x[8]xi32>"
printf '%s\n' "kernel.qorvel:2:8: $kernel_error" '  %t = arm_sme.zero : vector<[4]x[8]xi32>' \
  '       ^' >kernel.expected
printf 'func @broken(%%0: i32 {\n' >broken.qorvel

fail() {
  echo "FAIL [$name]: $*"
  failures=$((failures + 1))
}
# run NAME ARGS... : runs the command with ARGS, leaving its output in out and err.
run() {
  name=$1
  shift
  "$tool" "$@" >out 2>err
  status=$?
}
expect_status() { [[ $status == "$1" ]] || fail "exit status $status, expected $1; stderr: $(cat err)"; }
expect_stdout() { cmp -s out "$1" || fail "standard output is not $1:$(printf '\n')$(diff "$1" out)"; }
expect_no_stdout() { [[ ! -s out ]] || fail "standard output is not empty"; }
expect_no_stderr() { [[ ! -s err ]] || fail "standard error is not empty: $(cat err)"; }
expect_stderr_has() { grep -qF -- "$1" err || fail "standard error lacks '$1': $(cat err)"; }
expect_same() { cmp -s "$1" "$2" || fail "$1 is not $2:$(printf '\n')$(diff "$2" "$1")"; }
# A failure is reported on standard error and nothing reaches standard output.
expect_failure() {
  expect_status "$1"
  expect_no_stdout
  [[ -s err ]] || fail "standard error is empty"
}
# The first bytes of a file, as hex pairs separated by blanks.
first_bytes() { od -An -tx1 -N"$2" "$1" | tr -s ' \n' ' ' | sed 's/^ //; s/ $//'; }

group_usage() {
  run help --help
  expect_status 0
  expect_no_stderr
  grep -qxF 'Usage: qorvel-host [FILE] [-o OUT] [--generic | --bytecode[=VERSION] | --check]' out ||
    fail "--help does not show the synopsis"
  cp out help.txt
  run "-h" -h
  expect_status 0
  expect_stdout help.txt

  # Each of these is refused before the input is read: the input would fail with status 1.
  local -a bad=(
    "--frobnicate" "-x" "--check=1" "--generic --check" "--bytecode --generic"
    "--check --bytecode=5" "--bytecode=4" "--bytecode=7" "--bytecode=x" "--bytecode="
    "--bytecode=6x" "-o a -o b" "valid.qorvel valid.qorvel" "-o"
  )
  local args
  for args in "${bad[@]}"; do
    # shellcheck disable=SC2086  # the row is a list of words
    run "bad usage: $args" kernel.qorvel $args
    expect_failure 2
    [[ ! -e a && ! -e b ]] || fail "an output file was written"
  done

  # A version after --bytecode without '=' is a file name, but where no such file is there the
  # message says how to give the version.
  local -a version_apart=("valid.qorvel --bytecode 5" "--bytecode 6 valid.qorvel" "--bytecode 5")
  for args in "${version_apart[@]}"; do
    # shellcheck disable=SC2086  # the row is a list of words
    run "version apart: $args" $args <valid.qorvel
    expect_failure 2
    local version=${args//[^0-9]/}
    expect_stderr_has "no file is named '$version'; a bytecode version goes as --bytecode=$version"
  done
  cp valid.qorvel 5
  run "a file named 5 after --bytecode" --bytecode 5
  expect_status 0
  [[ $(first_bytes out 4) == "89 51 56 42" ]] || fail "the file 5 was not written as bytecode"
  rm 5
  run "a number elsewhere is a file name" 5 --bytecode
  expect_failure 2
  expect_stderr_has "cannot open '5'"

  # An empty name would be taken for a standard stream, and --check would write nothing to OUT:
  # each is refused, though the input is valid. A row is the message, then the words, split at '|'.
  local -a refused=(
    "--check and -o cannot be combined|valid.qorvel|--check|-o|a"
    "--check and -o cannot be combined|-o|-|valid.qorvel|--check"
    "-o is given an empty file name|-o||valid.qorvel"
    "an empty input file name is given||--generic"
    "--bytecode=5 and --bytecode=6 cannot be combined|valid.qorvel|--bytecode=5|--bytecode=6"
    "--bytecode and --bytecode=5 cannot be combined|valid.qorvel|--bytecode|--bytecode=5"
  )
  local row
  for row in "${refused[@]}"; do
    local -a words
    IFS='|' read -r -a words <<<"$row"
    run "refused: ${row#*|}" "${words[@]:1}"
    expect_failure 2
    expect_stderr_has "qorvel-host: ${words[0]}"
    [[ ! -e a ]] || fail "an output file was written"
  done

  # A --bytecode given again for the same version is no conflict.
  for args in "--bytecode=5 --bytecode=5|05" "--bytecode=6 --bytecode|06"; do
    # shellcheck disable=SC2086  # the row is a list of words
    run "same version twice: ${args%|*}" valid.qorvel ${args%|*}
    expect_status 0
    [[ $(first_bytes out 5) == "89 51 56 42 ${args#*|}" ]] ||
      fail "bytecode begins with $(first_bytes out 5)"
  done

  run "missing file" no-such.qorvel
  expect_failure 2
  expect_stderr_has "no-such.qorvel"
  run "directory as input" .
  expect_failure 2
}

group_forms() {
  run "text file" valid.qorvel
  expect_status 0
  expect_stdout custom.expected
  expect_no_stderr
  run "standard input" <valid.qorvel
  expect_stdout custom.expected
  run "dash for standard input" - <valid.qorvel
  expect_stdout custom.expected
  run "generic" valid.qorvel --generic
  expect_status 0
  expect_stdout generic.expected
  run "check" valid.qorvel --check
  expect_status 0
  expect_no_stdout
  expect_no_stderr

  # Bytecode of each version reads back to the same IR, from a file or standard input.
  local version
  for version in 5 6 default; do
    local option=--bytecode=$version
    [[ $version == default ]] && option=--bytecode
    run "write bytecode $version" valid.qorvel "$option"
    expect_status 0
    expect_no_stderr
    cp out "v$version.qbc"
    local byte=0$version
    [[ $version == default ]] && byte=06
    [[ $(first_bytes "v$version.qbc" 5) == "89 51 56 42 $byte" ]] ||
      fail "bytecode begins with $(first_bytes "v$version.qbc" 5)"
    run "read bytecode $version" "v$version.qbc"
    expect_status 0
    expect_stdout custom.expected
    run "read bytecode $version from standard input" <"v$version.qbc"
    expect_stdout custom.expected
  done
  run "bytecode to generic text" v6.qbc --generic
  expect_stdout generic.expected
}

group_failures() {
  run "parse error" broken.qorvel
  expect_failure 1
  expect_stderr_has "broken.qorvel:1:"
  run "verifier error" kernel.qorvel
  expect_failure 1
  expect_same err kernel.expected
  run "verifier error from standard input" <kernel.qorvel
  expect_failure 1
  expect_stderr_has "<stdin>:2:8: $kernel_error"
  run "check of invalid input" kernel.qorvel --check
  expect_failure 1

  "$tool" valid.qorvel --bytecode >whole.qbc
  local size
  size=$(stat -c %s whole.qbc)
  head -c $((size - 1)) whole.qbc >cut.qbc
  run "bytecode cut short" cut.qbc
  expect_failure 1
  # Bytecode has no positions: the file name alone places the error.
  expect_stderr_has "cut.qbc: error: "
  { cat whole.qbc; printf '\0'; } >long.qbc
  run "bytecode with bytes left over" long.qbc
  expect_failure 1
  printf '\x89QVB' >magic.qbc
  run "bytecode of the magic bytes alone" magic.qbc
  expect_failure 1
}

# Lists the files of the working folder, so that a leftover temporary file shows.
listing() { find . -mindepth 1 -maxdepth 1 | sort | tr '\n' ' '; }

# stop_while_writing SIGNAL: runs the command on a large input into an existing out.txt and, once
# it writes the temporary file beside it, stops it by SIGNAL; then out.txt is as it was, nothing is
# left beside it, and the command died of the signal. The command is paused while the signal is
# sent, so that the signal is known to find it writing; where it had already finished, it runs
# again on a larger input.
stop_while_writing() {
  name="OUT untouched: SIG$1 while writing"
  local lines=100000 pid before state temporary found stopped=''
  while [[ -z $stopped && $lines -le 800000 ]]; do
    awk -v n="$lines" 'BEGIN {
      print "func @big(%a: index) {"
      for (i = 0; i < n; i++) print "  %v" i " = \"arith.muli\"(%a, %a) : (index, index) -> index"
      print "  return\n}"
    }' >big.qorvel
    cp old.txt out.txt
    # A temporary left by an earlier row would be taken for this run's.
    rm -f out.txt.tmp.*
    before=$(listing)
    # The shell starts a background command with SIGINT ignored; the command would keep it so.
    env --default-signal=INT "$tool" big.qorvel -o out.txt >out 2>err &
    pid=$!
    found='' state=R
    while [[ -z $found && $state != Z ]]; do
      for temporary in out.txt.tmp.*; do [[ -e $temporary ]] && found=$temporary; done
      read -r _ _ state _ <"/proc/$pid/stat" || state=Z
    done
    if [[ -n $found ]] && kill -STOP "$pid" && [[ -e $found ]]; then
      stopped=yes
      kill "-$1" "$pid"
    fi
    kill -CONT "$pid" 2>/dev/null
    # The shell's note that the job died of a signal is not the command's.
    wait "$pid" 2>/dev/null
    status=$?
    lines=$((lines * 2))
  done
  if [[ -z $stopped ]]; then
    fail "the command finished each time before it could be stopped while writing"
  else
    [[ $status -gt 128 && $(kill -l $((status - 128))) == "$1" ]] ||
      fail "exit status $status, not that of SIG$1; stderr: $(cat err)"
    expect_no_stdout
    expect_same out.txt old.txt
    [[ $(listing) == "$before" ]] || fail "files left beside OUT: $(listing)"
  fi
  rm -f big.qorvel out.txt.tmp.*
}

group_output() {
  run "new OUT" valid.qorvel -o new.txt
  expect_status 0
  expect_no_stdout
  expect_same new.txt custom.expected
  [[ $(stat -c %a new.txt) == 644 ]] || fail "new file has mode $(stat -c %a new.txt)"
  run "dash for standard output" valid.qorvel -o -
  expect_stdout custom.expected

  # An existing regular file is replaced, not rewritten: a second link to it keeps the old text,
  # and its permissions stay.
  seq 1 2000 >old.txt
  cp old.txt out.txt
  chmod 600 out.txt
  ln out.txt link.txt
  local before
  before=$(listing)
  run "replace OUT" valid.qorvel -o out.txt
  expect_status 0
  expect_same out.txt custom.expected
  expect_same link.txt old.txt
  [[ $(stat -c %a out.txt) == 600 ]] || fail "replaced file has mode $(stat -c %a out.txt)"
  [[ $(listing) == "$before" ]] || fail "files left beside OUT: $(listing)"

  # After any failure, and with --check, OUT is as it was and nothing is left beside it.
  local -a untouched=(
    "kernel.qorvel -o out.txt" "broken.qorvel -o out.txt" "cut.qbc -o out.txt"
    "no-such.qorvel -o out.txt" "valid.qorvel --bytecode=9 -o out.txt" "valid.qorvel --check -o out.txt"
  )
  "$tool" valid.qorvel --bytecode | head -c 10 >cut.qbc
  before=$(listing)
  local args
  for args in "${untouched[@]}"; do
    cp old.txt out.txt
    # shellcheck disable=SC2086  # the row is a list of words
    run "OUT untouched: $args" $args
    expect_no_stdout
    expect_same out.txt old.txt
    [[ $(listing) == "$before" ]] || fail "files left beside OUT: $(listing)"
  done

  local signal
  for signal in INT TERM HUP; do stop_while_writing "$signal"; done

  run "OUT in a missing folder" valid.qorvel -o missing/out.txt
  expect_failure 2

  # Through a symbolic link the file it names is replaced, and the link stays a link.
  cp old.txt target.txt
  ln -s target.txt symlink.txt
  run "OUT through a symbolic link" valid.qorvel -o symlink.txt
  expect_status 0
  [[ -L symlink.txt ]] || fail "symlink.txt is no longer a link"
  expect_same target.txt custom.expected

  # A pipe is written in place and stays a pipe. The reader gives up if the command never opens it.
  mkfifo pipe
  timeout 20 cat pipe >from-pipe.txt &
  local reader=$!
  run "OUT a named pipe" valid.qorvel -o pipe
  wait "$reader"
  expect_status 0
  [[ -p pipe ]] || fail "pipe is no longer a pipe"
  expect_same from-pipe.txt custom.expected
  name="OUT the standard output pipe"
  "$tool" valid.qorvel -o /dev/stdout | cat >from-stdout.txt
  expect_same from-stdout.txt custom.expected

  # Bytecode is not written to a terminal; text is, and bytecode to -o OUT from one. The terminal is
  # the one `script` makes, where it can.
  if command -v script >/dev/null && script -qec true /dev/null </dev/null >/dev/null 2>&1; then
    on_terminal() {
      name=$1
      shift
      script -qec "$(printf '%q ' "$tool" "$@")" /dev/null </dev/null >out 2>err
      status=$?
    }
    on_terminal "bytecode to a terminal" valid.qorvel --bytecode
    expect_status 2
    grep -qF "bytecode is not written to a terminal; write it to a file with -o OUT, or into a pipe" \
      out || fail "no message on the terminal: $(cat -v out)"
    [[ $(wc -l <out) == 1 ]] || fail "more than the message on the terminal: $(cat -v out)"
    on_terminal "text to a terminal" valid.qorvel
    expect_status 0
    on_terminal "bytecode to OUT from a terminal" valid.qorvel --bytecode -o term.qbc
    expect_status 0
    [[ $(first_bytes term.qbc 4) == "89 51 56 42" ]] || fail "term.qbc is not bytecode"
  else
    echo "SKIP [bytecode to a terminal]: no terminal can be made here (util-linux 'script')"
  fi

  if [[ -c /dev/full ]]; then
    name="standard output full"
    "$tool" valid.qorvel >/dev/full 2>err
    status=$?
    expect_status 2
    run "OUT a full device" valid.qorvel -o /dev/full
    expect_failure 2
  fi
}

case $group in
  usage | forms | failures | output) "group_$group" ;;
  *)
    echo "unknown group '$group'"
    exit 2
    ;;
esac
[[ $failures == 0 ]] || {
  echo "$failures failed checks in $group"
  exit 1
}
