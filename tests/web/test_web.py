#!/usr/bin/python3
"""The browser build in headless Chromium, driven with touch events as a phone player would.

scripts/test-web serves build/web on 127.0.0.1 and runs this with the page's URL. It plays the
first start to the finish line (name, garage, matchmaking, a venue, gas and nitrous held with two
fingers at once), reloads and finds the progress again, checks that a second tab stays off the
save, that every venue opens and draws, and measures frame times at 1280x720 and 844x390.
"""
import json
import os
import sys
import tempfile
import time

from selenium import webdriver
from selenium.webdriver.chrome.options import Options
from selenium.webdriver.chrome.service import Service

URL = sys.argv[1] if len(sys.argv) > 1 else "http://127.0.0.1:8080/sprintduel.html"
OUT = sys.argv[2] if len(sys.argv) > 2 else None  # folder for screenshots and the figures
SEED = 5
VENUES = [f"v{i}" for i in range(1, 9)]

# (width, height, device pixel ratio, phone)
DESKTOP = (1280, 720, 1, False)
PHONE = (844, 390, 2, True)


class Failure(Exception):
    pass


def check(ok, what):
    if not ok:
        raise Failure(what)


class Page:
    def __init__(self, profile):
        o = Options()
        o.binary_location = "/usr/bin/chromium"
        for a in ("--headless=new", "--no-sandbox", "--use-angle=swiftshader", "--use-gl=angle",
                  "--enable-unsafe-swiftshader", "--disable-dev-shm-usage",
                  "--window-size=1280,800", f"--user-data-dir={profile}"):
            o.add_argument(a)
        o.set_capability("goog:loggingPrefs", {"browser": "ALL"})
        self.d = webdriver.Chrome(service=Service("/usr/bin/chromedriver"), options=o)
        self.d.set_script_timeout(30)
        self.errors = []

    def quit(self):
        self.d.quit()

    def cdp(self, cmd, args=None):
        return self.d.execute_cdp_cmd(cmd, args or {})

    def viewport(self, size):
        w, h, dpr, phone = size
        self.cdp("Emulation.setDeviceMetricsOverride",
                 {"width": w, "height": h, "deviceScaleFactor": dpr, "mobile": phone})
        self.cdp("Emulation.setTouchEmulationEnabled", {"enabled": phone, "maxTouchPoints": 5})

    def js(self, script, *args):
        return self.d.execute_script(script, *args)

    def open(self, query="", wait_running=True):
        self.d.get(URL + query)
        if wait_running:
            self.until(lambda: self.js("return !!(window.Module && Module.sdRunning)"),
                       "the game to start", 60)

    def until(self, fn, what, timeout=30):
        end = time.time() + timeout
        while time.time() < end:
            v = fn()
            if v:
                return v
            time.sleep(0.1)
        raise Failure(f"timed out waiting for {what}")

    def state(self):
        return self.js("return Module.sdState()")

    def prefs(self):
        return {p["key"]: p["value"] for p in self.state()["prefs"]}

    def scene(self):
        return self.js("return Module.sdState().scene")

    def rect(self, name):
        return self.js("return Module.sdRect(arguments[0])", name)

    def center(self, name, timeout=15):
        r = self.until(lambda: self.rect(name), f"an active object named {name}", timeout)
        return {"x": r["x"] + r["w"] / 2, "y": r["y"] + r["h"] / 2}

    def touch(self, kind, points):
        self.cdp("Input.dispatchTouchEvent", {
            "type": kind,
            "touchPoints": [{"x": p["x"], "y": p["y"], "id": i} for i, p in enumerate(points)]})

    def tap(self, name):
        self.tap_at(self.center(name))

    def tap_at(self, p):
        self.touch("touchStart", [p])
        time.sleep(0.08)
        self.touch("touchEnd", [])
        time.sleep(0.15)

    def audio_state(self):
        return self.js("return Module.SDL2 && Module.SDL2.audioContext ? Module.SDL2.audioContext.state : 'none'")

    def fonts_for(self, text):
        return self.js("return JSON.parse(Module.sdString(Module.ccall('sd_fonts_for', 'number', ['string'], [arguments[0]])))", text)

    def screenshot(self, name):
        if OUT:
            self.d.save_screenshot(os.path.join(OUT, name + ".png"))

    def drawn_colours(self):
        # Distinct colours in a downscaled copy of the canvas, read in the frame's own animation
        # callback turn (after the game's, before the page is shown, while WebGL's buffer holds
        # the picture): a blank or one-colour view has few.
        return self.d.execute_async_script("""
            const done = arguments[arguments.length - 1];
            requestAnimationFrame(() => {
              const c = document.getElementById('canvas');
              const s = document.createElement('canvas'); s.width = 64; s.height = 36;
              const g = s.getContext('2d'); g.drawImage(c, 0, 0, 64, 36);
              const d = g.getImageData(0, 0, 64, 36).data; const seen = new Set();
              for (let i = 0; i < d.length; i += 4) seen.add((d[i] >> 3) << 10 | (d[i+1] >> 3) << 5 | d[i+2] >> 3);
              done(seen.size);
            });""")

    def sync_idle(self):
        # The last commit's copy to IndexedDB has finished.
        time.sleep(0.6)
        self.until(lambda: self.js("return !Module.sdSyncPending && Module.sdSyncs > 0"),
                   "the save to reach IndexedDB")

    def console_errors(self):
        logs = self.d.get_log("browser")
        return [l["message"] for l in logs if l["level"] == "SEVERE" and "favicon" not in l["message"]]


