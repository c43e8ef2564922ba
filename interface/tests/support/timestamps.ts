// A fixed instant well before any test runs, in CURRENT_TIMESTAMP's form.
export const LONG_AGO = "2001-02-03 04:05:06";

// CURRENT_TIMESTAMP's form: UTC, year first, to the second.
export const TIMESTAMP = /^\d{4}-\d{2}-\d{2} \d{2}:\d{2}:\d{2}$/;
