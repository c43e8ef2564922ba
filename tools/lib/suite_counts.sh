# Reading a suite's totals, for tools/test and tools/sanitize (sourced).
# Each prints "PASSED FAILED", or nothing when the suite gave no result.

# ctest ends with "N% tests passed, F tests failed out of T".
ctest_counts() {
  local line fails total
  line=$(grep -E 'tests passed, [0-9]+ tests? failed out of [0-9]+' "$1" | tail -1)
  [ -n "$line" ] || return 0
  fails=$(sed -E 's/.* ([0-9]+) tests? failed out of ([0-9]+).*/\1/' <<<"$line")
  total=$(sed -E 's/.* failed out of ([0-9]+).*/\1/' <<<"$line")
  echo "$((total - fails)) $fails"
}

# A Vitest JSON report; a test file that failed before any test ran counts
# as one failure.
vitest_counts() {
  [ -f "$1" ] || return 0
  node -e '
    const r = require(process.argv[1]);
    const suiteFailures = (r.testResults || []).filter((s) => s.status === "failed" && (s.assertionResults || []).length === 0).length;
    console.log(r.numPassedTests, r.numFailedTests + suiteFailures);
  ' "$1"
}
