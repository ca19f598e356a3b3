// Plays the browser build in headless Chromium by touch, through the
// DevTools protocol:
//   node web/test/browser.mjs [BUILD_DIR] [--out DIR] [--measure]
// A phone held upright boots the page onto the character screen, starts the
// sound with a touch, watches the rewarded ad, opens a link in a new tab,
// goes through Play to level 1, holds the stick and taps attack
// for a few seconds; its screenshot must show what the layout report
// describes. The level is cleared, the page reloaded, and the cash and the
// progress must still be there, and a second tab must leave them alone;
// turned sideways, the canvas fills the screen again. Then a browser that refuses the store, and one out of quota, still
// play, with one line in the log; one without WebGL 2 says it cannot. --measure plays nothing: it prints the time
// to the first frame, cold and with a warm cache, and level 1's frame time at
// 1280x720 (web/measure).
import { spawn } from "node:child_process";
import { mkdirSync, mkdtempSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join, resolve } from "node:path";
import { Browser } from "./cdp.mjs";

const args = process.argv.slice(2);
const buildDir = resolve(args.find((a) => !a.startsWith("--")) ?? "build/web");
const outAt = args.indexOf("--out");
const outDir = resolve(outAt >= 0 ? args[outAt + 1] : join(buildDir, "browser-test"));
const measuring = args.includes("--measure");
// --gl NAME: ANGLE's backend, swiftshader (Chromium's own) or gl-egl (the
// system's EGL: Mesa's llvmpipe, as the desktop window uses under Xvfb).
const glAt = args.indexOf("--gl");
const angle = glAt >= 0 ? args[glAt + 1] : "swiftshader";
mkdirSync(outDir, { recursive: true });

const phone = { width: 360, height: 740, deviceScaleFactor: 2, mobile: true };
const failures = [];
function check(ok, what) {
  console.log(`${ok ? "ok  " : "FAIL"} ${what}`);
  if (!ok) failures.push(what);
  return ok;
}
// Text over other boxes or boxes out of the window, as the layout report finds them.
function faults(what, report) {
  for (const f of report.faults) console.log(`note ${what}: ${f}`);
}
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

// The server of ./run --web, on a free port.
async function serve() {
  const proc = spawn(process.execPath, [new URL("../serve.mjs", import.meta.url).pathname, buildDir, "--port", "0"], {
    stdio: ["ignore", "pipe", "inherit"],
  });
  const url = await new Promise((ok, fail) => {
    proc.stdout.on("data", (d) => {
      const m = /http:\/\/\S+/.exec(String(d));
      if (m) ok(m[0]);
    });
    proc.on("exit", () => fail(new Error("the server did not start")));
  });
  return { proc, url };
}

// The game's page in a browser of its own profile folder.
class Page {
  static async open(userDataDir, { before } = {}) {
    const b = await Browser.launch({ userDataDir, args: [`--use-angle=${angle}`] });
    const p = new Page(b);
    b.on("Runtime.consoleAPICalled", (e) => p.log.push(e.args.map((a) => a.value ?? a.description).join(" ")));
    b.on("Runtime.exceptionThrown", (e) =>
      p.log.push(`exception: ${e.exceptionDetails.exception?.description ?? e.exceptionDetails.text}`),
    );
    await b.send("Runtime.enable");
    await b.send("Page.enable");
    await b.send("Emulation.setTouchEmulationEnabled", { enabled: true, maxTouchPoints: 5 });
    await p.shape(phone);
    if (before) await b.send("Page.addScriptToEvaluateOnNewDocument", { source: before });
    return p;
  }

  constructor(b) {
    this.b = b;
    this.log = [];
  }

  async shape(metrics) {
    this.metrics = metrics;
    await this.b.send("Emulation.setDeviceMetricsOverride", metrics);
  }

  // Loads (or reloads) the page and waits for its first frame; the time to
  // it from the start of the navigation, in ms.
  async load(url) {
    this.log.length = 0;
    await this.b.send("Page.navigate", { url });
    await this.b.waitFor("typeof Module === 'object' && Module.sfFirstFrame > 0", "the first frame", 60000);
    return this.b.eval("Module.sfFirstFrame");
  }

