// The page's part of the game, run before main(): the content and the
// profile folders, keeping the profile in the browser, and its audio.
//
// The profile folder is an IDBFS mount: SQLite writes it in memory, and each
// commit (Module.sfProfileCommitted, called by the game) and the page being
// hidden copy it to IndexedDB. That copy takes a tenth of a second or so; a
// page left before it ends (a reload, a closed tab) leaves the profile in
// localStorage at once instead, and the next start takes it from there.
// A browser that refuses the store (private mode, no quota) leaves the
// values in memory, with one line in the log. A second tab of the game on
// the same profile keeps its changes in memory only, as a second copy of the
// desktop game does.

// Chromium answers getParameter for the scissor box and the blend state by
// waiting for the GPU to finish everything asked of it so far, and Dear
// ImGui's renderer asks for them each frame to put them back afterwards; the
// page answers from what was last set instead, so the frame does not wait
// for its own drawing. Until one is set, the context is asked.
(function () {
  if (typeof WebGL2RenderingContext === "undefined") return;
  var P = WebGL2RenderingContext.prototype;
  var SCISSOR_BOX = 0x0c10, SRC_RGB = 0x80c9, DST_RGB = 0x80c8, SRC_ALPHA = 0x80cb, DST_ALPHA = 0x80ca;
  var EQ_RGB = 0x8009, EQ_ALPHA = 0x883d;
  var get = P.getParameter, scissor = P.scissor, func = P.blendFunc, funcSeparate = P.blendFuncSeparate;
  var equation = P.blendEquation, equationSeparate = P.blendEquationSeparate;
  function known(gl) {
    return gl.sfKnown || (gl.sfKnown = {});
  }
  P.scissor = function (x, y, w, h) {
    known(this)[SCISSOR_BOX] = new Int32Array([x, y, w, h]);
    return scissor.call(this, x, y, w, h);
  };
  P.blendFunc = function (src, dst) {
    var k = known(this);
    k[SRC_RGB] = k[SRC_ALPHA] = src;
    k[DST_RGB] = k[DST_ALPHA] = dst;
    return func.call(this, src, dst);
  };
  P.blendFuncSeparate = function (srcRgb, dstRgb, srcAlpha, dstAlpha) {
    var k = known(this);
    k[SRC_RGB] = srcRgb;
    k[DST_RGB] = dstRgb;
    k[SRC_ALPHA] = srcAlpha;
    k[DST_ALPHA] = dstAlpha;
    return funcSeparate.call(this, srcRgb, dstRgb, srcAlpha, dstAlpha);
  };
  P.blendEquation = function (mode) {
    var k = known(this);
    k[EQ_RGB] = k[EQ_ALPHA] = mode;
    return equation.call(this, mode);
  };
  P.blendEquationSeparate = function (rgb, alpha) {
    var k = known(this);
    k[EQ_RGB] = rgb;
    k[EQ_ALPHA] = alpha;
    return equationSeparate.call(this, rgb, alpha);
  };
  P.getParameter = function (name) {
    var k = this.sfKnown;
    if (k && name in k) return k[name] instanceof Int32Array ? new Int32Array(k[name]) : k[name];
    return get.call(this, name);
  };
})();

var sfProfileDir = "/data/swordfight";
var sfPendingKey = "swordfight-profile-pending";

