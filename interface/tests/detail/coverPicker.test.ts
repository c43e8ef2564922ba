import { afterEach, describe, expect, it } from "vitest";
import { imageUrl } from "../../src/library/projectLibrary";
import { IMAGE_EXTENSIONS } from "../../src/views/detail/coverImage";
import { hostAssetUrl } from "../support/assetUrl";
import { installFakeBridge } from "../support/fakeBridge";
import { installRealBridge, type RealBridge } from "../support/realBridge";
import { buttonNamed, callsAfter, click, insertProject, openDetail, prepareDatabase } from "./detailScreen";

let bridge: RealBridge | undefined;

afterEach(async () => {
  await bridge?.close();
  bridge = undefined;
});

describe("imageUrl", () => {
  it.each([
    ["https://example.com/amp.png", "https://example.com/amp.png"],
    ["http://example.com/amp.png", "http://example.com/amp.png"],
    ["/home/me/Pictures/my amp.png", hostAssetUrl("/home/me/Pictures/my amp.png", "asset")],
    ["/home/me/https/amp.png", hostAssetUrl("/home/me/https/amp.png", "asset")],
  ])("shows %s as %s", (path, url) => {
    const fake = installFakeBridge();
    try {
      expect(imageUrl(path)).toBe(url);
    } finally {
      fake.uninstall();
    }
  });
});

describe("cover photo", () => {
  it("ignores a cancelled pick, saves the whole form with a picked one, and removes it again", async () => {
    const cover = "/home/me/Pictures/amp front.png";
    const b = (bridge = await installRealBridge({ dialogAnswers: [null, cover] }));
    await prepareDatabase(b);
    const id = await insertProject(b, { name: "Amp" });
    const { wrapper } = await openDetail(b, `/projects/${id}`);
    expect(wrapper.find(".cover-preview").text()).toBe("No photo selected");
    expect(wrapper.findAll("button").some((button) => button.text().trim() === "Remove")).toBe(false);

    await wrapper.find('input[placeholder="Name"]').setValue("Amp head");
    await click(b, wrapper, "Choose Photo");
    expect(callsAfter(b, "plugin:dialog|open")).toEqual([]);
    expect((wrapper.find('input[placeholder="Name"]').element as HTMLInputElement).value).toBe("Amp head");

    await click(b, wrapper, "Choose Photo");
    const options = {
      multiple: false,
      directory: false,
      filters: [{ name: "Images", extensions: [...IMAGE_EXTENSIONS] }],
    };
    expect(b.calls.filter((call) => call.cmd === "plugin:dialog|open").map((call) => call.args)).toEqual([
      { options },
      { options },
    ]);
    expect(await b.sql("SELECT name, cover_image_path FROM projects")).toEqual([
      { name: "Amp head", cover_image_path: cover },
    ]);
    const image = wrapper.find(".cover-preview img");
    expect(image.attributes()).toMatchObject({ src: hostAssetUrl(cover, "asset"), alt: "Amp head" });

    await wrapper.find('input[placeholder="Name"]').setValue("Amp head II");
    await click(b, wrapper, "Remove");
    expect(await b.sql("SELECT name, cover_image_path FROM projects")).toEqual([
      { name: "Amp head II", cover_image_path: "" },
    ]);
    expect(wrapper.find(".cover-preview").text()).toBe("No photo selected");
    expect(() => buttonNamed(wrapper, "Remove")).toThrow();
  });
});
