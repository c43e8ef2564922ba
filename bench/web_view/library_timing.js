// Page-side timing of the library screen, run inside Tarnwick's page by
// library_bench.mjs. Every figure is performance.now() in the page, from the
// user's action to the moment the frame that shows its result has been
// rendered: the first animation frame after the change, plus the style,
// layout and paint work of that frame (a message posted from the frame's
// callback is handled only once the frame's rendering update is done).

function afterNextFrame() {
  return new Promise((resolve) => {
    requestAnimationFrame(() => {
      const frameAt = performance.now();
      const channel = new MessageChannel();
      channel.port1.onmessage = () => resolve({ frameAt, renderedAt: performance.now() });
      channel.port2.postMessage(null);
    });
  });
}

// Resolves with the time at which the page first holds exactly `count`
// elements matching selector (at once if it does already).
function whenCount(selector, count) {
  return new Promise((resolve) => {
    const matches = () => document.querySelectorAll(selector).length === count;
    if (matches()) {
      resolve(performance.now());
      return;
    }
    const observer = new MutationObserver(() => {
      if (!matches()) return;
      observer.disconnect();
      resolve(performance.now());
    });
    observer.observe(document.body, { childList: true, subtree: true });
  });
}

const kLibrarySearch = ".tarn-search input";
const kCard = ".tarn-card";

function withTimeout(promise, ms, what) {
  let timer;
  const late = new Promise((_, reject) => {
    timer = setTimeout(() => reject(new Error(`${what} did not happen within ${ms} ms`)), ms);
  });
  return Promise.race([promise, late]).finally(() => clearTimeout(timer));
}

async function leaveLibrary(route) {
  const left = whenCount(kLibrarySearch, 0);
  location.hash = route;
  await withTimeout(left, 10_000, `leaving the library for ${route}`);
  await afterNextFrame();
}

// From another route to #/ until the frame with all `cards` cards is
// rendered; also when the screen itself first shows (its search field)
// and when the cards are in the DOM.
async function timeMount(cards, fromRoute) {
  await leaveLibrary(fromRoute);
  const screenShown = whenCount(kLibrarySearch, 1);
  const cardsShown = whenCount(kCard, cards);
  const start = performance.now();
  location.hash = "#/";
  const screenAt = await withTimeout(screenShown, 10_000, "the library screen");
  const cardsAt = await withTimeout(cardsShown, 10_000, `${cards} cards`);
  const frame = await afterNextFrame();
  return {
    screenMs: screenAt - start,
    cardsInDomMs: cardsAt - start,
    frameMs: frame.frameAt - start,
    renderedMs: frame.renderedAt - start,
  };
}

function filterButton(name) {
  const button = [...document.querySelectorAll(".segmented button")].find((b) => b.textContent.trim() === name);
  if (!button) throw new Error(`no filter button ${name}`);
  return button;
}

// The screen's render of data it holds already: from "Archived" (none of the
// seeded projects) back to "Active" (all of them), no query involved.
async function timeFilterRender(cards) {
  const emptied = whenCount(kCard, 0);
  filterButton("Archived").click();
  await withTimeout(emptied, 10_000, "the archived filter");
  await afterNextFrame();
  const shown = whenCount(kCard, cards);
  const start = performance.now();
  filterButton("Active").click();
  const cardsAt = await withTimeout(shown, 10_000, `${cards} cards`);
  const frame = await afterNextFrame();
  return { cardsInDomMs: cardsAt - start, renderedMs: frame.renderedAt - start };
}

const sleepInPage = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

// Types each word into the search field one character at a time and then
// deletes it again one character at a time, each keystroke an input event
// as the field sends one. A keystroke is timed from its event to the
// rendered frame; it lands at a random point of the frame interval, as a
// user's key does. updateMs is the event's own work (Vue's patch included),
// frameWorkMs the style, layout and paint of the frame.
async function timeKeystrokes(words) {
  const input = document.querySelector(kLibrarySearch);
  if (!input) throw new Error("no search field");
  input.focus();
  const strokes = [];
  const stroke = async (value) => {
    await afterNextFrame();
    await sleepInPage(Math.random() * 16);
    const start = performance.now();
    input.value = value;
    input.dispatchEvent(new Event("input", { bubbles: true }));
    // Vue patches in a microtask the handler queued before this one.
    await Promise.resolve();
    await Promise.resolve();
    const updatedAt = performance.now();
    const frame = await afterNextFrame();
    strokes.push({
      value,
      cards: document.querySelectorAll(kCard).length,
      renderedMs: frame.renderedAt - start,
      updateMs: updatedAt - start,
      frameWorkMs: frame.renderedAt - frame.frameAt,
    });
  };
  for (const word of words) {
    for (let length = 1; length <= word.length; length++) await stroke(word.slice(0, length));
    for (let length = word.length - 1; length >= 0; length--) await stroke(word.slice(0, length));
  }
  return strokes;
}

// The same keystroke on a page of nothing but one text field (the floor's
// page with a field added): what an edit of a focused field costs the web
// view itself, whatever the page around it.
async function timeBareFieldEdits(rounds) {
  const input = document.createElement("input");
  document.body.appendChild(input);
  input.focus();
  const times = [];
  for (let round = 0; round < rounds; round++) {
    await afterNextFrame();
    await sleepInPage(Math.random() * 16);
    const start = performance.now();
    input.value = round % 2 ? "lam" : "lamp";
    input.dispatchEvent(new Event("input", { bubbles: true }));
    const frame = await afterNextFrame();
    times.push(frame.renderedAt - start);
  }
  input.remove();
  return times;
}

// Runs the statements one after another through the bridge, as the page does.
async function runStatements(statements) {
  for (const { query, values } of statements) {
    await window.__TARNWICK_BRIDGE__.invoke("plugin:sql|execute", { db: "sqlite:tarnwick.db", query, values });
  }
}

// The screen's biggest load on its own: all projects, as its repository asks.
async function timeProjectsSelect(rounds) {
  const times = [];
  let rows = 0;
  for (let round = 0; round < rounds; round++) {
    const start = performance.now();
    const answer = await window.__TARNWICK_BRIDGE__.invoke("plugin:sql|select", {
      db: "sqlite:tarnwick.db",
      query: "SELECT * FROM projects ORDER BY updated_at DESC",
      values: [],
    });
    times.push(performance.now() - start);
    rows = answer.length;
  }
  return { times, rows };
}
