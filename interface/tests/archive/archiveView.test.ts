import { mount, type VueWrapper } from "@vue/test-utils";
import { afterEach, describe, expect, it } from "vitest";
import ArchiveView from "../../src/views/ArchiveView.vue";
import { memoryRouter, mountScreen, seedProjects, useScreenBridge, texts } from "../shell/screenHarness";
import { present } from "../support/present";

const bridge = useScreenBridge();
let wrapper: VueWrapper | undefined;

afterEach(() => {
  wrapper?.unmount();
  wrapper = undefined;
});

describe("ArchiveView", () => {
  it("lists only exact archived statuses, most recently changed first", async () => {
    const statuses = ["Idea", "Finished", "Active", "Abandoned", "Paused", "Archived", "archived"];
    await seedProjects(
      bridge(),
      statuses.map((status, at) => ({ name: `${status} project`, status, updated_at: `2024-05-0${9 - at} 08:00:00` })),
    );
    ({ wrapper } = await mountScreen(bridge(), ArchiveView));
    expect(texts(wrapper, ".project-card h3")).toEqual(["Finished project", "Abandoned project", "Archived project"]);
    expect(wrapper.find(".empty-state").exists()).toBe(false);
  });

  it("draws a card with category, status, priority and progress", async () => {
    const [plain, filled] = await seedProjects(bridge(), [
      { name: "Plain", status: "Finished", priority: "", progress: 0, updated_at: "2024-05-02 00:00:00" },
      {
        name: "Filled",
        category: "Media",
        status: "Archived",
        priority: "High",
        progress: 64,
        updated_at: "2024-05-01 00:00:00",
      },
    ]);
    ({ wrapper } = await mountScreen(bridge(), ArchiveView));
    const [firstCard, secondCard] = wrapper.findAll(".project-card");
    const first = present(firstCard, "a first card");
    const second = present(secondCard, "a second card");
    expect(first.find(".project-card__top p").text()).toBe("Uncategorised · Finished");
    expect(first.find(".status-pill").text()).toBe("Normal");
    expect(first.find("progress").attributes("value")).toBe("0");
    expect(first.find(".progress-row span").text()).toBe("0%");
    expect(first.find("a.button.button--ghost").attributes("href")).toBe(`/projects/${plain}`);
    expect(first.find("a .pi-arrow-right").exists()).toBe(true);
    expect(first.find("a").text()).toBe("Open");

    expect(second.find(".project-card__top p").text()).toBe("Media · Archived");
    expect(second.find(".status-pill").text()).toBe("High");
    expect(second.find(".progress-row span").text()).toBe("64%");
    expect(second.find("a").attributes("href")).toBe(`/projects/${filled}`);
  });

  it("says so when nothing is archived, also before the first load ends", async () => {
    await seedProjects(bridge(), [
      { name: "Busy", status: "Active" },
      { name: "Resting", status: "Paused" },
    ]);
    wrapper = mount(ArchiveView, { global: { plugins: [memoryRouter()] } });
    expect(wrapper.find(".empty-state").text()).toBe("No archived projects yet.");

    await bridge().idle();
    expect(bridge().statements().at(-1)?.query).toBe("SELECT * FROM projects ORDER BY updated_at DESC");
    expect(wrapper.find("header.page-header h1").text()).toBe("Archive");
    expect(wrapper.findAll(".project-card")).toHaveLength(0);
    expect(wrapper.find(".empty-state").text()).toBe("No archived projects yet.");
  });
});
