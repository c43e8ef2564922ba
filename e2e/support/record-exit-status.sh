#!/bin/sh
# Runs the program as WebKitWebDriver asks and writes its exit status (128 +
# the signal's number when a signal ended it) to TARNWICK_TEST_EXIT_STATUS,
# which the driver, as its parent, would keep to itself.
"$TARNWICK_TEST_HOST_BINARY" "$@"
status=$?
echo "$status" > "$TARNWICK_TEST_EXIT_STATUS.part"
mv "$TARNWICK_TEST_EXIT_STATUS.part" "$TARNWICK_TEST_EXIT_STATUS"
exit "$status"
