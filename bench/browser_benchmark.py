#!/usr/bin/env python3
"""Loads the same local pages in Velka and in the small browsers Debian
packages (NetSurf's framebuffer front end and Dillo, the FLTK one), side by
side in one run, and prints per page and browser the median time from start
to the page shown, the median peak memory, and Velka's ratios to each peer.

Pages: a blank page, a 500 KB article (written by page_load_benchmark), a page
of tables and the same tables captioned with their borders collapsed, a data
table of 200 rows and 10 columns (THEAD, TFOOT, spanning cells, tables nested
two deep in some cells), a page
with 2 000 CSS rules, a Shift_JIS page, a windows-1251 page and a page of 50
small PNG and GIF images (generated here), and documentation pages that Debian ships as HTML
(zlib's "zlib_how.html", Expat's "reference.html", Unicode's
"WordBreakTest.html"). Every browser shows them at 240x320.

When a page counts as shown:
  - Velka runs headless with --screenshot: it writes the screen once the page
    is done and quits; its time ends when the process has ended, PNG writing
    and shut-down included.
  - The peers never end by themselves. Each runs in its own session (NetSurf
    on its X surface and Dillo, both under one Xvfb) while this script samples
    the CPU time of every process of the session every 2 ms. Work comes in
    bursts: CPU use whose samples lie less than 100 ms apart. Once no burst of
    at least 3 ms of CPU came for 1.5 s, the page counts as shown at the end of
    the last such burst (smaller bursts are periodic housekeeping), and the
    session is ended. The X server's own drawing work is not counted.
Peak memory is the peak resident size summed over the browser's processes
(Velka's as /usr/bin/time reports it: a child started from this script would
count the script's own memory in its rusage peak; the peers' from VmHWM read
before they are ended) (Dillo's dpid and file.dpi helpers included; the
X server excluded).

Every browser gets one warm-up start that is not counted and keeps its own
settings folder, so the runs measure a later start, not a first one. Trials
go round the browsers in turn, so that changing load on the machine falls on
all of them alike.

  bench/browser_benchmark.py [--runs N] [--pages NAME,...] [--browsers NAME,...]
      [--no-install] [--build-dir DIR] [--jobs N] [--keep]

Installs what is missing (netsurf-fb, dillo, xvfb, the documentation packages)
with apt-get and builds the release build (velka_launcher and
page_load_benchmark in build-release, or BUILD_DIR) first. Not part of ctest.
"""

import argparse
import os
import shutil
import signal
import statistics
import subprocess
import sys
import tempfile
import time

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
PACKAGES = ["netsurf-fb", "dillo", "xvfb", "time", "zlib1g-dev", "libexpat1-dev", "unicode-data"]
DOCUMENTATION_PAGES = [
    ("zlib-how", "/usr/share/doc/zlib1g-dev/examples/zlib_how.html"),
    ("expat-reference", "/usr/share/doc/libexpat1-dev/expat.html/reference.html"),
    ("unicode-wordbreak", "/usr/share/unicode/auxiliary/WordBreakTest.html"),
]
WIDTH, HEIGHT = 240, 320

SAMPLE_SECONDS = 0.002
BURST_GAP_SECONDS = 0.1
BURST_MIN_CPU_SECONDS = 0.003
QUIET_SECONDS = 1.5
RUN_LIMIT_SECONDS = 60.0


def log(text):
    print(text, file=sys.stderr, flush=True)


# --- What the benchmark needs ---------------------------------------------


