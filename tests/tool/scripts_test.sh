#!/usr/bin/env bash
# Runs scripts/run and scripts/test as on a fresh machine, where packages are missing and get
# installed, and checks that standard output is the command's alone: what installing and building
# print goes to standard error. The package manager and the build are stand-ins that print to
# standard output, as the real ones do; the command is the real one.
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

[[ $failures == 0 ]] || {
  echo "$failures failed checks"
  exit 1
}