  frames() {
    return this.b.eval("Module._sf_frames(Module.sfApp)");
  }

  // Runs a playtest script beside the player's touches; its result.
  async script(text, timeoutMs = 30000) {
    const loaded = await this.b.eval(`Module.ccall("sf_script", "number", ["number", "string"], [Module.sfApp, ${JSON.stringify(text)}])`);
    if (loaded !== 0) return { code: loaded, message: await this.b.eval("UTF8ToString(Module._sf_script_message(Module.sfApp))") };
    await this.b.waitFor("Module._sf_script_result(Module.sfApp) >= 0", "a script to end", timeoutMs);
    return {
      code: await this.b.eval("Module._sf_script_result(Module.sfApp)"),
      message: await this.b.eval("UTF8ToString(Module._sf_script_message(Module.sfApp))"),
    };
  }

  async expectScript(text, what) {
    const r = await this.script(text);
    return check(r.code === 0, `${what}${r.code === 0 ? "" : ` (${r.message})`}`);
  }

  // The layout report of the next frame, parsed.
  async report() {
    const path = "/tmp/layout.txt";
    await this.b.eval(`(FS.analyzePath("${path}").exists && FS.unlink("${path}"), Module.ccall("sf_layout_report", null, ["number", "string"], [Module.sfApp, "${path}"]))`);
    const text = await this.b.waitFor(`FS.analyzePath("${path}").exists && FS.readFile("${path}", {encoding: "utf8"})`, "a layout report");
    const r = { boxes: [], faults: [], text };
    for (const line of text.split("\n")) {
      const w = line.split(" ");
      if (w[0] === "window") r.window = [Number(w[1]), Number(w[2])];
      if (w[0] === "clear" || w[0] === "horizon") r[w[0]] = w.slice(1, 4).map(Number);
      if (w[0] === "player") r.player = [Number(w[1]), Number(w[2])];
      if (w[0] === "fault") r.faults.push(w.slice(1).join(" "));
      if (w[0] === "box") r.boxes.push({ min: [Number(w[1]), Number(w[2])], max: [Number(w[3]), Number(w[4])], name: w.slice(5).join(" ") });
    }
    return r;
  }

  box(report, name) {
    return report.boxes.find((b) => b.name === name || b.name.startsWith(name + " "));
  }

  // Touches, in CSS pixels of the page.
  touch(type, points) {
    return this.b.send("Input.dispatchTouchEvent", {
      type,
      touchPoints: points.map(([x, y], i) => ({ x, y, id: i, radiusX: 4, radiusY: 4, force: 1 })),
    });
  }

  async tap(report, name) {
    const b = this.box(report, name);
    if (!check(b !== undefined, `${name} is on the screen`)) return false;
    const at = [(b.min[0] + b.max[0]) / 2, (b.min[1] + b.max[1]) / 2];
    await this.touch("touchStart", [at]);
    await sleep(80);
    await this.touch("touchEnd", []);
    await sleep(150);
    return true;
  }

  async screenshot(file) {
    const { data } = await this.b.send("Page.captureScreenshot", { format: "png" });
    writeFileSync(file, Buffer.from(data, "base64"));
    // Read back in the page: its size and how its colours spread.
    return this.b.eval(`(async () => {
      const img = await createImageBitmap(await (await fetch("data:image/png;base64,${data}")).blob());
      const c = new OffscreenCanvas(img.width, img.height).getContext("2d");
      c.drawImage(img, 0, 0);
      const px = c.getImageData(0, 0, img.width, img.height).data;
      const counts = new Map();
      for (let i = 0; i < px.length; i += 4 * 7) {
        const k = (px[i] >> 3) << 10 | (px[i + 1] >> 3) << 5 | px[i + 2] >> 3;
        counts.set(k, (counts.get(k) ?? 0) + 1);
      }
      const most = Math.max(...counts.values()) / (px.length / 28);
      // Colours found near a point: does a drawn box differ from the sky?
      const at = (x, y) => { const i = 4 * (Math.round(y) * img.width + Math.round(x)); return [px[i], px[i + 1], px[i + 2]]; };
      window.sfShot = at;
      return { width: img.width, height: img.height, colours: counts.size, most };
    })()`);
  }