def install_missing(install):
    query = subprocess.run(["dpkg-query", "-W", "-f=${Package} ${Status}\n"] + PACKAGES,
                           capture_output=True, text=True)
    present = {line.split()[0] for line in query.stdout.splitlines() if line.endswith("install ok installed")}
    missing = [package for package in PACKAGES if package not in present]
    if not missing:
        return
    if not install:
        sys.exit("browser_benchmark: missing packages (run without --no-install): " + " ".join(missing))
    log("installing " + " ".join(missing))
    env = dict(os.environ, DEBIAN_FRONTEND="noninteractive")
    apt = ["apt-get", "install", "-y", "-qq", "--no-install-recommends"] + missing
    if subprocess.run(apt, env=env, stdout=subprocess.DEVNULL).returncode != 0:
        subprocess.run(["apt-get", "update", "-qq"], env=env, check=True)
        subprocess.run(apt, env=env, stdout=subprocess.DEVNULL, check=True)


def build_velka(build_dir, jobs):
    if not os.path.exists(os.path.join(build_dir, "CMakeCache.txt")):
        configure = ["cmake", "-S", ROOT, "-B", build_dir, "-DCMAKE_BUILD_TYPE=Release", "-DVELKA_TESTS=OFF"]
        if shutil.which("ccache"):
            configure += ["-DCMAKE_CXX_COMPILER_LAUNCHER=ccache", "-DCMAKE_C_COMPILER_LAUNCHER=ccache"]
        subprocess.run(configure, check=True, stdout=subprocess.DEVNULL)
    log("building Velka's release build in " + build_dir)
    subprocess.run(["cmake", "--build", build_dir, "-j", str(jobs), "--target", "velka_launcher",
                    "page_load_benchmark"], check=True, stdout=subprocess.DEVNULL)
    return (os.path.join(build_dir, "platform", "startup", "launcher", "velka"),
            os.path.join(build_dir, "bench", "page_load_benchmark"))


# --- The pages -------------------------------------------------------------


def write_page(folder, name, text, encoding="utf-8"):
    path = os.path.join(folder, name + ".html")
    with open(path, "wb") as page:
        page.write(text.encode(encoding))
    return path


def tables_page(collapsed=False):
    """40 tables of 25 rows; collapsed: each with a caption and its borders
    collapsed (border-collapse: collapse), otherwise the same."""
    rows = []
    style = " style=\"border-collapse: collapse\"" if collapsed else ""
    for table in range(40):
        caption = "<caption>Stock list %d</caption>\n" % (table + 1) if collapsed else ""
        rows.append("<h3>Table %d</h3>\n<table border=\"1\" cellpadding=\"2\"%s>\n%s"
                    "<tr><th>Name</th><th>Count</th><th>Price</th><th>Note</th></tr>\n" % (table + 1, style, caption))
        for row in range(25):
            rows.append("<tr><td>Item %d.%d</td><td align=\"right\">%d</td><td>%d.%02d</td>"
                        "<td>in stock, ships in %d days</td></tr>\n"
                        % (table + 1, row + 1, row * 7 + table, row + 3, (row * 13) % 100, row % 5 + 1))
        rows.append("</table>\n")
    return ("<!DOCTYPE html>\n<html><head><title>Tables</title></head><body>\n" + "".join(rows) +
            "</body></html>\n")


