# Running the checks of the code's shape and the suites, for tools/test and
# tools/quick (sourced after suite_counts.sh). Each adds to the caller's
# passed, failed and broken counts; root and reports must be set.

# The checks of the code's shape run side by side, each into its own log; a
# check counts once, and its output is shown only when it fails.
check_names=()
check_pids=()
start_check() {
  local name="$1"
  shift
  "$@" >"$reports/check-$name.log" 2>&1 &
  check_names+=("$name")
  check_pids+=("$!")
}

# A package's own npm script, when the package has it.
start_npm_check() {
  local dir="$1" script="$2"
  node -e 'process.exit(require(process.argv[1]).scripts?.[process.argv[2]] ? 0 : 1)' \
    "$root/$dir/package.json" "$script" || return 0
  start_check "$dir-$script" bash -c "cd '$root/$dir' && npm run --silent $script"
}

# Every check of the code's shape: include layers and cycles, C++ format,
# Prettier and ESLint in interface/ and e2e/.
start_shape_checks() {
  start_check include-layers "$root/tools/check-includes"
  start_check include-layers-test "$root/tools/check-includes-test"
  start_check cpp-format "$root/tools/check-format"
  local dir
  for dir in interface e2e; do
    start_npm_check "$dir" format:check
    start_npm_check "$dir" lint
  done
}

finish_checks() {
  local i
  for i in "${!check_pids[@]}"; do
    if wait "${check_pids[$i]}"; then
      passed=$((passed + 1))
      echo "check ${check_names[$i]}: passed"
    else
      failed=$((failed + 1))
      echo "check ${check_names[$i]}: FAILED"
      cat "$reports/check-${check_names[$i]}.log"
    fi
  done
}

run_ctest() {
  local log="$reports/ctest.log"
  ctest --test-dir build --output-on-failure -j "$(nproc)" --timeout 300 2>&1 | tee "$log"
  local counts
  counts=$(ctest_counts "$log")
  if [ -z "$counts" ]; then
    if grep -q 'No tests were found' "$log"; then return; fi
    broken=$((broken + 1)); return
  fi
  passed=$((passed + ${counts% *}))
  failed=$((failed + ${counts#* }))
}

# A Vitest run writes a JSON report whose totals we add.
run_vitest() {
  local dir="$1" name="$2"
  [ -f "$root/$dir/package.json" ] || return
  local report="$reports/$name.json"
  # The build type-checks the page's sources; the tests are checked here.
  if node -e 'process.exit(require(process.argv[1]).scripts?.typecheck ? 0 : 1)' "$root/$dir/package.json"; then
    if (cd "$root/$dir" && npm run --silent typecheck); then passed=$((passed + 1)); else failed=$((failed + 1)); fi
  fi
  (cd "$root/$dir" && npx vitest run --reporter=default --reporter=json --outputFile="$report")
  local counts
  counts=$(vitest_counts "$report")
  if [ -z "$counts" ]; then broken=$((broken + 1)); return; fi
  passed=$((passed + ${counts% *}))
  failed=$((failed + ${counts#* }))
}

# The closing line, and the exit status to go with it.
finish_run() {
  failed=$((failed + broken))
  echo "$passed passed, $failed failed"
  if [ "$failed" -ne 0 ] || [ "$passed" -eq 0 ]; then exit 1; fi
  exit 0
}
