// Page-side timing of the library screen, run inside Tarnwick's page by
// library_bench.mjs. Every figure is performance.now() in the page, from the
// user's action to the moment the frame that shows its result has been
// rendered: the first animation frame after the change, plus the style,
// layout and paint work of that frame (a message posted from the frame's
// callback is handled only once the frame's rendering update is done).
//
// library_bench.mjs calls these by name in the script it sends after this one:
/* exported timeMount, timeFilterRender, timeKeystrokes, timeBareFieldEdits, runStatements, timeProjectsSelect,
            openStaticFloor, timeFieldEdits, timeFullRepaints */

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

// Notes whether the page is inside a frame's animation callbacks: the page's
// own callbacks are wrapped, and the mark is cleared by a message, which runs
// only once that frame has been rendered. A change made inside a frame is
// shown by that frame; one made outside it by the next.
function installFrameProbe() {
  if (window.__libraryFrameProbe) return window.__libraryFrameProbe;
  const probe = { inFrame: false, cleared: [] };
  const request = window.requestAnimationFrame.bind(window);
  const channel = new MessageChannel();
  channel.port1.onmessage = () => {
    probe.inFrame = false;
    const waiting = probe.cleared;
    probe.cleared = [];
    const at = performance.now();
    for (const resolve of waiting) resolve(at);
  };
  window.requestAnimationFrame = (callback) =>
    request((time) => {
      if (!probe.inFrame) {
        probe.inFrame = true;
        channel.port2.postMessage(null);
      }
      callback(time);
    });
  window.__libraryFrameProbe = probe;
  return probe;
}

