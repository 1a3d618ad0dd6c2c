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

# big_input LINES: a valid input of one function with LINES operations, on standard output.
big_input() {
  awk -v n="$1" 'BEGIN {
    print "func @big(%a: index) {"
    for (i = 0; i < n; i++) print "  %v" i " = \"arith.muli\"(%a, %a) : (index, index) -> index"
    print "  return\n}"
  }'
}

# run_limited NAME KILOBYTES ARGS... : as run, with the command under a limit of KILOBYTES on the
# size of a file it writes (ulimit -f), which out and err stay below.
run_limited() {
  name=$1
  local blocks=$2
  shift 2
  (ulimit -f "$blocks" && exec "$tool" "$@") >out 2>err
  status=$?
}

# stop_while_writing SIGNAL: runs the command on a large input into an existing out.txt and, once
# it writes the temporary file beside it, stops it by SIGNAL; then out.txt is as it was, nothing is
# left beside it, and the command died of the signal. The command is paused while the signal is
# sent, so that the signal is known to find it writing; where it had already finished, it runs
# again on a larger input.
stop_while_writing() {
  name="OUT untouched: SIG$1 while writing"
  local lines=100000 pid before state temporary found stopped=''
  while [[ -z $stopped && $lines -le 800000 ]]; do
    big_input "$lines" >big.qorvel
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

  # A write past the limit on the size of a file fails as a full disk does: OUT is as it was (here
  # larger than the limit) or still missing, and nothing is left beside it. The limit, 8 KB, is
  # below the output (110 KB of text, 16 KB of bytecode) and above a message that names a path of
  # 4 KB. A row: OUT|options.
  big_input 2000 >limit.qorvel
  local -a limited=("new.txt|" "out.txt|" "new.qbc|--bytecode" "out.txt|--bytecode")
  local row out
  for row in "${limited[@]}"; do
    out=${row%|*}
    rm -f new.txt new.qbc
    cp old.txt out.txt
    before=$(listing)
    # shellcheck disable=SC2086  # the options are a list of words
    run_limited "file-size limit: $row" 8 limit.qorvel ${row#*|} -o "$out"
    expect_failure 2
    expect_stderr_has "qorvel-host: cannot write '$out': File too large"
    expect_same out.txt old.txt
    [[ $(listing) == "$before" ]] || fail "files left beside OUT: $(listing)"
  done

  run "OUT in a missing folder" valid.qorvel -o missing/out.txt
  expect_failure 2
  expect_stderr_has "qorvel-host: cannot make a temporary file in 'missing' to create \
'missing/out.txt': No such file or directory"

  # Through a symbolic link the file it names is replaced, and the link stays a link.
  cp old.txt target.txt
  ln -s target.txt symlink.txt
  run "OUT through a symbolic link" valid.qorvel -o symlink.txt
  expect_status 0
  [[ -L symlink.txt ]] || fail "symlink.txt is no longer a link"
  expect_same target.txt custom.expected

  # A chain of links is followed as opening OUT would, a link's relative target taken from the
  # link's folder, to the file at its end: made where it is missing, replaced (keeping its mode)
  # where it is there. Every link stays as it was. A row: OUT, the file at the end, then each link
  # as NAME=TARGET.
  local -a chains=(
    "dangling.txt made.txt dangling.txt=made.txt"
    "in/link.txt there/made.txt in/link.txt=../there/made.txt"
    "chain sub/end.txt chain=chain2 chain2=sub/chain3 sub/chain3=end.txt"
    "absolute.txt $work/abs/made.txt absolute.txt=$work/abs/made.txt"
  )
  local row end link to
  for row in "${chains[@]}"; do
    local -a words
    read -r -a words <<<"$row"
    mkdir chains && cd chains || return
    for link in "${words[@]:2}"; do
      to=${link#*=}
      [[ $to == /* ]] || to=$(dirname "${link%%=*}")/$to
      mkdir -p "$(dirname "${link%%=*}")" "$(dirname "$to")"
      ln -s "${link#*=}" "${link%%=*}"
    done
    end=${words[1]}
    run "links: ${words[0]} to a missing file" ../valid.qorvel -o "${words[0]}"
    expect_status 0
    expect_no_stdout
    expect_same "$end" ../custom.expected
    [[ $(stat -c %a "$end") == 644 ]] || fail "new file has mode $(stat -c %a "$end")"
    cp ../old.txt "$end"
    chmod 600 "$end"
    run "links: ${words[0]} to an existing file" ../valid.qorvel --generic -o "${words[0]}"
    expect_status 0
    expect_same "$end" ../generic.expected
    [[ $(stat -c %a "$end") == 600 ]] || fail "replaced file has mode $(stat -c %a "$end")"
    for link in "${words[@]:2}"; do
      [[ -L ${link%%=*} && $(readlink "${link%%=*}") == "${link#*=}" ]] ||
        fail "the link ${link%%=*} is no longer the link it was"
    done
    [[ -z $(find . "$work/abs" -name '*.tmp.*' 2>/dev/null) ]] || fail "a temporary file is left"
    cd .. && rm -rf chains abs
  done

  # A loop of links, or a chain longer than the kernel follows, is refused and nothing is made.
  ln -s loop-b loop-a
  ln -s loop-a loop-b
  ln -s self self
  local i
  ln -s long-end long0
  for i in $(seq 1 40); do ln -s "long$((i - 1))" "long$i"; done
  before=$(listing)
  local -a loops=(
    "loop-a|qorvel-host: cannot write 'loop-a': its symbolic links form a loop"
    "self|qorvel-host: cannot write 'self': its symbolic links form a loop"
    "long40|qorvel-host: cannot follow the symbolic links of 'long40': Too many levels of \
symbolic links"
  )
  for row in "${loops[@]}"; do
    run "links: ${row%%|*}" valid.qorvel -o "${row%%|*}"
    expect_failure 2
    expect_stderr_has "${row#*|}"
    [[ $(listing) == "$before" ]] || fail "files made: $(listing)"
  done
  run "links: the longest chain followed" valid.qorvel -o long39
  expect_status 0
  expect_same long-end custom.expected
  rm -f loop-a loop-b self long*

  # The temporary name is cut short where OUT's name leaves no room for it in the folder.
  local length long_name
  before=$(listing)
  for length in $(seq 245 255); do
    long_name=$(printf "%0${length}d" 0)
    run "name of $length bytes" valid.qorvel -o "$long_name"
    expect_status 0
    expect_same "$long_name" custom.expected
    run "name of $length bytes replaced" valid.qorvel --generic -o "$long_name"
    expect_status 0
    expect_same "$long_name" generic.expected
    rm -f "$long_name"
  done
  [[ $(listing) == "$before" ]] || fail "files left beside OUT: $(listing)"
  run "name of 256 bytes" valid.qorvel -o "$(printf "%0256d" 0)"
  expect_failure 2
  expect_stderr_has "File name too long"

  # A folder where the user may make no file: a file there that the user may write is rewritten in
  # place, any other OUT is refused. Root is not held back by permissions, so as root the command
  # runs as nobody.
  local -a as_user=()
  [[ $(id -u) == 0 ]] && as_user=(setpriv --reuid=65534 --regid=65534 --clear-groups)
  # run_as_user NAME ARGS... : as run, with the command run as that user.
  run_as_user() {
    name=$1
    shift
    "${as_user[@]}" "$tool" "$@" >out 2>err
    status=$?
  }
  chmod 711 "$work"
  if [[ ${#as_user[@]} -gt 0 ]] && ! "${as_user[@]}" "$tool" --help >/dev/null 2>&1; then
    echo "SKIP [a folder where no file can be made]: the command cannot be run as nobody here"
  else
    mkdir shut
    cp old.txt shut/out.txt
    chmod 666 shut/out.txt
    ln shut/out.txt shut/link.txt
    printf 'kept\n' >shut/kept.txt
    chmod 444 shut/kept.txt
    cp shut/kept.txt kept.expected
    chmod 555 shut
    local inode shut_before
    inode=$(stat -c %i shut/out.txt)
    shut_before=$(cd shut && listing)
    run_as_user "in place: OUT writable in a closed folder" valid.qorvel -o shut/out.txt
    expect_status 0
    expect_no_stdout
    expect_same shut/out.txt custom.expected
    # The same file, written over: a second link to it sees the new text too.
    [[ $(stat -c %i shut/out.txt) == "$inode" ]] || fail "shut/out.txt is a new file"
    expect_same shut/link.txt custom.expected
    run_as_user "in place: OUT not writable in a closed folder" valid.qorvel -o shut/kept.txt
    expect_failure 2
    expect_stderr_has "qorvel-host: cannot make a temporary file in 'shut' to replace \
'shut/kept.txt': Permission denied"
    expect_same shut/kept.txt kept.expected
    run_as_user "in place: a new OUT in a closed folder" valid.qorvel -o shut/new.txt
    expect_failure 2
    expect_stderr_has "qorvel-host: cannot make a temporary file in 'shut' to create \
'shut/new.txt': Permission denied"
    [[ $(cd shut && listing) == "$shut_before" ]] || fail "files made in shut: $(ls shut)"
    chmod 755 shut
    rm -rf shut
    # In a sticky folder a file can be made, but not renamed over another user's file.
    if [[ ${#as_user[@]} -gt 0 ]]; then
      mkdir -m 1777 sticky
      cp old.txt sticky/out.txt
      chmod 666 sticky/out.txt
      run_as_user "in place: another user's file in a sticky folder" valid.qorvel -o sticky/out.txt
      expect_status 0
      expect_same sticky/out.txt custom.expected
      [[ $(ls -A sticky) == out.txt ]] || fail "files left beside OUT: $(ls -A sticky)"
      rm -rf sticky
    else
      echo "SKIP [another user's file in a sticky folder]: only root can make such a file here"
    fi
  fi
  chmod 700 "$work"

  # A name of one of the command's descriptors is written through that descriptor, where it
  # stands, as standard output is: the file behind it is not replaced, what was written to it
  # before and after stays, and a deleted file open on it is reached as well.
  exec 3>deleted.txt
  cat old.txt >&3
  rm deleted.txt
  run "OUT a deleted file open on a descriptor" valid.qorvel -o /dev/fd/3
  expect_status 0
  cat /dev/fd/3 >from-fd.txt
  cat old.txt custom.expected >old-then-custom.expected
  expect_same from-fd.txt old-then-custom.expected
  exec 3>&-
  for out in /dev/stdout /dev/fd/1 /proc/self/fd/1; do
    name="OUT $out, standard output redirected to a file"
    { echo before; "$tool" valid.qorvel -o "$out"; echo after; } >around.txt 2>err
    { echo before; cat custom.expected; echo after; } >around.expected
    expect_same around.txt around.expected
    cp old.txt appended.txt
    "$tool" valid.qorvel -o "$out" >>appended.txt 2>err
    expect_same appended.txt old-then-custom.expected
  done

  # A file whose path is within the system's limit but whose temporary beside it would not be (from
  # 4,085 bytes on; at 4,084 the temporary fits) is written in place: an existing one is rewritten,
  # a new one made there. A write past the limit on file size leaves an existing one as it was and
  # removes a new one again.
  local deep=. part
  part=$(printf 'd%.0s' {1..250})
  for _ in {1..16}; do deep=$deep/$part; done
  mkdir -p "$deep"
  local long
  for length in 4084 4085 4095; do
    long=$deep/$(printf 'f%.0s' $(seq $((length - ${#deep} - 1))))
    run "new OUT, a path of $length bytes" valid.qorvel -o "$long"
    expect_status 0
    expect_same "$long" custom.expected
    [[ $(stat -c %a "$long") == 644 ]] || fail "new file has mode $(stat -c %a "$long")"
    local inode kept=no
    inode=$(stat -c %i "$long")
    run "OUT, a path of $length bytes, replaced" valid.qorvel --generic -o "$long"
    expect_status 0
    expect_same "$long" generic.expected
    [[ $(stat -c %i "$long") == "$inode" ]] && kept=yes
    [[ $kept == $( ((length >= 4085)) && echo yes || echo no) ]] ||
      fail "OUT of $length bytes rewritten in place: $kept"
    [[ $(ls -A "$deep") == "${long##*/}" ]] || fail "files left beside OUT: $(ls -A "$deep")"
    cp old.txt "$long"
    run_limited "file-size limit: OUT, a path of $length bytes" 8 limit.qorvel -o "$long"
    expect_failure 2
    expect_stderr_has "qorvel-host: cannot write '$long': File too large"
    expect_same "$long" old.txt
    rm "$long"
    run_limited "file-size limit: new OUT, a path of $length bytes" 8 limit.qorvel -o "$long"
    expect_failure 2
    expect_stderr_has "qorvel-host: cannot write '$long': File too large"
    [[ -z $(ls -A "$deep") ]] || fail "files left for a new OUT: $(ls -A "$deep")"
  done
  # A name of 255 bytes gives a temporary of a name cut to the limit on a name, whose path is as
  # long as OUT's: such an OUT is replaced even at 4,095 bytes, and a hard link keeps the old file.
  local shorter=.
  for _ in {1..15}; do shorter=$shorter/$part; done
  shorter=$shorter/$(printf 'e%.0s' $(seq $((4095 - 256 - ${#shorter} - 1))))
  mkdir -p "$shorter"
  long=$shorter/$(printf 'n%.0s' {1..255})
  cp old.txt "$long"
  ln "$long" "$shorter/link"
  run "OUT, a path of 4095 bytes whose name is 255 bytes long" valid.qorvel -o "$long"
  expect_status 0
  expect_same "$long" custom.expected
  expect_same "$shorter/link" old.txt
  [[ $(ls -A "$shorter" | wc -l) == 2 ]] || fail "files left beside OUT: $(ls -A "$shorter")"
  rm -r "./$part"

  # A file that cannot be replaced: the message says what failed.
  if [[ -f /proc/version ]]; then
    run "OUT a file in /proc" valid.qorvel -o /proc/version
    expect_failure 2
    expect_stderr_has "qorvel-host: cannot make a temporary file in '/proc' to replace \
'/proc/version': "
  fi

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
    on_terminal "bytecode to OUT a terminal" valid.qorvel --bytecode -o /dev/tty
    expect_status 2
    grep -qF "bytecode is not written to a terminal, and '/dev/tty' is one; write it to a file, \
or into a pipe" out || fail "no message on the terminal: $(cat -v out)"
    [[ $(wc -l <out) == 1 ]] || fail "more than the message on the terminal: $(cat -v out)"
    on_terminal "text to OUT a terminal" valid.qorvel -o /dev/tty
    expect_status 0
    grep -qF "func @scale" out || fail "no text on the terminal: $(cat -v out)"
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