def first_race(page):
    """The first start to the finish with touches; returns (name, balance after the race)."""
    page.viewport(PHONE)
    page.open(f"?seed={SEED}")
    check(page.scene() == "entry", "the first start opens the entry scene")
    check(page.audio_state() == "suspended", "no sound before the player touches the page")
    page.tap("NameField")
    page.until(lambda: page.audio_state() == "running", "the sound to start on the first touch", 5)
    page.until(lambda: page.js("return document.activeElement.id === 'textbox'"),
               "the text box to take the phone keyboard's text")
    name = "Ayşe Ünal"
    page.cdp("Input.insertText", {"text": name})
    time.sleep(0.2)
    page.tap("NameConfirm")
    page.until(lambda: page.scene() == "1", "the menu after the name")
    check(page.prefs().get("User0") == name, f"the name is kept as typed: {page.prefs().get('User0')!r}")
    page.screenshot("phone-garage")

    page.tap("ShopBuy")
    page.tap("BuyConfirm")
    page.tap("ShopSelect")
    check(page.prefs().get("secili") == 0, "the first car is selected")
    old = page.prefs().get("scor", 0)

    # A rewarded video closed early: the overlay takes the touches and pays nothing.
    time.sleep(1.2)  # the house ad loads after a second
    page.tap("ShopFreeCoins")
    close = page.until(lambda: page.js(
        "return JSON.parse(Module.sdString(Module._sd_ad_close_rect()))"), "the video to come up", 10)
    page.screenshot("phone-video")
    page.tap_at({"x": close["x"] + close["w"] / 2, "y": close["y"] + close["h"] / 2})
    page.until(lambda: page.js("return Module.sdString(Module._sd_ad_close_rect()) === 'null'"),
               "the video to close", 5)
    time.sleep(0.3)
    check(page.prefs().get("scor", 0) == old, "a video closed early pays nothing")

    page.tap("PlayRace")
    page.tap("Tier1")
    page.until(lambda: page.rect("FoundPanel"), "an opponent to be found", 20)
    page.screenshot("phone-matchmaking")
    page.tap("Accept")
    page.tap("Venue1")
    page.tap("OpenVenue")
    page.until(lambda: page.scene() == "v1", "the venue to open")

    # Gas and nitrous held together, two fingers, until the result panel comes up.
    gas, nitro = page.center("GasPedal"), page.center("NitrousPedal")
    page.touch("touchStart", [gas])
    page.touch("touchStart", [gas, nitro])
    shot = False
    end = time.time() + 90
    while time.time() < end and not page.rect("finish"):
        if not shot and time.time() > end - 80:
            page.screenshot("phone-race")
            shot = True
        time.sleep(0.25)
    page.touch("touchEnd", [])
    check(page.rect("finish"), "the result panel after the finish")
    page.screenshot("phone-result")
    prefs = page.prefs()
    prize = prefs.get("Randomprcie", 0)
    won = page.rect("kazandin") is not None
    balance = prefs.get("scor", 0)
    if won:
        check(balance == old + prize, f"after a win the balance {balance} is {old} + the prize {prize}")
    else:
        check(balance == old, f"after a loss the balance {balance} stays {old}")
    print(f"race: {'won' if won else 'lost'}, prize {prize}, balance {old} -> {balance}")
    return name, balance