  // The spread of colours inside a box of the report (CSS pixels).
  spread(box) {
    const s = this.metrics.deviceScaleFactor;
    return this.b.eval(`(() => {
      let lo = [255, 255, 255], hi = [0, 0, 0];
      for (let y = ${box.min[1] * s}; y < ${box.max[1] * s}; y += 2)
        for (let x = ${box.min[0] * s}; x < ${box.max[0] * s}; x += 2) {
          const c = sfShot(x, y);
          for (let k = 0; k < 3; ++k) { lo[k] = Math.min(lo[k], c[k]); hi[k] = Math.max(hi[k], c[k]); }
        }
      return Math.max(hi[0] - lo[0], hi[1] - lo[1], hi[2] - lo[2]);
    })()`);
  }

  logLines(text) {
    return this.log.filter((l) => l.includes(text)).length;
  }

  close() {
    return this.b.close();
  }
}

async function waitScene(page, index) {
  for (let i = 0; i < 100; ++i) {
    if ((await page.script(`expect-scene ${index}`)).code === 0) return true;
    await sleep(100);
  }
  return false;
}

async function playOnAPhone(url, profile) {
  const page = await Page.open(profile);
  try {
    const first = await page.load(url);
    check(first > 0, `the first frame after ${Math.round(first)} ms`);
    let r = await page.report();
    check(r.window[0] === phone.width && r.window[1] === phone.height, `the canvas fills the phone (${r.window})`);
    check(page.box(r, "/CharacterCanvas/GoOn") !== undefined, "the page opens on the character screen");
    faults("the character screen", r);

    await page.expectScript("expect-pref cash == 1000", "a new profile has 1000 cash");
    // A browser holds a page's sound until a touch; the touch starts it.
    const audio = () => page.b.eval("Module.SDL2 && Module.SDL2.audioContext ? Module.SDL2.audioContext.state : 'none'");
    await page.b.eval("Module.SDL2.audioContext.suspend()");
    await page.tap(r, "/CharacterCanvas/Ad");
    await page.b.waitFor("Module.SDL2.audioContext.state === 'running'", "the sound to start", 5000).catch(() => {});
    check((await audio()) === "running", "a touch starts the held sound");
    await page.expectScript("seconds 6\nexpect-pref cash == 1300", "the rewarded ad pays 300");

    r = await page.report();
    await page.tap(r, "/CharacterCanvas/GoOn");
    await page.script("frames 2");
    // An outside link opens in a new tab of the browser.
    const opened = new Promise((ok) => {
      const seen = (e) => {
        if (e.targetInfo.type === "page" && e.targetInfo.url.includes("swordfight.example")) ok(e.targetInfo);
      };
      page.b.on("Target.targetCreated", seen);
      page.b.on("Target.targetInfoChanged", seen);
    });
    await page.b.send("Target.setDiscoverTargets", { discover: true }, { toBrowser: true });
    await page.tap(await page.report(), "/PlayCanvas/Rate");
    const tab = await Promise.race([opened, sleep(5000).then(() => null)]);
    check(tab !== null, `Rate opens its link in a new tab (${tab?.url})`);
    if (tab) await page.b.send("Target.closeTarget", { targetId: tab.targetId }, { toBrowser: true });
    await page.b.send("Page.bringToFront");
    r = await page.report();
    for (const name of ["/PlayCanvas/Play", "/ModeCanvas/Story", "/LevelCanvas/Level1", "/SwordCanvas/Select"]) {
      await page.tap(r, name);
      await page.script("frames 2");
      r = await page.report();
    }
    check(await waitScene(page, 1), "Play leads to level 1");
    await page.script("seconds 1");

    // The stick held forward, attack tapped with a second finger.
    r = await page.report();
    const stick = page.box(r, "touch stick");
    const attack = page.box(r, "touch button ATK");
    if (check(stick && attack, "level 1 shows the stick and the attack button")) {
      const centre = (b) => [(b.min[0] + b.max[0]) / 2, (b.min[1] + b.max[1]) / 2];
      const s = centre(stick);
      const a = centre(attack);
      const before = await page.b.eval("UTF8ToString(Module._sf_player_position(Module.sfApp))");
      await page.touch("touchStart", [s]);
      for (let t = 0; t < 30; ++t) {
        const held = [s[0], s[1] - Math.min(40, 8 * (t + 1))];
        await page.touch("touchMove", t % 4 === 0 ? [held, a] : [held]);
        await sleep(100);
      }
      await page.touch("touchEnd", []);
      const after = await page.b.eval("UTF8ToString(Module._sf_player_position(Module.sfApp))");
      check(before !== after, `the stick moves the fighter (${before} -> ${after})`);
      await page.expectScript('expect-audio "sword_swing"', "the attack button swings the sword");
    }

    // A tip the fight brought up is read and closed, as a player would.
    r = await page.report();
    const tip = r.boxes.find((b) => b.name.startsWith("/Tips/") && b.name.endsWith(" button"));
    if (tip) {
      await page.tap(r, tip.name.slice(0, -" button".length));
      await page.script("frames 3");
      r = await page.report();
    }
    const shot = await page.screenshot(join(outDir, "level1-portrait.png"));
    check(shot.width === r.window[0] * phone.deviceScaleFactor && shot.height === r.window[1] * phone.deviceScaleFactor,
      `the screenshot is the canvas at the device's pixel ratio (${shot.width}x${shot.height})`);
    check(shot.colours > 50 && shot.most < 0.9, `the screenshot is not blank (${shot.colours} colours)`);
    for (const name of ["touch stick", "touch button ATK"]) {
      const b = page.box(r, name);
      if (!check(b !== undefined, `the report has ${name}`)) continue;
      const spread = await page.spread(b);
      check(spread > 24, `the screenshot shows ${b.name} where the report puts it (colours spread ${spread})`);
    }
    faults("level 1 upright", r);

    // Turned sideways the canvas fills the screen again.
    await page.shape({ width: phone.height, height: phone.width, deviceScaleFactor: phone.deviceScaleFactor, mobile: true });
    await page.script("frames 3");
    r = await page.report();
    check(r.window[0] === phone.height && r.window[1] === phone.width, `turned sideways the canvas fills the phone (${r.window})`);
    faults("level 1 sideways", r);
    const side = await page.screenshot(join(outDir, "level1-landscape.png"));
    check(side.width === phone.height * phone.deviceScaleFactor && side.colours > 50, "the sideways screenshot is drawn");
    await page.shape(phone);

    // A cleared level: its pay and the progress, then a reload.
    await page.expectScript("call @shooterGameController shooterGameController LevelClear\nframes 2\n" +
      "expect-pref cash == 2300\nexpect-pref levelsCleared == 2", "clearing level 1 pays and opens level 2");
    await page.load(url);
    await page.expectScript("expect-pref cash == 2300\nexpect-pref levelsCleared == 2", "a reload keeps the cash and the progress");
    check(page.logLines("cannot be") === 0, "the browser keeps the profile without a complaint");

    // A second tab on the same profile reads it and keeps its changes to itself.
    const second = await page.b.openTab(url);
    await second.send("Runtime.enable");
    await second.waitFor("typeof Module === 'object' && Module.sfFirstFrame > 0", "the second tab's first frame", 60000);
    const run = async (text) => {
      await second.eval(`Module.ccall("sf_script", "number", ["number", "string"], [Module.sfApp, ${JSON.stringify(text)}])`);
      await second.waitFor("Module._sf_script_result(Module.sfApp) >= 0", "the second tab's script");
      return second.eval("Module._sf_script_result(Module.sfApp)");
    };
    check((await run("expect-pref cash == 2300")) === 0, "a second tab reads the profile");
    check((await second.eval("Module.sfStore.usable")) === false && page.logLines("in use by another tab") === 1,
      "a second tab says once that it keeps its changes in memory");
    await run("pref cash 5");
    await sleep(500);
    await page.b.send("Target.closeTarget", { targetId: second.targetId }, { toBrowser: true });
    await page.b.send("Page.bringToFront");
    await page.load(url);
    await page.expectScript("expect-pref cash == 2300", "the first tab's profile keeps its own cash");
    return page;
  } catch (e) {
    for (const line of page.log.slice(-15)) console.log(`page: ${line}`);
    await page.close();
    throw e;
  }
}

