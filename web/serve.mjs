// Serves the browser build: node web/serve.mjs DIR [--host] [--port N]
// On 127.0.0.1 by default; --host serves the local network (a phone).
// Files go out gzipped when the browser takes it, revalidated by ETag so a
// reload reuses what the browser has.
import { createServer } from "node:http";
import { readFile, stat } from "node:fs/promises";
import { networkInterfaces } from "node:os";
import { extname, join, normalize, resolve, sep } from "node:path";
import { gzipSync } from "node:zlib";

const args = process.argv.slice(2);
const root = resolve(args.find((a) => !a.startsWith("--") && !/^\d+$/.test(a)) ?? "build/web");
const host = args.includes("--host") ? "0.0.0.0" : "127.0.0.1";
const portAt = args.indexOf("--port");
let port = portAt >= 0 ? Number(args[portAt + 1]) : 8080;

const types = {
  ".html": "text/html; charset=utf-8",
  ".js": "text/javascript; charset=utf-8",
  ".wasm": "application/wasm",
  ".data": "application/octet-stream",
  ".json": "application/json",
  ".png": "image/png",
};
const cache = new Map(); // path -> { mtime, etag, body, gzipped }

async function load(path) {
  const info = await stat(path);
  const hit = cache.get(path);
  if (hit && hit.mtime === info.mtimeMs) return hit;
  const body = await readFile(path);
  const entry = { mtime: info.mtimeMs, etag: `"${info.size.toString(16)}-${Math.floor(info.mtimeMs).toString(16)}"`, body, gzipped: gzipSync(body) };
  cache.set(path, entry);
  return entry;
}

const server = createServer(async (req, res) => {
  try {
    const url = new URL(req.url, "http://x");
    let rel = decodeURIComponent(url.pathname);
    if (rel.endsWith("/")) rel += "swordfight.html";
    const path = normalize(join(root, rel));
    if (path !== root && !path.startsWith(root + sep)) throw Object.assign(new Error(), { code: "ENOENT" });
    const file = await load(path);
    const headers = {
      "Content-Type": types[extname(path)] ?? "application/octet-stream",
      "Cache-Control": "no-cache",
      ETag: file.etag,
      Vary: "Accept-Encoding",
    };
    if (req.headers["if-none-match"] === file.etag) {
      res.writeHead(304, headers).end();
      return;
    }
    const gzip = /\bgzip\b/.test(req.headers["accept-encoding"] ?? "") && file.gzipped.length < file.body.length;
    if (gzip) headers["Content-Encoding"] = "gzip";
    const body = gzip ? file.gzipped : file.body;
    headers["Content-Length"] = body.length;
    res.writeHead(200, headers).end(req.method === "HEAD" ? undefined : body);
  } catch (e) {
    res.writeHead(e.code === "ENOENT" || e.code === "EISDIR" ? 404 : 500).end();
  }
});

function addresses() {
  if (host === "127.0.0.1") return ["127.0.0.1"];
  return Object.values(networkInterfaces())
    .flat()
    .filter((i) => i.family === "IPv4" && !i.internal)
    .map((i) => i.address);
}

server.on("error", (e) => {
  if (e.code === "EADDRINUSE" && portAt < 0 && port < 8100) {
    server.listen(++port, host);
  } else {
    console.error(`cannot serve on ${host}:${port}: ${e.message}`);
    process.exit(1);
  }
});
server.on("listening", () => {
  port = server.address().port;
  for (const a of addresses()) console.log(`swordfight is served at http://${a}:${port}/`);
  console.log("Ctrl+C stops it.");
});
server.listen(port, host);