GARBAGE = "this is no database, only some text" * 40


def damage_save(page, files):
    """Replaces those of the save's files that are in IndexedDB with text, the game closed;
    returns the size of each of the save's files there then."""
    page.sync_idle()
    page.d.get(URL.rsplit("/", 1)[0] + "/")  # the same origin, without the game
    done = page.d.execute_async_script("""
        const [names, text, done] = arguments;
        const open = indexedDB.open('/save');
        open.onsuccess = () => {
          const tx = open.result.transaction(['FILE_DATA'], 'readwrite');
          const files = tx.objectStore('FILE_DATA');
          const sizes = {};
          for (const name of ['prefs.db', 'prefs.db-wal', 'prefs.db-shm']) {
            files.get('/save/' + name).onsuccess = (e) => {
              const rec = e.target.result;
              if (!rec) return;
              if (names.includes(name)) {
                rec.contents = new TextEncoder().encode(text);
                rec.timestamp = new Date();
                files.put(rec, '/save/' + name);
              }
              sizes[name] = rec.contents.length;
            };
          }
          tx.oncomplete = () => done(sizes);
          tx.onerror = () => done(null);
        };
        open.onerror = () => done(null);""", files, GARBAGE)
    check(done and done.get("prefs.db") == len(GARBAGE),
          f"the save in IndexedDB replaced with text: {done!r}")
    return done


def kept_files(page):
    """{name: size} of each save kept aside and of its journal."""
    return page.js("""const out = {};
        for (const n of FS.readdir('/save'))
          if (/^prefs[.]db[.]broken-[0-9-]+(-wal|-shm)?$/.test(n)) out[n] = FS.stat('/save/' + n).size;
        return out;""")


def check_kept(page, kept_before, sizes):
    """One more save kept aside, as it was: the file and its journal, each of its old size."""
    kept = kept_files(page)
    new = sorted(n for n in kept if n not in kept_before and not n.endswith(("-wal", "-shm")))
    check(len(new) == 1, f"the unreadable save kept beside the new one: {kept!r}")
    name = new[0]
    for suffix, what in (("", "the file"), ("-wal", "its journal")):
        if "prefs.db" + suffix in sizes:
            got = kept.get(name + suffix)
            want = sizes["prefs.db" + suffix]
            check(got == want, f"{what} kept as it was: {name + suffix} {got} bytes, was {want}")
    if "prefs.db-shm" in sizes:
        check(name + "-shm" in kept, f"its journal index kept: {kept!r}")
    return kept


def notice_text(page):
    return page.until(lambda: page.js("return document.getElementById('notice').textContent"),
                      "the page to say the save was kept aside", 5)


def damaged_save_is_kept(page):
    """A save that can't be read is kept aside and the page says so; the game goes on with the
    rows its journal still holds, and starts anew at the name form when nothing can be read."""
    before = page.prefs()
    check(before.get("User0"), "a player's save to damage")
    # The page never closes the store, so the journal holds every page: text over the file
    # itself loses no row.
    sizes = damage_save(page, ["prefs.db"])
    check("prefs.db-wal" in sizes, f"a journal beside the save: {sizes!r}")
    page.open("")
    page.until(lambda: page.scene() == "1", "the menu with the rows the journal kept", 20)
    notice = notice_text(page)
    page.screenshot("damaged-save-rows-kept")
    n = len(before)
    check("kept in this browser as prefs.db.broken-" in notice and
          f"goes on with the {n} rows of it that could still be read" in notice,
          f"the notice says the save was kept and {n} rows of it go on: {notice!r}")
    after = page.prefs()
    lost = {k: v for k, v in before.items() if after.get(k) != v}
    check(not lost, f"every row of the journal carried over: {lost!r}")
    kept = check_kept(page, {}, sizes)

    # The file and its journal unreadable: nothing is left to carry over.
    sizes = damage_save(page, ["prefs.db", "prefs.db-wal", "prefs.db-shm"])
    page.open("")
    check(page.scene() == "entry", "a new game starts at the name form")
    notice = notice_text(page)
    check("kept in this browser as prefs.db.broken-" in notice and "a new game starts" in notice,
          f"the notice says the save was kept and a new game starts: {notice!r}")
    check(not page.prefs().get("User0"), "no name from the unreadable save")
    check_kept(page, kept, sizes)
    page.screenshot("damaged-save")