def data_table_page():
    """One bordered table of 200 rows and 10 columns with THEAD and TFOOT:
    every 10th row joins its first two cells by COLSPAN, and every 25th row
    holds in its last cell a table that holds another."""
    head = "".join("<th>Column %d</th>" % (column + 1) for column in range(10))
    rows = []
    for row in range(200):
        cells = []
        column = 0
        while column < 10:
            if row % 10 == 0 and column == 0:
                cells.append("<td colspan=\"2\">Group %d</td>" % (row // 10 + 1))
                column += 2
                continue
            if row % 25 == 24 and column == 9:
                cells.append("<td><table border=\"1\"><tr><td>inner %d</td><td><table border=\"1\">"
                             "<tr><td>deep</td><td>%d</td></tr></table></td></tr></table></td>" % (row, row))
            else:
                cells.append("<td>%d.%d</td>" % (row + 1, (row * 7 + column * 3) % 100))
            column += 1
        rows.append("<tr>" + "".join(cells) + "</tr>\n")
    foot = "<tr><td colspan=\"5\">Total</td><td colspan=\"5\">200 rows</td></tr>"
    return ("<!DOCTYPE html>\n<html><head><title>Data table</title></head><body>\n"
            "<table border=\"1\" cellpadding=\"2\">\n<thead><tr>" + head + "</tr></thead>\n<tfoot>" + foot +
            "</tfoot>\n<tbody>\n" + "".join(rows) + "</tbody></table>\n</body></html>\n")


def css_rules_page():
    rules = []
    for number in range(2000):
        rules.append(".c%d { color: #%06x; margin-left: %dpx }\n" % (number, (number * 2654435761) & 0xFFFFFF,
                                                                       number % 7))
        if number % 4 == 0:
            rules.append("div.box > p.c%d em, #i%d:hover { font-weight: bold }\n" % (number, number))
    body = []
    for number in range(0, 2000, 10):
        body.append("<div class=\"box\"><p class=\"c%d\" id=\"i%d\">Paragraph %d with <em>emphasis</em> "
                    "styled by one of two thousand rules.</p></div>\n" % (number, number, number))
    return ("<!DOCTYPE html>\n<html><head><title>2000 rules</title><style>\n" + "".join(rules) +
            "</style></head><body>\n" + "".join(body) + "</body></html>\n")


def shift_jis_page():
    text = ("吾輩は猫である。名前はまだ無い。どこで生れたかとんと見当がつかぬ。何でも薄暗いじめじめした所で"
            "ニャーニャー泣いていた事だけは記憶している。")
    body = "".join("<p>%d. %s</p>\n" % (number, text) for number in range(1, 301))
    return ("<html><head><meta http-equiv=\"Content-Type\" content=\"text/html; charset=Shift_JIS\">"
            "<title>日本語のページ</title></head><body>\n<h1>吾輩は猫である</h1>\n" + body + "</body></html>\n")


def windows_1251_page():
    text = ("Все счастливые семьи похожи друг на друга, каждая несчастливая семья несчастлива "
            "по-своему. Всё смешалось в доме Облонских.")
    body = "".join("<p>%d. %s</p>\n" % (number, text) for number in range(1, 301))
    return ("<html><head><meta http-equiv=\"Content-Type\" content=\"text/html; charset=windows-1251\">"
            "<title>Русская страница</title></head><body>\n<h1>Анна Каренина</h1>\n" + body +
            "</body></html>\n")


# The 25 PNG images of the small-images page: every colour type and depth,
# 16-bit and interlaced ones among them (the image decoders' test files).
SMALL_PNGS = ["grey_1", "grey_2", "grey_4", "grey_8", "grey_16", "grey_16_interlaced", "rgb_8",
              "rgb_8_interlaced", "rgb_16", "rgb_16_interlaced", "palette_1", "palette_2", "palette_4", "palette_8",
              "palette_8_interlaced", "grey_alpha_8", "grey_alpha_16", "grey_alpha_16_interlaced", "rgba_8",
              "rgba_8_interlaced", "rgba_16", "rgba_16_interlaced", "trns_rgb_8", "trns_palette_some",
              "gamma_linear_rgb"]
SMALL_GIF_COUNT = 25


def small_images_page(folder):
    """50 small images in a page of text: the 25 PNGs above and 25 GIFs (the
    GIF decoder's test files that decode, copied under names of their own
    until there are 25), each file a URL of its own."""
    source = os.path.join(ROOT, "tests", "render", "images")
    images = [os.path.join(source, "png", name + ".png") for name in SMALL_PNGS]
    gif_folder = os.path.join(source, "gif")
    gifs = []
    for name in sorted(os.listdir(gif_folder)):
        if not name.endswith(".gif"):
            continue
        with open(os.path.join(gif_folder, name[:-4] + ".txt")) as expected:
            if "error" not in expected.read():
                gifs.append(os.path.join(gif_folder, name))
    images += [gifs[number % len(gifs)] for number in range(SMALL_GIF_COUNT)]
    body = []
    for number, path in enumerate(images):
        copy = "image%02d%s" % (number, os.path.splitext(path)[1])
        shutil.copyfile(path, os.path.join(folder, copy))
        body.append("<p>Image %d <img src=\"%s\" alt=\"image %d\"> beside its words.</p>\n" % (number + 1, copy,
                                                                                                number + 1))
    return ("<!DOCTYPE html>\n<html><head><title>50 small images</title></head><body>\n" + "".join(body) +
            "</body></html>\n")


def make_pages(folder, page_load_benchmark):
    article = os.path.join(folder, "article.html")
    subprocess.run([page_load_benchmark, "--write-article", article], check=True, stdout=subprocess.DEVNULL)
    pages = [
        ("blank", write_page(folder, "blank", "<!DOCTYPE html>\n<html><head><title></title></head><body></body></html>\n")),
        ("article-500k", article),
        ("tables", write_page(folder, "tables", tables_page())),
        ("tables-collapsed", write_page(folder, "tables-collapsed", tables_page(collapsed=True))),
        ("data-table-200", write_page(folder, "data-table", data_table_page())),
        ("css-2000-rules", write_page(folder, "css-rules", css_rules_page())),
        ("shift_jis", write_page(folder, "shift-jis", shift_jis_page(), "shift_jis")),
        ("windows-1251", write_page(folder, "windows-1251", windows_1251_page(), "cp1251")),
        ("images-50", write_page(folder, "images-50", small_images_page(folder))),
    ]
    for name, path in DOCUMENTATION_PAGES:
        if os.path.exists(path):
            pages.append((name, path))
        else:
            log("note: %s is not there; page %s skipped" % (path, name))
    return pages


# --- Measuring ---------------------------------------------------------------


def read_cpu_seconds(pid):
    """CPU time of every thread of the process; None once it is gone."""
    total = 0
    try:
        for task in os.listdir("/proc/%d/task" % pid):
            try:
                with open("/proc/%d/task/%s/schedstat" % (pid, task)) as stat:
                    total += int(stat.read().split()[0])
            except (OSError, ValueError, IndexError):
                pass
    except OSError:
        return None
    return total / 1e9


def read_peak_kb(pid):
    try:
        with open("/proc/%d/status" % pid) as status:
            for line in status:
                if line.startswith("VmHWM:"):
                    return int(line.split()[1])
    except OSError:
        pass
    return 0


def session_members(session):
    """The processes of the session (a scan of /proc)."""
    members = []
    for entry in os.listdir("/proc"):
        if not entry.isdigit():
            continue
        try:
            with open("/proc/%s/stat" % entry) as stat:
                fields = stat.read().rsplit(")", 1)[1].split()
        except OSError:
            continue
        # After the name: state, ppid, pgrp, session.
        if int(fields[3]) == session:
            members.append(int(entry))
    return members


class Browser:
    def __init__(self, name, command, env):
        self.name = name
        self.command = command  # a function of (url, picture) giving argv
        self.env = env


def spawn(browser, url, picture, new_session, wrapper=()):
    """Starts the browser (through the wrapper), its output thrown away."""
    command = list(wrapper) + browser.command(url, picture)
    devnull = os.open(os.devnull, os.O_WRONLY)
    try:
        return os.posix_spawnp(command[0], command, browser.env, setsid=new_session,
                               file_actions=[(os.POSIX_SPAWN_DUP2, devnull, 1), (os.POSIX_SPAWN_DUP2, devnull, 2)])
    finally:
        os.close(devnull)


def run_velka(browser, url, folder):
    picture = os.path.join(folder, "velka.png")
    if os.path.exists(picture):
        os.remove(picture)
    peak_file = os.path.join(folder, "velka-peak")
    start = time.monotonic()
    pid = spawn(browser, url, picture, False, ["/usr/bin/time", "-f", "%M", "-o", peak_file])
    _, status, _ = os.wait4(pid, 0)
    seconds = time.monotonic() - start
    code = os.waitstatus_to_exitcode(status)
    if code != 0 or not os.path.exists(picture):
        raise RuntimeError("velka failed on %s (status %d)" % (url, code))
    with open(peak_file) as peak:
        return seconds, int(peak.read().split()[-1])


def run_peer(browser, url, folder):
    start = time.monotonic()
    pid = spawn(browser, url, None, True)
    members = {pid: 0.0}
    peaks = {}
    last_scan = -1.0
    last_total = 0.0
    burst_cpu = 0.0
    burst_end = None
    shown = None
    exited = False
    while not exited:
        now = time.monotonic() - start
        if now - last_scan >= 0.05:
            # New helpers join, and the peaks of the living ones grow.
            for member in session_members(pid):
                members.setdefault(member, 0.0)
                peaks[member] = max(peaks.get(member, 0), read_peak_kb(member))
            last_scan = now
        for member in members:
            cpu = read_cpu_seconds(member)
            if cpu is not None:
                members[member] = cpu
        total = sum(members.values())
        if total > last_total:
            if burst_end is None or now - burst_end > BURST_GAP_SECONDS:
                burst_cpu = 0.0
            burst_cpu += total - last_total
            burst_end = now
            last_total = total
            if burst_cpu >= BURST_MIN_CPU_SECONDS:
                shown = burst_end
        if (shown is not None and now - shown >= QUIET_SECONDS) or now > RUN_LIMIT_SECONDS:
            break
        time.sleep(SAMPLE_SECONDS)
        exited = os.waitpid(pid, os.WNOHANG)[0] != 0
    for member in members:
        peaks[member] = max(peaks.get(member, 0), read_peak_kb(member))
    if not exited:
        os.killpg(pid, signal.SIGTERM)
        os.waitpid(pid, 0)
    if exited or shown is None or time.monotonic() - start > RUN_LIMIT_SECONDS:
        raise RuntimeError("%s did not show %s" % (browser.name, url))
    return shown, sum(peaks.values())


# --- The run -----------------------------------------------------------------


def start_xvfb():
    read_end, write_end = os.pipe()
    xvfb = subprocess.Popen(["Xvfb", "-displayfd", str(write_end), "-screen", "0", "800x600x24", "-nolisten", "tcp"],
                            pass_fds=(write_end,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    os.close(write_end)
    number = b""
    while not number.endswith(b"\n"):
        chunk = os.read(read_end, 16)
        if not chunk:
            break
        number += chunk
    os.close(read_end)
    if not number.strip():
        xvfb.kill()
        sys.exit("browser_benchmark: Xvfb did not start")
    return xvfb, ":" + number.decode().strip()


def make_browsers(names, velka, folder, display):
    browsers = []
    for name in names:
        home = os.path.join(folder, "home-" + name)
        os.makedirs(home, exist_ok=True)
        env = dict(os.environ, HOME=home, XDG_CONFIG_HOME=os.path.join(home, ".config"),
                   XDG_DATA_HOME=os.path.join(home, ".local", "share"), DISPLAY=display)
        if name == "velka":
            env.pop("DISPLAY")
            root = os.path.join(home, "velka-root")
            browsers.append(Browser(name, lambda url, picture, root=root: [
                velka, "--headless", "--root", root, "--screenshot", picture, "--exit-after", "120000", url], env))
        elif name == "netsurf":
            browsers.append(Browser(name, lambda url, picture: [
                "netsurf-fb", "-f", "x", "-w", str(WIDTH), "-h", str(HEIGHT), url], env))
        elif name == "dillo":
            browsers.append(Browser(name, lambda url, picture: [
                "dillo", "-g", "%dx%d" % (WIDTH, HEIGHT), url], env))
        else:
            sys.exit("browser_benchmark: unknown browser " + name)
    return browsers


def run_once(browser, url, folder):
    return (run_velka if browser.name == "velka" else run_peer)(browser, url, folder)


def print_table(pages, browsers, results, runs):
    peers = [browser.name for browser in browsers if browser.name != "velka"]
    has_velka = any(browser.name == "velka" for browser in browsers)
    header = "%-18s %-8s %10s %10s" % ("page", "browser", "time (s)", "peak (MB)")
    if has_velka:
        header += "  %s" % "  ".join("%-19s" % ("velka/" + peer + " t, mem") for peer in peers)
    print("\nmedians of %d runs; time from start to the page shown, peak resident memory" % runs)
    print(header)
    print("-" * len(header))
    for page, _ in pages:
        medians = {}
        for browser in browsers:
            times = [t for t, _ in results[(page, browser.name)]]
            peaks = [p for _, p in results[(page, browser.name)]]
            if times:
                medians[browser.name] = (statistics.median(times), statistics.median(peaks) / 1024.0)
        for browser in browsers:
            if browser.name not in medians:
                print("%-18s %-8s %10s %10s" % (page, browser.name, "failed", ""))
                continue
            seconds, megabytes = medians[browser.name]
            line = "%-18s %-8s %10.3f %10.1f" % (page, browser.name, seconds, megabytes)
            if browser.name == "velka":
                for peer in peers:
                    if peer in medians:
                        line += "  %-19s" % ("%.2f, %.2f" % (seconds / medians[peer][0], megabytes / medians[peer][1]))
                    else:
                        line += "  %-19s" % "-"
            print(line)


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--runs", type=int, default=5)
    parser.add_argument("--pages", help="comma-separated page names (default: all)")
    parser.add_argument("--browsers", default="velka,netsurf,dillo")
    parser.add_argument("--no-install", action="store_true")
    parser.add_argument("--build-dir", default=os.environ.get("BUILD_DIR", os.path.join(ROOT, "build-release")))
    parser.add_argument("--jobs", type=int, default=os.cpu_count() or 2)
    parser.add_argument("--keep", action="store_true", help="keep the folder of pages and settings")
    args = parser.parse_args()

    install_missing(not args.no_install)
    build_dir = os.path.abspath(args.build_dir)
    velka, page_load_benchmark = build_velka(build_dir, args.jobs)
    folder = tempfile.mkdtemp(prefix="velka-browser-bench-")
    xvfb, display = start_xvfb()
    try:
        pages = make_pages(folder, page_load_benchmark)
        if args.pages:
            wanted = args.pages.split(",")
            pages = [page for page in pages if page[0] in wanted]
        browsers = make_browsers(args.browsers.split(","), velka, folder, display)
        load = os.getloadavg()
        log("%d pages, %d runs, load average %.1f %.1f %.1f on %d cores" % (len(pages), args.runs, load[0],
                                                                             load[1], load[2], os.cpu_count()))
        for browser in browsers:
            run_once(browser, "file://" + pages[0][1], folder)
        results = {(page, browser.name): [] for page, _ in pages for browser in browsers}
        for trial in range(args.runs):
            for page, path in pages:
                for browser in browsers:
                    try:
                        results[(page, browser.name)].append(run_once(browser, "file://" + path, folder))
                    except RuntimeError as error:
                        log("run %d: %s" % (trial + 1, error))
            log("trial %d of %d done" % (trial + 1, args.runs))
        load = os.getloadavg()
        print("load average at the end: %.1f %.1f %.1f on %d cores" % (load[0], load[1], load[2], os.cpu_count()))
        print_table(pages, browsers, results, args.runs)
    finally:
        xvfb.terminate()
        xvfb.wait()
        if args.keep:
            log("pages and settings kept in " + folder)
        else:
            shutil.rmtree(folder, ignore_errors=True)


if __name__ == "__main__":
    main()
