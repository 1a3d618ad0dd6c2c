#!/usr/bin/env bash
# Runs scripts/run and scripts/test as on a fresh machine, where packages are missing and get
# installed, and checks that standard output is the command's alone: what installing and building
# print goes to standard error. The package manager and the build are stand-ins that print to
# standard output, as the real ones do; the command is the real one. Then it runs
# tests/fuzz/run-fuzzers with stand-ins for afl-fuzz and afl-cmin: what it says at the end, and
# that it rewrites the corpus only when asked to.
#   scripts_test.sh SOURCE_DIR QORVEL_HOST
set -u
source_dir=$1
tool=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work" || exit 1
failures=0
name=

fail() {
  echo "FAIL [$name]: $*"
  failures=$((failures + 1))
}

# A tree with the scripts alone, whose build of the tool preset is done: its qorvel-host runs the
# command under test.
mkdir -p tree/scripts tree/build/tool/tools/qorvel-host bin
cp "$source_dir"/scripts/{run,test,deps} tree/scripts/
touch tree/build/tool/build.ninja
bash=$(command -v bash)
printf '#!%s\nexec %q "$@"\n' "$bash" "$tool" >tree/build/tool/tools/qorvel-host/qorvel-host

# The machine: the few tools the scripts use, so that g++, Ninja and the headers count as missing,
# and stand-ins for the rest. STUB_UID is the user's id, STUB_CMAKE_STATUS what cmake exits with.
for command in bash env dirname mkdir cat grep nproc; do ln -s "$(command -v "$command")" bin/; done
# What run-fuzzers uses besides.
for command in awk basename cp cut du find ls mv rm sed sha1sum sort tail timeout wc; do
  ln -s "$(command -v "$command")" bin/
