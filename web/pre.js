// The page's part of the game, run before main(): the content and the
// profile folders, and keeping the profile in the browser's IndexedDB.
//
// The profile folder is an IDBFS mount: SQLite writes it in memory, and each
// commit (Module.sfProfileCommitted, called by the game) and the page being
// hidden copy it to IndexedDB. A browser that refuses the store (private
// mode, no quota) leaves the values in memory, with one line in the log.
// A second tab of the game on the same profile keeps its changes in memory
// only, as a second copy of the desktop game does.

var sfProfileDir = "/data/swordfight";

Module.preRun = Module.preRun || [];
Module.preRun.push(function () {
  ENV.SF_CONTENT_DIR = "/content";
  ENV.XDG_DATA_HOME = "/data";
  FS.mkdirTree(sfProfileDir);

  var store = { usable: false, saving: false, again: false, failed: false };
  Module.sfStore = store;

  function save() {
    if (!store.usable) return;
    if (store.saving) {
      store.again = true;
      return;
    }
    store.saving = true;
    FS.syncfs(false, function (e) {
      store.saving = false;
      if (e && !store.failed) {
        store.failed = true;
        err("Profile " + sfProfileDir + " cannot be saved in this browser (" + describe(e) +
            "); its values are kept in memory and saved once it can be");
      } else if (!e && store.failed) {
        store.failed = false;
        err("Profile " + sfProfileDir + " saved in this browser again");
      }
      if (store.again) {
        store.again = false;
        save();
      }
    });
  }
  Module.sfProfileCommitted = save;

  function describe(e) {
    if (e && e.name) return e.name;
    if (e && e.errno !== undefined) return "error " + e.errno;
    return String(e);
  }

  function refused(why) {
    err("Profile " + sfProfileDir + " cannot be kept in this browser (" + why +
        "); this game keeps its changes in memory only");
  }

  function load(done) {
    try {
      FS.mount(IDBFS, {}, sfProfileDir);
    } catch (e) {
      refused(describe(e));
      return done();
    }
    FS.syncfs(true, function (e) {
      if (e) {
        refused(describe(e));
      } else {
        store.usable = true;
      }
      done();
    });
  }

  addRunDependency("profile");
  function start() {
    load(function () {
      removeRunDependency("profile");
    });
  }
  if (typeof indexedDB === "undefined") {
    refused("no IndexedDB");
    removeRunDependency("profile");
  } else if (typeof navigator !== "undefined" && navigator.locks) {
    // The first tab holds the profile until it closes.
    navigator.locks.request("swordfight-profile", { ifAvailable: true }, function (lock) {
      if (!lock) {
        err("Profile " + sfProfileDir + " is in use by another tab of the game; this tab reads it " +
            "and keeps its own changes in memory only");
        load(function () {
          store.usable = false;
          removeRunDependency("profile");
        });
        return undefined;
      }
      start();
      return new Promise(function () {});
    });
  } else {
    start();
  }

  // Browsers start a page's audio suspended until the player touches it.
  function resumeAudio() {
    var ctx = Module.SDL2 && Module.SDL2.audioContext;
    if (ctx && ctx.state === "suspended") ctx.resume();
  }
  ["touchend", "pointerup", "keydown"].forEach(function (type) {
    document.addEventListener(type, resumeAudio, true);
  });

  // A hidden page may be closed without another chance.
  document.addEventListener("visibilitychange", function () {
    if (document.visibilityState === "hidden") save();
  });
  window.addEventListener("pagehide", save);
});