def mouse_and_keys(page):
    """A desktop browser: a click focuses the name field and typed keys arrive once each."""
    page.viewport(DESKTOP)
    page.open("")
    check(page.scene() == "entry", "the name form")
    c = page.center("NameField")
    for kind in ("mousePressed", "mouseReleased"):
        page.cdp("Input.dispatchMouseEvent",
                 {"type": kind, "x": c["x"], "y": c["y"], "button": "left", "clickCount": 1})
    time.sleep(0.3)
    for ch in "Ali":
        page.cdp("Input.dispatchKeyEvent", {"type": "keyDown", "text": ch, "key": ch})
        page.cdp("Input.dispatchKeyEvent", {"type": "keyUp", "key": ch})
    time.sleep(0.3)
    typed = next((o.get("text") for o in page.state()["objects"] if o["name"] == "NameField"), None)
    check(typed == "Ali", f"each key is typed once: {typed!r}")


# Each script's text is drawn with the bundled font made for it.
SCRIPTS = [
    ("Latin with Turkish letters", "Çağrı Şık İğdır Ölçü", "NotoSans-Regular.ttf"),
    ("Cyrillic", "Гонка начинается", "NotoSans-Regular.ttf"),
    ("Arabic", "مرحبا بالسائق", "NotoSansArabic-Regular.ttf"),
    ("kana", "レースをはじめよう", "VL-Gothic-Regular.ttf"),
    ("common kanji", "勝利賞金車庫鬱", "VL-Gothic-Regular.ttf"),
]


def text_in_five_scripts(page):
    for what, sample, font in SCRIPTS:
        fonts = page.fonts_for(sample)
        check(fonts == [font], f"{what} ({sample}) is drawn with {font}, not {fonts}")


def reload_keeps_progress(page, name, balance):
    page.sync_idle()
    page.d.refresh()
    page.until(lambda: page.js("return !!(window.Module && Module.sdRunning)"), "the reload", 60)
    page.until(lambda: page.scene() == "1", "a later start to go to the menu", 20)
    st = page.state()
    shown = next((o.get("text") for o in st["objects"] if o["name"] == "PlayerName"), None)
    check(shown == name, f"the menu shows the name after a reload: {shown!r}")
    prefs = {p["key"]: p["value"] for p in st["prefs"]}
    check(prefs.get("scor", 0) == balance, f"the balance after a reload: {prefs.get('scor')} != {balance}")


NO_WEB_LOCKS = "Object.defineProperty(Navigator.prototype, 'locks', {get: () => undefined});"


def second_tab_stays_off(page):
    """With Web Locks, and with the heartbeat the page falls back to where they are missing (a
    phone on the local network over plain http)."""
    first = page.d.current_window_handle
    for locks in (True, False):
        how = "web locks" if locks else "heartbeat"
        injected = None
        if not locks:
            injected = page.cdp("Page.addScriptToEvaluateOnNewDocument", {"source": NO_WEB_LOCKS})
            page.open("")  # the first tab now holds the save by the heartbeat
            check(page.js("return navigator.locks === undefined"), "web locks are hidden")
        page.d.switch_to.new_window("tab")
        if not locks:
            page.cdp("Page.addScriptToEvaluateOnNewDocument", {"source": NO_WEB_LOCKS})
        page.open("", wait_running=False)
        page.until(lambda: page.js(
            "return getComputedStyle(document.getElementById('elsewhere')).display !== 'none'"),
            f"the second tab to say the game is open elsewhere ({how})", 15)
        check(not page.js("return !!Module.sdRunning"), f"the second tab does not run the game ({how})")
        page.screenshot("second-tab")
        page.d.close()
        page.d.switch_to.window(first)
        if injected:
            page.cdp("Page.removeScriptToEvaluateOnNewDocument", injected)


