import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { effectScope, nextTick, ref } from "vue";
import {
  afterRenderedFrame,
  cardsInWindow,
  drawStep,
  drawnIds,
  kCardsPerStep,
  nextToDraw,
  useCardFill,
} from "../../src/library/cardFill";
import { useHeldFrames } from "../support/heldFrames";
import { present } from "../support/present";

describe("a window's worth of cards", () => {
  it.each([
    [360, 172, 1],
    [361, 173, 4],
    [1024, 768, 15],
    [1920, 1080, 42],
  ])("a window %i by %i px holds at most %i", (width, height, expected) => {
    expect(cardsInWindow(width, height)).toBe(expected);
  });
});

describe("filling in the cards", () => {
  const cards = (...ids: number[]) => ids.map((id) => ({ id }));
  const groups = [
    { category: "A", projects: cards(1, 2, 3) },
    { category: "B", projects: cards(4, 5) },
    { category: "C", projects: cards(6) },
  ];

  it.each<[string, string[], number[], number, number[]]>([
    ["cuts inside a group", [], [], 2, [1, 2]],
    ["runs into the next group", [], [], 4, [1, 2, 3, 4]],
    ["skips the cards drawn already, wherever they are", [], [1, 3, 4], 2, [2, 5]],
    ["skips a collapsed group", ["A"], [], 2, [4, 5]],
    ["has nothing left once every open card is drawn", ["C"], [1, 2, 3, 4, 5], 10, []],
    ["draws nothing of an empty limit", [], [], 0, []],
  ])("next: %s", (_case, collapsed, drawn, limit, expected) => {
    expect(nextToDraw(groups, (name) => collapsed.includes(name), new Set(drawn), limit)).toEqual(expected);
  });

  it.each<[string, string[], number[] | null, number[]]>([
    ["every card of the open groups when all are drawn", ["B"], null, [1, 2, 3, 6]],
    ["the drawn cards the groups still hold", [], [2, 6, 9], [2, 6]],
    ["none of a collapsed group", ["A"], [2, 6], [6]],
  ])("drawn: %s", (_case, collapsed, drawn, expected) => {
    const ids = drawnIds(groups, (name) => collapsed.includes(name), drawn === null ? null : new Set(drawn));
    expect([...ids]).toEqual(expected);
  });
  it.each<[string, string[], number[], number, number[] | null]>([
    ["adds the next ones to those drawn", [], [1], 2, [1, 2, 3]],
    ["keeps the drawn cards of a collapsed group and adds past it", ["A"], [1, 2], 1, [1, 2, 4]],
    ["ends with every card drawn once none is left", ["C"], [1, 2, 3, 4, 5], 10, null],
  ])("step: %s", (_case, collapsed, drawn, limit, expected) => {
    const next = drawStep(groups, (name) => collapsed.includes(name), new Set(drawn), limit);
    expect(next === null ? null : [...next]).toEqual(expected);
  });
});

describe("a step after a rendered frame", () => {
  const held = useHeldFrames();
  // The frame, then one hop after another.
  async function runStages(count: number) {
    for (let stage = 0; stage < count; stage++) await (stage === 0 ? held.runFrame() : held.deliverOne());
  }

  it("runs once the frame has been rendered and the tasks queued meanwhile have run", async () => {
    const order: string[] = [];
    afterRenderedFrame(() => order.push("step"));
    await held.deliverMessages();
    expect(order).toEqual([]);

    await held.runFrame();
    expect(order).toEqual([]);
    // A key pressed while that frame was rendered.
    const pressed = new MessageChannel();
    pressed.port1.onmessage = () => order.push("key");
    pressed.port2.postMessage(null);
    await held.deliverOne();
    expect(order).toEqual([]);
    await held.deliverMessages();
    expect(order).toEqual(["key", "step"]);
    expect(held.pending()).toBe(0);
  });

  it.each<[string, number]>([
    ["before its frame", 0],
    ["between its frame and the first hop", 1],
    ["between the hops", 2],
  ])("called off %s, never runs", async (_case, stagesRun) => {
    const step = vi.fn();
    const callOff = afterRenderedFrame(step);
    await runStages(stagesRun);
    callOff();
    await held.runFrame();
    await held.deliverMessages();
    expect(step).not.toHaveBeenCalled();
  });
});