// The time at which the frame that shows the page as it is now has been rendered.
function whenShown() {
  const probe = installFrameProbe();
  if (probe.inFrame) return new Promise((resolve) => probe.cleared.push(resolve));
  return afterNextFrame().then((frame) => frame.renderedAt);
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

// The cards fill the window: the last card in the page starts below its
// bottom edge, or every card of the library is in.
function windowFilled(cards) {
  const all = document.querySelectorAll(kCard);
  if (all.length === cards) return true;
  const last = all[all.length - 1];
  return last !== undefined && last.getBoundingClientRect().top >= window.innerHeight;
}

// Watches the cards from now on: resolves `filled` with the time the frame
// that first showed a window full of cards was rendered, and `complete` with
// that of the frame that first held all `cards` of them.
function watchCards(cards) {
  let filledDone;
  let completeDone;
  const filled = new Promise((resolve) => (filledDone = resolve));
  const complete = new Promise((resolve) => (completeDone = resolve));
  let seenFilled = false;
  const check = () => {
    if (!seenFilled && windowFilled(cards)) {
      seenFilled = true;
      whenShown().then(filledDone);
    }
    if (document.querySelectorAll(kCard).length === cards) {
      observer.disconnect();
      const inDomAt = performance.now();
      whenShown().then((renderedAt) => completeDone({ inDomAt, renderedAt }));
    }
  };
  const observer = new MutationObserver(check);
  observer.observe(document.body, { childList: true, subtree: true });
  return { filled, complete, check };
}

// From another route to #/: when the screen first shows (its search field),
// when the frame with the first window full of cards has been rendered, and
// when the one with all `cards` cards has, as well as when they were all in
// the DOM.
async function timeMount(cards, fromRoute) {
  installFrameProbe();
  await leaveLibrary(fromRoute);
  const screenShown = whenCount(kLibrarySearch, 1);
  const watch = watchCards(cards);
  const start = performance.now();
  location.hash = "#/";
  const screenAt = await withTimeout(screenShown, 20_000, "the library screen");
  const filledAt = await withTimeout(watch.filled, 60_000, "a window full of cards");
  const complete = await withTimeout(watch.complete, 120_000, `${cards} cards`);
  return {
    screenMs: screenAt - start,
    firstScreenMs: filledAt - start,
    cardsInDomMs: complete.inDomAt - start,
    renderedMs: complete.renderedAt - start,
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
  installFrameProbe();
  const emptied = whenCount(kCard, 0);
  filterButton("Archived").click();
  await withTimeout(emptied, 20_000, "the archived filter");
  await afterNextFrame();
  const watch = watchCards(cards);
  const start = performance.now();
  filterButton("Active").click();
  const filledAt = await withTimeout(watch.filled, 60_000, "a window full of cards");
  const complete = await withTimeout(watch.complete, 120_000, `${cards} cards`);
  return {
    firstScreenMs: filledAt - start,
    cardsInDomMs: complete.inDomAt - start,
    renderedMs: complete.renderedAt - start,
  };
}

const sleepInPage = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

const cardNames = () => [...document.querySelectorAll(`${kCard} h3`)].map((title) => title.textContent);

// The names of the cards the window shows, from the top.
const cardNamesInWindow = () =>
  [...document.querySelectorAll(kCard)]
    .filter((card) => {
      const { top, bottom } = card.getBoundingClientRect();
      return bottom > 0 && top < window.innerHeight;
    })
    .map((card) => card.querySelector("h3").textContent);

// Resolves once `frames` frames in a row have changed nothing in the page,
// with the time the frame of the last change was rendered.
function whenSettled(frames = 3) {
  return new Promise((resolve) => {
    let changedShownAt;
    let quiet = 0;
    const observer = new MutationObserver(() => {
      quiet = 0;
      const at = whenShown();
      changedShownAt = at;
    });
    observer.observe(document.body, { childList: true, subtree: true, characterData: true, attributes: true });
    const step = () => {
      afterNextFrame().then(() => {
        if (++quiet < frames) {
          step();
          return;
        }
        observer.disconnect();
        Promise.resolve(changedShownAt).then(resolve);
      });
    };
    step();
  });
}

// Types each word into the search field one character at a time and then
// deletes it again one character at a time, each keystroke an input event
// as the field sends one; it lands at a random point of the frame interval,
// as a user's key does. For each keystroke: the rendered frame after it and
// whether it changed which cards show, whether that frame showed the exact
// result in the window (the cards in the window those of the settled page,
// in the same order), the frame with
// which the page settled, the event's own work (Vue's patch included,
// updateMs) and the style, layout and paint of the first frame
// (frameWorkMs).
async function timeKeystrokes(words) {
  installFrameProbe();
  const input = document.querySelector(kLibrarySearch);
  if (!input) throw new Error("no search field");
  input.focus();
  await whenSettled();
  const strokes = [];
  let before = cardNames();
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
    const firstNames = cardNames();
    const firstInWindow = cardNamesInWindow();
    const settledAt = (await whenSettled()) ?? frame.renderedAt;
    const finalNames = cardNames();
    const finalInWindow = cardNamesInWindow();
    const exactInView =
      firstInWindow.length === finalInWindow.length && firstInWindow.every((name, at) => name === finalInWindow[at]);
    const settledMs = Math.max(settledAt, frame.renderedAt) - start;
    const changed = finalNames.length !== before.length || finalNames.some((name, at) => name !== before[at]);
    before = finalNames;
    strokes.push({
      value,
      cards: finalNames.length,
      // Whether it changed which cards show.
      changed,
      firstFrameCards: firstNames.length,
      exactInView,
      // The frame that showed the exact result in the window: the first one
      // when it did, else the one the page settled with.
      inViewMs: exactInView ? frame.renderedAt - start : settledMs,
      renderedMs: frame.renderedAt - start,
      settledMs,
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
  const times = await timeEditsOf(input, rounds);
  input.remove();
  return times;
}

// Focuses input, then times each edit to the frame that shows it.
async function timeEditsOf(input, rounds) {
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

// The static floor: the library's own DOM as it stands (settled, every card
// in), with the page's own style sheet and the kit's style elements, as one
// static document. Answers the document's text; its last script notes in
// window.__staticFloor how long after the navigation began (epoch ms in the
// window's name) the first frame after it had been rendered.
function staticLibraryDocument() {
  const head = [
    '<meta charset="UTF-8">',
    `<base href="${location.origin}/">`,
    ...[...document.head.querySelectorAll('link[rel="stylesheet"], style')].map((node) => node.outerHTML),
  ].join("");
  const body = [...document.body.childNodes]
    .filter((node) => node.nodeName !== "SCRIPT")
    .map((node) => (node.nodeType === Node.ELEMENT_NODE ? node.outerHTML : ""))
    .join("");
  const probe = `<script>
    requestAnimationFrame(() => {
      const channel = new MessageChannel();
      channel.port1.onmessage = () => {
        window.__staticFloor = {
          renderedMs: performance.timeOrigin + performance.now() - Number(window.name),
          cards: document.querySelectorAll(${JSON.stringify(kCard)}).length,
        };
      };
      channel.port2.postMessage(null);
    });
  </script>`;
  return `<!doctype html><html lang="en"><head>${head}</head><body>${body}${probe}</body></html>`;
}

// Builds the static floor from the library now shown and navigates to it
// once the caller has its answer. The moment the navigation begins goes with
// it in the window's name, which outlives the navigation.
function openStaticFloor() {
  const url = URL.createObjectURL(new Blob([staticLibraryDocument()], { type: "text/html" }));
  setTimeout(() => {
    window.name = String(performance.timeOrigin + performance.now());
    location.href = url;
  }, 0);
  return Promise.resolve(true);
}

// Edits of an existing field of the page as timeBareFieldEdits does: the
// library's search field on the static floor, with no handler behind it.
async function timeFieldEdits(selector, rounds) {
  const input = document.querySelector(selector);
  if (!input) throw new Error(`no field ${selector}`);
  return timeEditsOf(input, rounds);
}

// A full repaint of the window on the static floor: the page scrolled by one
// pixel and back, each step timed to its rendered frame, as the web view
// paints every visible card again for it.
async function timeFullRepaints(rounds) {
  const times = [];
  for (let round = 0; round < rounds; round++) {
    await afterNextFrame();
    await sleepInPage(Math.random() * 16);
    const start = performance.now();
    window.scrollBy(0, round % 2 ? -1 : 1);
    const frame = await afterNextFrame();
    times.push(frame.renderedAt - start);
  }
  return times;
}