done
stub() {
  printf '#!%s\n%s\n' "$bash" "$2" >"bin/$1"
}
# shellcheck disable=SC2016  # each stand-in expands its own variables
{
  stub id 'echo "${STUB_UID:-0}"'
  stub apt-get 'echo "apt-get $*"; [[ $1 != install ]] || echo "Setting up ${*: -1} ..."'
  stub cmake 'echo "cmake $*"; exit "${STUB_CMAKE_STATUS:-0}"'
  # It names its arguments on standard error, where they do not mix with its report.
  stub ctest 'echo "ctest $*" >&2; echo "the tests passed"'
}
chmod +x bin/* tree/build/tool/tools/qorvel-host/qorvel-host

printf 'func @f(%%0: i32) {\n  return %%0 : i32\n}\n' >f.qorvel
"$tool" f.qorvel --bytecode >expected.qbc || fail "the command itself fails"

# on_fresh_machine NAME SCRIPT ARGS...: runs the script with the stand-ins alone on the path,
# leaving its output in out and err.
on_fresh_machine() {
  name=$1
  shift
  PATH=$work/bin "$@" >out 2>err
  status=$?
}
expect_status() { [[ $status == "$1" ]] || fail "exit status $status, expected $1; stderr: $(cat err)"; }
expect_stderr_has() { grep -qF -- "$1" err || fail "standard error lacks '$1': $(cat err)"; }
expect_no_stdout() { [[ ! -s out ]] || fail "standard output is not empty: $(cat -v out)"; }

on_fresh_machine "scripts/run installs, builds and runs" tree/scripts/run f.qorvel --bytecode
expect_status 0
cmp -s out expected.qbc || fail "standard output is not the command's bytecode: $(cat -v out)"
expect_stderr_has "Installing g++ ninja-build libxxhash-dev"
expect_stderr_has "Setting up libxxhash-dev"

STUB_CMAKE_STATUS=1 on_fresh_machine "scripts/run whose build fails" tree/scripts/run f.qorvel
expect_status 1
expect_no_stdout
expect_stderr_has "cmake --build --preset tool"

STUB_UID=1000 on_fresh_machine "scripts/run without the right to install" tree/scripts/run f.qorvel
expect_status 1
expect_no_stdout
expect_stderr_has "These packages are missing: g++ ninja-build libxxhash-dev"

on_fresh_machine "scripts/test" tree/scripts/test dev
expect_status 0
[[ $(cat out) == "the tests passed" ]] || fail "standard output is not CTest's alone: $(cat out)"
expect_stderr_has "Installing g++ ninja-build libxxhash-dev libgtest-dev"
expect_stderr_has "cmake --build --preset dev"

# The first argument is the preset unless it begins with '-': then it and the rest are CTest's.
for row in "asan -R x:asan:-R x" "-R x:dev:-R x" "-j 2 -R x:dev:-j 2 -R x" "release:release:"; do
  IFS=: read -r args preset rest <<<"$row"
  # shellcheck disable=SC2086  # the row's arguments are a list of words
  on_fresh_machine "scripts/test $args" tree/scripts/test $args
  expect_status 0
  expect_stderr_has "cmake --preset $preset"
  expect_stderr_has "cmake --build --preset $preset"
  grep -qxE "ctest --preset $preset --output-on-failure -j [0-9]+ ?$rest" err ||
    fail "CTest is not run with the preset $preset and '$rest': $(grep ctest err)"
done

# run-fuzzers in a tree whose fuzzer build is done. Each stand-in afl-fuzz instance runs 100
# inputs and keeps one; STUB_CRASH=1 makes the text fuzzer's main instance find a crash. The
# stand-in afl-cmin keeps every input.
mkdir -p tree/tests/fuzz/corpus/text tree/tests/fuzz/corpus/bytecode tree/examples \
  tree/build/afl/tests/fuzz tree/build/afl/tools/qorvel-host
cp "$source_dir"/tests/fuzz/run-fuzzers tree/tests/fuzz/
cp tree/build/tool/tools/qorvel-host/qorvel-host tree/build/afl/tools/qorvel-host/
cp "$source_dir"/examples/*.qorvel tree/examples/
cp f.qorvel tree/tests/fuzz/corpus/every_shape.qorvel
echo 'func @g() {' >tree/tests/fuzz/corpus/text/0123456789abcdef
echo 'found once' >tree/tests/fuzz/corpus/text/found-old
cp expected.qbc tree/tests/fuzz/corpus/bytecode/fedcba9876543210
touch tree/build/afl/tests/fuzz/qorvel-fuzz tree/build/afl/tests/fuzz/text.dict
# shellcheck disable=SC2016  # each stand-in expands its own variables
{
  stub afl-fuzz '
while [[ $# -gt 0 ]]; do
  case $1 in -M | -S) name=$2; shift ;; -o) out=$2; shift ;; -i | -m | -V | -x) shift ;; --) break ;; esac
  shift
done
mkdir -p "$out/$name/queue" "$out/$name/crashes" "$out/$name/hangs"
printf "execs_done        : 100\nedges_found       : 50\nbitmap_cvg        : 1.00%%\n" >"$out/$name/fuzzer_stats"
echo "reached by $name" >"$out/$name/queue/id:000000,orig:seed"
echo "afl-fuzz sees a README here" >"$out/$name/crashes/README.txt"
[[ ${STUB_CRASH:-} != 1 || $name != text-0 ]] || echo crash >"$out/$name/crashes/id:000000,sig:06"
exit 0'
  stub afl-cmin '
while [[ $# -gt 0 ]]; do
  case $1 in -i) in=$2; shift ;; -o) out=$2; shift ;; --) break ;; esac
  shift
done
mkdir -p "$out" && cp "$in"/* "$out"/'
}
chmod +x bin/afl-fuzz bin/afl-cmin
corpus_sums() { (cd tree/tests/fuzz/corpus && find . -type f | sort | xargs sha1sum); }
corpus_sums >corpus.before

on_fresh_machine "run-fuzzers" tree/tests/fuzz/run-fuzzers 1 2
expect_status 0
for kind in text bytecode; do
  grep -qxF "$kind: 200 inputs run, 50 edges found (1.00% of the map), 0 crashes, 0 hangs" out ||
    fail "no clean summary of $kind: $(cat out)"
done
grep -q "finding" out && fail "a finding on a clean run: $(cat out)"
grep -qF "corpus: left as it is" out || fail "the corpus is not said to be left: $(cat out)"
corpus_sums | cmp -s - corpus.before || fail "the corpus changed without --update-corpus"

STUB_CRASH=1 on_fresh_machine "run-fuzzers that finds a crash" tree/tests/fuzz/run-fuzzers 1 1
expect_status 1
grep -qxF "text: 100 inputs run, 50 edges found (1.00% of the map), 1 crash, 0 hangs" out ||
  fail "the crash is not counted: $(cat out)"
grep -qxF "bytecode: 100 inputs run, 50 edges found (1.00% of the map), 0 crashes, 0 hangs" out ||
  fail "the bytecode fuzzer is not clean: $(cat out)"
grep -qE "^  finding: .*/build/afl/run/text/text-0/crashes/id:000000,sig:06$" out ||
  fail "the crash is not named: $(cat out)"

on_fresh_machine "run-fuzzers with a bad argument" tree/tests/fuzz/run-fuzzers --update 1
expect_status 2
expect_stderr_has "usage: tests/fuzz/run-fuzzers [--update-corpus] [SECONDS [INSTANCES]]"
corpus_sums | cmp -s - corpus.before || fail "the corpus changed after bad usage"

on_fresh_machine "run-fuzzers --update-corpus" tree/tests/fuzz/run-fuzzers --update-corpus 1 1
expect_status 0
grep -qF "corpus: left as it is" out && fail "the corpus is said to be left: $(cat out)"
grep -qxE "corpus/text: [0-9]+ files, [0-9]+ bytes" out || fail "no size of corpus/text: $(cat out)"
[[ $(cat tree/tests/fuzz/corpus/text/found-old 2>/dev/null) == "found once" ]] ||
  fail "the reproducer found-old is not kept as it is"
grep -rqxF "reached by text-0" tree/tests/fuzz/corpus/text ||
  fail "what the run reached is not in corpus/text"
grep -rqxF "reached by bytecode-0" tree/tests/fuzz/corpus/bytecode ||
  fail "what the run reached is not in corpus/bytecode"

[[ $failures == 0 ]] || {
  echo "$failures failed checks"
  exit 1
}
