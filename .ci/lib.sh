# Shared by the CI scripts (sourced, not run): phases with their time since the start of the
# run, and installing the Debian packages a fresh machine lacks.
#
#   source .ci/lib.sh                        # from the repository root
#   ci_install_missing valgrind doxygen      # installs those of them that are not installed
#   ci_phase "what runs now"                 # prints "+ [<seconds>s] what runs now"

# The start of the whole run: .ci/run exports it, so the scripts it calls count from it too.
export CI_START=${CI_START:-$(date +%s)}

ci_phase() { echo "+ [$(( $(date +%s) - CI_START ))s] $*"; }

# ci_install_missing <package>...: apt-get installs those not yet installed, non-interactively;
# as root directly, otherwise through sudo.
ci_install_missing() {
  local missing=() p
  for p in "$@"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
  done
  [ ${#missing[@]} -gt 0 ] || return 0
  echo "installing: ${missing[*]}"
  local sudo=()
  [ "$(id -u)" -eq 0 ] || sudo=(sudo)
  "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update -q
  "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends "${missing[@]}"
}

# ci_readme_line <marker>: the shell line that follows <!-- <marker> --> in the README (after
# the fence line); fails when there is none.
ci_readme_line() {
  local line
  line=$(sed -n "/<!-- $1 -->/{n;n;p;q}" README.md)
  [ -n "$line" ] || { echo "README $1 not found" >&2; return 1; }
  printf '%s\n' "$line"
}

# ci_jobs: parallel jobs for builds and tests, at most 8 (the machine is shared).
ci_jobs() {
  local jobs
  jobs=$(nproc)
  [ "$jobs" -gt 8 ] && jobs=8
  echo "$jobs"
}

# ci_retried_tests <ctest-output-file>: the tests of a passing `ctest --repeat until-pass:N` run
# that failed at least once before they passed, one per line (ctest prints each failed attempt
# as "Test #<n>: <name> ...***Failed", "***Timeout" or "***Exception").
ci_retried_tests() {
  sed -n 's/^.*Test *#[0-9]*: \([^ ]*\) \.*\*\*\*\(Failed\|Timeout\|Exception\).*$/\1/p' "$1" | sort -u
}

# ci_check_retries <ctest-output-file> <record-file>: reports the tests that needed a retry in
# this run and fails when one of them needed one in the run before as well (the record file
# keeps the last run's list).
ci_check_retries() {
  local output=$1 record=$2 retried again
  retried=$(ci_retried_tests "$output")
  if [ -z "$retried" ]; then
    : >"$record"
    echo "no test needed a retry"
    return 0
  fi
  echo "needed a retry (failed, then passed): $(tr '\n' ' ' <<<"$retried")"
  again=$( [ -f "$record" ] && comm -12 <(sort -u "$record") <(printf '%s\n' "$retried") || true)
  printf '%s\n' "$retried" >"$record"
  if [ -n "$again" ]; then
    echo "needed a retry in the previous run too, so the flake is no longer occasional: $(tr '\n' ' ' <<<"$again")" >&2
    return 1
  fi
}