def portrait_asks_to_rotate(page):
    page.viewport((390, 844, 2, True))
    time.sleep(0.3)
    check(page.js("return getComputedStyle(document.getElementById('rotate')).display !== 'none'"),
          "a phone held upright is asked to turn sideways")
    page.screenshot("phone-portrait")
    # Turned back, the canvas follows: the page's size times the pixel ratio (half of it on a
    # software renderer).
    page.viewport(PHONE)
    w, h, dpr, _ = PHONE

    def follows():
        f = page.js("return Module.sdState().frames")
        share = 0.5 if f["lowQuality"] else 1
        return (f["width"], f["height"]) == (round(w * dpr * share), round(h * dpr * share))
    page.until(follows, "the canvas to follow the turn", 5)
    check(page.js("return getComputedStyle(document.getElementById('rotate')).display === 'none'"),
          "sideways, nothing covers the game")


def venues_draw(page):
    page.viewport(DESKTOP)
    for v in VENUES:
        page.open(f"?scene={v}&seed={SEED}")
        page.until(lambda: page.scene() == v, f"venue {v}")
        time.sleep(1.5)
        colours = page.drawn_colours()
        check(colours >= 24, f"venue {v} draws a picture ({colours} colours)")
        page.screenshot(f"venue-{v}")
        print(f"venue {v}: drawn, {colours} colours")


def frame_figures(page):
    figures = {}
    for label, size in (("1280x720", DESKTOP), ("844x390", PHONE)):
        page.viewport(size)
        page.open(f"?scene=v1&seed={SEED}")
        first = page.js("return Module.sdState().frames.firstInteractiveMs")
        time.sleep(2)
        page.js("Module._sd_reset_frame_stats()")
        time.sleep(6)
        f = page.js("return Module.sdState().frames")
        f["firstInteractiveMs"] = first
        figures[label] = f
        page.screenshot(f"venue-v1-{label}")
        print(f"frames at {label} (dpr {size[2]}): median {f['medianMs']} ms, 99th {f['p99Ms']} ms, "
              f"in the callback {f['workMedianMs']} ms, first interactive {first:.0f} ms, "
              f"{f['width']}x{f['height']} px, low quality {f['lowQuality']}, {f['renderer']}")
    return figures


def main():
    failures = []
    figures = {}
    with tempfile.TemporaryDirectory(prefix="sd-web-") as profile:
        page = Page(profile)
        try:
            steps = [("first race", None), ("reload", None), ("damaged save", damaged_save_is_kept),
                     ("mouse and keys", mouse_and_keys), ("five scripts", text_in_five_scripts),
                     ("second tab", second_tab_stays_off),
                     ("portrait", portrait_asks_to_rotate), ("venues", venues_draw),
                     ("frames", None)]
            name = balance = None
            for label, fn in steps:
                try:
                    if label == "first race":
                        name, balance = first_race(page)
                    elif label == "reload":
                        if name is None:
                            raise Failure("skipped: no race")
                        reload_keeps_progress(page, name, balance)
                    elif label == "frames":
                        figures = frame_figures(page)
                    else:
                        fn(page)
                    print(f"ok   {label}")
                except Failure as e:
                    failures.append(f"{label}: {e}")
                    print(f"FAIL {label}: {e}")
                    page.screenshot(f"fail-{label.replace(' ', '-')}")
            errors = page.console_errors()
            if errors:
                failures.append("console errors: " + "; ".join(errors[:5]))
        finally:
            page.quit()
    if OUT and figures:
        with open(os.path.join(OUT, "frames.json"), "w") as f:
            json.dump(figures, f, indent=2)
    if failures:
        print("web test failed:\n  " + "\n  ".join(failures))
        return 1
    print("web test passed")
    return 0


if __name__ == "__main__":
    sys.exit(main())
