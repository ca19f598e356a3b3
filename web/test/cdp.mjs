// A small DevTools-protocol client for a headless Chromium it starts itself,
// spoken over --remote-debugging-pipe (fds 3 and 4, messages ended by NUL).
import { spawn } from "node:child_process";
import { existsSync, readdirSync, readFileSync } from "node:fs";
import { delimiter, join } from "node:path";

// Chromium on PATH, or where SF_CHROMIUM says.
export function findChromium() {
  if (process.env.SF_CHROMIUM) return process.env.SF_CHROMIUM;
  for (const dir of (process.env.PATH ?? "").split(delimiter)) {
    for (const name of ["chromium", "chromium-browser", "google-chrome"]) {
      if (dir && existsSync(join(dir, name))) return join(dir, name);
    }
  }
  throw new Error("no chromium on PATH (apt-get install chromium, or set SF_CHROMIUM)");
}

export class Browser {
  static async launch({ userDataDir, args = [] }) {
    const flags = [
      "--headless=new",
      "--remote-debugging-pipe",
      `--user-data-dir=${userDataDir}`,
      // WebGL 2 in software, as on a machine without a GPU.
      "--use-angle=swiftshader",
      "--enable-unsafe-swiftshader",
      "--ignore-gpu-blocklist",
      // A closed network: no calls home.
      "--no-first-run",
      "--disable-background-networking",
      "--disable-component-update",
      "--disable-sync",
      "--disable-quic",
      "--disable-default-apps",
      "--autoplay-policy=user-gesture-required",
      // Frames as fast as they come, not held to a display's rate.
      "--disable-gpu-vsync",
      "--disable-frame-rate-limit",
      ...(process.getuid?.() === 0 ? ["--no-sandbox"] : []),
      ...args,
      "about:blank",
    ];
    const proc = spawn(findChromium(), flags, { stdio: ["ignore", "ignore", "pipe", "pipe", "pipe"] });
    const b = new Browser(proc);
    const first = await b.send("Target.getTargets");
    const page = first.targetInfos.find((t) => t.type === "page");
    const { sessionId } = await b.send("Target.attachToTarget", { targetId: page.targetId, flatten: true });
    b.session = sessionId;
    return b;
  }

  constructor(proc) {
    this.proc = proc;
    this.ids = { next: 1 }; // shared with the tabs opened later
    this.pending = new Map();
    this.listeners = new Map();
    this.stderr = "";
    let buffer = Buffer.alloc(0);
    proc.stdio[4].on("data", (chunk) => {
      buffer = Buffer.concat([buffer, chunk]);
      for (let end = buffer.indexOf(0); end >= 0; end = buffer.indexOf(0)) {
        this.receive(JSON.parse(buffer.subarray(0, end).toString("utf8")));
        buffer = buffer.subarray(end + 1);
      }
    });
    proc.stderr.on("data", (d) => {
      this.stderr = (this.stderr + d).slice(-20000);
    });
    this.exited = new Promise((resolve) => proc.on("exit", resolve));
    this.exited.then(() => {
      for (const { reject, method } of this.pending.values()) reject(new Error(`chromium quit during ${method}`));
      this.pending.clear();
    });
  }

  receive(msg) {
    if (msg.id !== undefined) {
      const p = this.pending.get(msg.id);
      this.pending.delete(msg.id);
      if (!p) return;
      if (msg.error) p.reject(new Error(`${p.method}: ${msg.error.message}`));
      else p.resolve(msg.result);
      return;
    }
    for (const f of this.listeners.get(msg.method) ?? []) f(msg.params);
  }

  // A command to the browser, or to the attached page when one is.
  send(method, params = {}, { toBrowser = false } = {}) {
    const id = this.ids.next++;
    const msg = { id, method, params };
    if (this.session && !toBrowser) msg.sessionId = this.session;
    return new Promise((resolve, reject) => {
      this.pending.set(id, { resolve, reject, method });
      this.proc.stdio[3].write(JSON.stringify(msg) + "\0");
    });
  }

  // Another tab of the same browser on URL: an object like this one whose
  // commands go to that tab.
  async openTab(url) {
    const { targetId } = await this.send("Target.createTarget", { url }, { toBrowser: true });
    const { sessionId } = await this.send("Target.attachToTarget", { targetId, flatten: true }, { toBrowser: true });
    const tab = Object.create(this);
    tab.session = sessionId;
    tab.targetId = targetId;
    return tab;
  }

  on(event, f) {
    if (!this.listeners.has(event)) this.listeners.set(event, []);
    this.listeners.get(event).push(f);
  }

  // The value of a JavaScript expression in the page (promises awaited).
  async eval(expression) {
    const r = await this.send("Runtime.evaluate", { expression, awaitPromise: true, returnByValue: true });
    if (r.exceptionDetails) {
      throw new Error(`in the page: ${r.exceptionDetails.exception?.description ?? r.exceptionDetails.text}`);
    }
    return r.result.value;
  }

  // Polls EXPRESSION until it is truthy; its value.
  async waitFor(expression, what, timeoutMs = 30000) {
    const until = Date.now() + timeoutMs;
    for (;;) {
      const v = await this.eval(expression);
      if (v) return v;
      if (Date.now() > until) throw new Error(`timed out waiting for ${what}`);
      await new Promise((r) => setTimeout(r, 50));
    }
  }

  // CPU seconds the browser's processes have used so far (Linux /proc).
  cpuSeconds() {
    const stats = new Map();
    for (const name of readdirSync("/proc")) {
      if (!/^\d+$/.test(name)) continue;
      try {
        // pid (comm) state ppid ... utime stime: fields 14 and 15, after the comm's ')'.
        const text = readFileSync(`/proc/${name}/stat`, "utf8");
        const f = text.slice(text.lastIndexOf(")") + 2).split(" ");
        stats.set(Number(name), { ppid: Number(f[1]), ticks: Number(f[11]) + Number(f[12]) });
      } catch {
        // gone meanwhile
      }
    }
    const mine = new Set([this.proc.pid]);
    for (let grew = true; grew; ) {
      grew = false;
      for (const [pid, st] of stats) {
        if (!mine.has(pid) && mine.has(st.ppid)) {
          mine.add(pid);
          grew = true;
        }
      }
    }
    let ticks = 0;
    for (const pid of mine) ticks += stats.get(pid)?.ticks ?? 0;
    return ticks / 100; // USER_HZ
  }

  async close() {
    try {
      await Promise.race([this.send("Browser.close", {}, { toBrowser: true }), this.exited]);
    } catch {
      // already gone
    }
    const killed = setTimeout(() => this.proc.kill("SIGKILL"), 5000);
    await this.exited;
    clearTimeout(killed);
  }
}
