// How a large library fills in: the cards that can show in the window first,
// in the frame of the change itself, then the rest in a few large steps, each
// once the frame before it has been rendered. Styling a thousand cards at
// once would hold the first frame for most of a second, while every step
// that makes the page taller repaints the whole window under its page-sized
// background. A card once drawn stays drawn for as long as the list holds
// it, so a search, a filter or a reload patches the cards in place and the
// page never shrinks below its result while the new cards come in.
import { onScopeDispose, shallowRef, watch, type Ref } from "vue";
import type { CategoryGroup } from "./projectLibrary";

type Groups = readonly CategoryGroup<{ id: number }>[];

export const kCardsPerStep = 1000;

// Cards are at least 360 px wide and 172 px high, so this covers the window
// whatever lies above the grid.
export function cardsInWindow(windowWidth: number, windowHeight: number): number {
  return Math.ceil(windowWidth / 360) * Math.ceil(windowHeight / 172);
}

// The ids of the cards the open groups draw, given the ids drawn so far
// (`null`: every card of every open group). A collapsed group draws none.
export function drawnIds(
  groups: Groups,
  isCollapsed: (category: string) => boolean,
  drawn: ReadonlySet<number> | null,
): Set<number> {
  const ids = new Set<number>();
  for (const group of groups) {
    if (isCollapsed(group.category)) continue;
    for (const { id } of group.projects) if (drawn === null || drawn.has(id)) ids.add(id);
  }
  return ids;
}

// The next cards to draw while a large library fills in: up to `limit` ids
// of the open groups' cards not drawn yet, from the top of the page down.
export function nextToDraw(
  groups: Groups,
  isCollapsed: (category: string) => boolean,
  drawn: ReadonlySet<number>,
  limit: number,
): number[] {
  const next: number[] = [];
  for (const group of groups) {
    if (isCollapsed(group.category)) continue;
    for (const { id } of group.projects) {
      if (next.length >= limit) return next;
      if (!drawn.has(id)) next.push(id);
    }
  }
  return next;
}

// The cards drawn once up to `limit` more are: those drawn so far and the
// next ones, or null when there were none left to draw, so that a group
// opened from then on shows all of its cards at once.
export function drawStep(
  groups: Groups,
  isCollapsed: (category: string) => boolean,
  drawn: ReadonlySet<number> | null,
  limit: number,
): ReadonlySet<number> | null {
  const current = drawn ?? new Set<number>();
  const next = nextToDraw(groups, isCollapsed, current, limit);
  return next.length === 0 ? null : new Set([...current, ...next]);
}

// Runs `step` once the next frame has been rendered and every task queued
// while it was (a key pressed meanwhile among them) has run: a message posted
// from a frame's callbacks is handled only after that frame's rendering, and
// one more message puts the step behind whatever was queued with the first.
// Answers what calls the step off.
export function afterRenderedFrame(step: () => void): () => void {
  let channel: MessageChannel | undefined;
  let frame = requestAnimationFrame(() => {
    frame = 0;
    const hop = new MessageChannel();
    channel = hop;
    let hops = 0;
    hop.port1.onmessage = () => {
      if (++hops < 2) {
        hop.port2.postMessage(null);
        return;
      }
      hop.port1.close();
      channel = undefined;
      step();
    };
    hop.port2.postMessage(null);
  });
  return () => {
    cancelAnimationFrame(frame);
    frame = 0;
    channel?.port1.close();
    channel = undefined;
  };
}

// The ids of the cards drawn so far while the page fills in; null once every
// card of the open groups is drawn. Each change of the groups patches the
// drawn cards and starts the fill again; it stops with the calling scope.
export function useCardFill(
  groups: () => Groups,
  isCollapsed: (category: string) => boolean,
): Readonly<Ref<ReadonlySet<number> | null>> {
  const drawn = shallowRef<ReadonlySet<number> | null>(new Set());
  let cancelStep = () => {};

  function stop() {
    cancelStep();
    cancelStep = () => {};
  }

  // Draws up to `limit` more cards, and the next step after the frame that
  // shows them.
  function drawNext(limit: number) {
    drawn.value = drawStep(groups(), isCollapsed, drawn.value, limit);
    if (drawn.value !== null) {
      cancelStep = afterRenderedFrame(() => {
        drawNext(kCardsPerStep);
      });
    }
  }

  watch(groups, (_groups, previous) => {
    stop();
    drawn.value = drawnIds(previous, isCollapsed, drawn.value);
    drawNext(cardsInWindow(window.innerWidth, window.innerHeight));
  });
  onScopeDispose(stop);

  return drawn;
}