// A browser that refuses the store still plays, with one line in the log.
async function refusingBrowser(url, profile, before, line, what) {
  const page = await Page.open(profile, { before });
  try {
    await page.load(url);
    const r = await page.report();
    check(page.box(r, "/CharacterCanvas/GoOn") !== undefined, `${what}: the game plays`);
    await page.expectScript("expect-pref cash == 1000", `${what}: the profile is in memory`);
    await page.tap(r, "/CharacterCanvas/GoOn");
    await page.script("frames 10");
    check(page.logLines(line) === 1, `${what}: one line in the log (${page.log.filter((l) => l.includes("Profile")).join(" / ")})`);
  } finally {
    await page.close();
  }
}

// A browser without WebGL 2 is told so on the page.
async function noWebGl(url, profile) {
  const page = await Page.open(profile, { before: "HTMLCanvasElement.prototype.getContext = function () { return null; };" });
  try {
    await page.b.send("Page.navigate", { url });
    const text = await page.b
      .waitFor("document.querySelector('.message') && document.querySelector('.message').textContent", "a message", 30000)
      .catch(() => "");
    check(/WebGL 2/.test(text), `a browser without WebGL 2 says so on the page ("${text}")`);
  } finally {
    await page.close();
  }
}

// Frame time of level 1 (ms), the page's frames uncapped.
async function measureLevel(url, profile, seconds = 10) {
  const page = await Page.open(profile);
  try {
    await page.shape({ width: 1280, height: 720, deviceScaleFactor: 1, mobile: false });
    const cold = await page.load(url);
    const warm = await page.load(url);
    await page.script("scene level1\nframes 30");
    await sleep(1000);
    const work = () => page.b.eval("Module._sf_work_ms(Module.sfApp)");
    const f0 = await page.frames();
    const w0 = await work();
    const c0 = page.b.cpuSeconds();
    const t0 = Date.now();
    await sleep(seconds * 1000);
    const f1 = await page.frames();
    const w1 = await work();
    const cpu = page.b.cpuSeconds() - c0;
    const n = f1 - f0;
    console.log(`measure: first frame ${Math.round(cold)} ms (cold), ${Math.round(warm)} ms (warm cache)`);
    console.log(`measure: level 1 at 1280x720 on ${angle}: ${((Date.now() - t0) / n).toFixed(2)} ms a frame ` +
      `(${n} frames in ${seconds} s), CPU ${((1000 * cpu) / n).toFixed(2)} ms a frame, ` +
      `the game's own work ${((w1 - w0) / n).toFixed(2)} ms a frame`);
  } finally {
    await page.close();
  }
}

const server = await serve();
const scratch = mkdtempSync(join(tmpdir(), "sf-browser-"));
try {
  if (measuring) {
    await measureLevel(server.url, join(scratch, "measure"));
  } else {
    const page = await playOnAPhone(server.url, join(scratch, "phone"));
    await page.close();
    await refusingBrowser(server.url, join(scratch, "private"),
      "IDBFactory.prototype.open = function () { throw new DOMException('refused', 'SecurityError'); };",
      "cannot be kept in this browser", "no IndexedDB");
    await refusingBrowser(server.url, join(scratch, "full"),
      "IDBObjectStore.prototype.put = function () { throw new DOMException('full', 'QuotaExceededError'); };",
      "cannot be saved in this browser", "no quota");
    await noWebGl(server.url, join(scratch, "nogl"));
  }
} catch (e) {
  check(false, `the browser run: ${e.stack ?? e}`);
} finally {
  server.proc.kill();
  rmSync(scratch, { recursive: true, force: true });
}
if (!measuring) console.log(failures.length ? `browser test: ${failures.length} failed` : "browser test: passed");
process.exit(failures.length ? 1 : 0);