describe("filling in a library", () => {
  const held = useHeldFrames();
  beforeEach(() => {
    // Three cards across and five rows down: 15 cards a window.
    vi.spyOn(window, "innerWidth", "get").mockReturnValue(1000);
    vi.spyOn(window, "innerHeight", "get").mockReturnValue(860);
  });
  afterEach(() => {
    vi.restoreAllMocks();
  });

  const range = (from: number, to: number) => Array.from({ length: to - from }, (_, at) => from + at);
  const group = (category: string, ids: number[]) => ({ category, projects: ids.map((id) => ({ id })) });

  function library() {
    const groups = ref<ReturnType<typeof group>[]>([]);
    const collapsed = ref<string[]>([]);
    const isCollapsed = (name: string) => collapsed.value.includes(name);
    const scope = effectScope();
    const drawn = present(scope.run(() => useCardFill(() => groups.value, isCollapsed)));
    // The cards the groups show, as each group shows them.
    const shown = () =>
      groups.value
        .filter((found) => !isCollapsed(found.category))
        .flatMap((found) => found.projects.map(({ id }) => id))
        .filter((id) => drawn.value === null || drawn.value.has(id));
    return { groups, collapsed, scope, drawn, shown };
  }

  async function drawFrame() {
    await held.runFrame();
    await held.deliverMessages();
  }

  async function settle() {
    for (let frame = 0; frame < 10 && held.pending() > 0; frame++) await drawFrame();
    expect(held.pending()).toBe(0);
  }

  it("draws a window's worth with the change, then a thousand more after each rendered frame, then all", async () => {
    const page = library();
    expect(page.shown()).toEqual([]);
    page.groups.value = [group("A", range(0, 1200)), group("B", range(1200, 1300))];
    expect(page.shown()).toEqual([]);
    await nextTick();
    expect(page.shown()).toEqual(range(0, 15));

    await held.runFrame();
    await held.deliverOne();
    expect(page.shown()).toEqual(range(0, 15));
    await held.deliverOne();
    expect(page.shown()).toEqual(range(0, 15 + kCardsPerStep));

    await drawFrame();
    expect(page.shown()).toEqual(range(0, 1300));
    expect(page.drawn.value).not.toBeNull();
    expect(held.pending()).toBe(1);
    await drawFrame();
    expect(page.drawn.value).toBeNull();
    expect(held.pending()).toBe(0);
  });

  it("patches a change: keeps the cards still listed, draws a window's worth of the new ones, and starts over", async () => {
    const page = library();
    page.groups.value = [group("A", range(0, 100))];
    await nextTick();
    await settle();
    const even = range(0, 100).filter((id) => id % 2 === 0);
    const odd = range(0, 100).filter((id) => id % 2 === 1);

    page.groups.value = [group("A", even), group("B", range(100, 200))];
    await nextTick();
    expect(page.shown()).toEqual([...even, ...range(100, 115)]);

    // A card that left the list comes back as a new one; the step that was
    // due gives way to the new fill's.
    page.groups.value = [group("A", range(0, 100)), group("B", range(100, 200))];
    await nextTick();
    expect(held.pending()).toBe(1);
    expect(page.shown()).toEqual([...range(0, 100).filter((id) => id % 2 === 0 || id < 30), ...range(100, 115)]);
    expect(page.shown().filter((id) => odd.includes(id))).toHaveLength(15);

    await settle();
    expect(page.shown()).toEqual(range(0, 200));
    expect(page.drawn.value).toBeNull();
  });

  it("leaves a collapsed group's cards out of the fill, and shows them all once it is done", async () => {
    const page = library();
    page.collapsed.value = ["A"];
    page.groups.value = [group("A", range(0, 50)), group("B", range(50, 100))];
    await nextTick();
    expect(page.shown()).toEqual(range(50, 65));
    await drawFrame();
    expect(page.shown()).toEqual(range(50, 100));
    await settle();

    page.collapsed.value = [];
    expect(page.shown()).toEqual(range(0, 100));
  });

  it.each<[string, boolean]>([
    ["before the frame", false],
    ["between the hops", true],
  ])("stops with its scope %s", async (_case, betweenHops) => {
    const page = library();
    page.groups.value = [group("A", range(0, 100))];
    await nextTick();
    if (betweenHops) {
      await held.runFrame();
      await held.deliverOne();
    }
    page.scope.stop();
    await drawFrame();
    expect(page.shown()).toEqual(range(0, 15));
    page.groups.value = [group("A", range(0, 200))];
    await nextTick();
    expect(page.shown()).toEqual(range(0, 15));
  });
});