Module.preRun = Module.preRun || [];
Module.preRun.push(function () {
  ENV.SF_CONTENT_DIR = "/content";
  ENV.XDG_DATA_HOME = "/data";
  FS.mkdirTree(sfProfileDir);

  // usable: this tab writes the store; dirty: commits since the last copy began.
  var store = { usable: false, saving: false, dirty: false, failed: false };
  Module.sfStore = store;

  function describe(e) {
    if (e && e.name) return e.name;
    if (e && e.errno !== undefined) return "error " + e.errno;
    return String(e);
  }

  function save() {
    if (!store.usable) return;
    store.dirty = true;
    if (store.saving) return;
    store.saving = true;
    store.dirty = false;
    FS.syncfs(false, function (e) {
      store.saving = false;
      if (e && !store.failed) {
        store.failed = true;
        err("Profile " + sfProfileDir + " cannot be saved in this browser (" + describe(e) +
            "); its values are kept in memory and saved once it can be");
      } else if (!e) {
        if (store.failed) err("Profile " + sfProfileDir + " saved in this browser again");
        store.failed = false;
        if (!store.dirty) forgetPending();
      }
      if (store.dirty) save();
    });
  }
  Module.sfProfileCommitted = save;

  // The profile's files, as text for localStorage, and back. The SQLite
  // shared-memory file is left out: SQLite rebuilds it from the log.
  function profileFiles() {
    return FS.readdir(sfProfileDir).filter(function (name) {
      return name !== "." && name !== ".." && !/-shm$/.test(name) &&
             FS.isFile(FS.stat(sfProfileDir + "/" + name).mode);
    });
  }
  function keepPending() {
    if (!store.usable || !(store.saving || store.dirty || store.failed)) return;
    try {
      var files = {};
      profileFiles().forEach(function (name) {
        var bytes = FS.readFile(sfProfileDir + "/" + name);
        var text = "";
        for (var i = 0; i < bytes.length; i += 0x8000) {
          text += String.fromCharCode.apply(null, bytes.subarray(i, i + 0x8000));
        }
        files[name] = btoa(text);
      });
      localStorage.setItem(sfPendingKey, JSON.stringify(files));
    } catch (e) {
      // Nothing more can be done as the page goes.
    }
  }
  function takePending() {
    var text = null;
    try {
      text = localStorage.getItem(sfPendingKey);
    } catch (e) {
      return false;
    }
    if (!text) return false;
    var files = JSON.parse(text);
    FS.readdir(sfProfileDir).forEach(function (name) {
      if (/-shm$/.test(name)) FS.unlink(sfProfileDir + "/" + name);
    });
    Object.keys(files).forEach(function (name) {
      var raw = atob(files[name]);
      var bytes = new Uint8Array(raw.length);
      for (var i = 0; i < raw.length; ++i) bytes[i] = raw.charCodeAt(i);
      FS.writeFile(sfProfileDir + "/" + name, bytes);
    });
    return true;
  }
  function forgetPending() {
    try {
      localStorage.removeItem(sfPendingKey);
    } catch (e) {
      // No localStorage: nothing was kept there.
    }
  }

  function refused(why) {
    err("Profile " + sfProfileDir + " cannot be kept in this browser (" + why +
        "); this game keeps its changes in memory only");
  }

  // Mounts the store and reads it into memory; WRITER: this tab keeps it.
  function load(writer, done) {
    try {
      FS.mount(IDBFS, {}, sfProfileDir);
    } catch (e) {
      refused(describe(e));
      return done();
    }
    FS.syncfs(true, function (e) {
      if (e) {
        refused(describe(e));
        return done();
      }
      store.usable = writer;
      // What the last page could not copy in time, carried over now.
      if (takePending() && writer) save();
      done();
    });
  }

  addRunDependency("profile");
  function ready() {
    removeRunDependency("profile");
  }
  if (typeof indexedDB === "undefined") {
    refused("no IndexedDB");
    ready();
  } else if (typeof navigator !== "undefined" && navigator.locks) {
    // The first tab holds the profile until it closes.
    navigator.locks.request("swordfight-profile", { ifAvailable: true }, function (lock) {
      if (!lock) {
        err("Profile " + sfProfileDir + " is in use by another tab of the game; this tab reads it " +
            "and keeps its own changes in memory only");
        load(false, ready);
        return undefined;
      }
      load(true, ready);
      return new Promise(function () {});
    });
  } else {
    load(true, ready);
  }

  // A hidden page may be closed without another chance: copy what changed,
  // and keep it at once as the page goes.
  document.addEventListener("visibilitychange", function () {
    if (document.visibilityState === "hidden" && store.dirty) save();
  });
  window.addEventListener("pagehide", keepPending);

  // Browsers start a page's audio suspended until the player touches it.
  function resumeAudio() {
    var ctx = Module.SDL2 && Module.SDL2.audioContext;
    if (ctx && ctx.state === "suspended") ctx.resume();
  }
  ["touchend", "pointerup", "keydown"].forEach(function (type) {
    document.addEventListener(type, resumeAudio, true);
  });
});
