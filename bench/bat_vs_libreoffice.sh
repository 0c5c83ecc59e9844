#!/usr/bin/env bash
# One replacement over a folder of 1,000 small generated documents (five
# paragraphs each, the text to replace five times, two of them split over
# runs of different formatting): `quorblex bat` from process start to its
# end, driven by the dialog script as a user drives it (content only, no
# backups); the same replacement in process through the documents library
# (no program start, dialog or host); and LibreOffice headless in one
# process, driven over UNO, opening each copy, replacing all, saving it as
# .docx and closing it. Each works on its own copy of the same files. A
# sample of each result is read back: every occurrence must be replaced,
# or the figures compare different work.
# Our saves reach the disk (file and folder synced) before they count as
# done; the scratch folder is mktemp's, so TMPDIR=/dev/shm shows the figures
# without the disk's sync time.
# Usage: bash bench/bat_vs_libreoffice.sh [BIN_DIR] [DOCUMENTS]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bin=${1:-$root/build-bench/bin}
count=${2:-1000}
# Debian's UNO bridge is for the system's Python.
/usr/bin/python3 -c 'import uno' 2> /dev/null && command -v soffice > /dev/null || bash "$root/scripts/deps.sh" bench
work=$(mktemp -d)
cleanup() {
  # An soffice left by a failed run goes with the scratch folder.
  [ ! -f "$work/lo.pid" ] || kill "$(cat "$work/lo.pid")" 2> /dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

export QUORBLEX_WORD_HOME=$work/host/word QUORBLEX_DATA=$work/host/data ProgramFiles=$work/host/pf
export QUORBLEX_PROMPT_LOG=$work/prompts.log QUORBLEX_PROMPT_SCRIPT=$work/answers.txt QT_QPA_PLATFORM=offscreen
[ -n "${XDG_RUNTIME_DIR:-}" ] || { export XDG_RUNTIME_DIR=$work/xdg; mkdir -m 700 "$XDG_RUNTIME_DIR"; }
"$bin/wordhost" new > /dev/null

find=期末考试
replacement=期中测验
printf '%s\n' "tab SSTab1 #1" "untick chkBack" "set txtFolder $work/ours" "set txtFile_Change_4 $find" \
  "set txtFile_Change_5 $replacement" "click cmdOK" "click cmdExit" > "$work/answers.txt"

python3 - "$bin" "$work" "$count" "$find" "$replacement" <<'PY'
import os, random, re, shutil, subprocess, sys, time, zipfile
bin, work, count, find, replacement = sys.argv[1], sys.argv[2], int(sys.argv[3]), sys.argv[4], sys.argv[5]
PER_DOC = 5

W = "http://schemas.openxmlformats.org/wordprocessingml/2006/main"
def run(text, props=""):
    return f'<w:r>{f"<w:rPr>{props}</w:rPr>" if props else ""}<w:t xml:space="preserve">{text}</w:t></w:r>'
def para(*runs):
    return "<w:p>" + "".join(runs) + "</w:p>"
def document(i):
    # The find text whole, split in two and in three runs of different looks.
    a, b = find[:2], find[2:]
    body = (para(run(f"第{i}号试卷 "), run(a, "<w:b/>"), run(b, "<w:i/>")) +
            para(run(f"本次{find}共{i % 7 + 3}题，{find}时间为120分钟。")) +
            para(run("请在"), run(find[:1], '<w:color w:val="FF0000"/>'), run(find[1:3], "<w:u w:val=\"single\"/>"),
                 run(find[3:] + "结束前交卷。", "<w:b/>")) +
            para(run("选择题每题3分，填空题每题4分。")) +
            para(run(f"祝{find}顺利！")))
    return (f'<?xml version="1.0" encoding="UTF-8" standalone="yes"?><w:document xmlns:w="{W}"><w:body>{body}'
            '<w:sectPr><w:pgSz w:w="11906" w:h="16838"/><w:pgMar w:top="1440" w:right="1800" w:bottom="1440" '
            'w:left="1800" w:header="851" w:footer="992" w:gutter="0"/></w:sectPr></w:body></w:document>')
CONTENT_TYPES = ('<?xml version="1.0" encoding="UTF-8" standalone="yes"?>'
    '<Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types">'
    '<Default Extension="rels" ContentType="application/vnd.openxmlformats-package.relationships+xml"/>'
    '<Default Extension="xml" ContentType="application/xml"/>'
    '<Override PartName="/word/document.xml" '
    'ContentType="application/vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml"/></Types>')
RELS = ('<?xml version="1.0" encoding="UTF-8" standalone="yes"?>'
    '<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">'
    '<Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument" '
    'Target="word/document.xml"/></Relationships>')

gen = f"{work}/gen"
os.makedirs(gen)
for i in range(1, count + 1):
    with zipfile.ZipFile(f"{gen}/卷{i:04d}.docx", "w", zipfile.ZIP_DEFLATED) as z:
        z.writestr("[Content_Types].xml", CONTENT_TYPES)
        z.writestr("_rels/.rels", RELS)
        z.writestr("word/document.xml", document(i))
for copy in ("ours", "lib", "lo"):
    shutil.copytree(gen, f"{work}/{copy}")
names = sorted(os.listdir(gen))

def text_of(path):
    # The main text, run by run joined within each paragraph.
    xml = zipfile.ZipFile(path).read("word/document.xml").decode()
    return "\n".join("".join(re.findall(r"<w:t(?:\s[^>]*)?>([^<]*)</w:t>", p))
                     for p in re.findall(r"<w:p[ >].*?</w:p>", xml, re.S))
def check(folder, who):
    # Every document saved anew, and a sample read back in full.
    untouched = [n for n in names if open(f"{folder}/{n}", "rb").read() == open(f"{gen}/{n}", "rb").read()]
    if untouched: sys.exit(f"{who} left {len(untouched)} documents as they were, e.g. {untouched[0]}")
    sample = random.Random(7).sample(names, min(50, len(names)))
    for n in sample:
        t = text_of(f"{folder}/{n}")
        if t.count(find) != 0 or t.count(replacement) != PER_DOC:
            sys.exit(f"{who}: {n} holds the find text {t.count(find)} and the replacement {t.count(replacement)} times")
    return len(sample)

def timed(argv, env=None):
    start = time.monotonic()
    p = subprocess.Popen(argv, stdout=subprocess.PIPE, env=env)
    out = p.stdout.read()
    _, status, ru = os.wait4(p.pid, 0)
    wall = time.monotonic() - start
    if os.waitstatus_to_exitcode(status) != 0: sys.exit(f"{argv[0]} failed")
    return wall, ru.ru_utime + ru.ru_stime, out.decode()

# Ours, as a user runs it.
ours, ours_cpu, _ = timed([f"{bin}/quorblex", "bat"])
n = check(f"{work}/ours", "quorblex bat")
# The operation alone through the library.
_, lib_cpu, out = timed([f"{bin}/bat_replace", f"{work}/lib", find, replacement])
saved, failed, lib_ms = out.split()
if int(saved) != count: sys.exit(f"the library saved {saved} documents")
lib = float(lib_ms) / 1e3
check(f"{work}/lib", "the library")

# LibreOffice: its profile made beforehand, untimed, as a user's would be.
profile = f"file://{work}/lo-profile"
subprocess.run(["soffice", f"-env:UserInstallation={profile}", "--headless", "--norestore", "--terminate_after_init"],
               check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
with open(f"{work}/lo.py", "w") as f:
    f.write(r'''
import sys, time, uno, os
from com.sun.star.beans import PropertyValue
from com.sun.star.connection import NoConnectException
def prop(name, value):
    p = PropertyValue(); p.Name = name; p.Value = value; return p
pipe, folder, find, replacement = sys.argv[1:5]
resolver = uno.getComponentContext().ServiceManager.createInstanceWithContext("com.sun.star.bridge.UnoUrlResolver", uno.getComponentContext())
for _ in range(600):
    try:
        ctx = resolver.resolve(f"uno:pipe,name={pipe};urp;StarOffice.ComponentContext"); break
    except NoConnectException: time.sleep(0.05)
else: sys.exit("soffice did not answer")
desktop = ctx.ServiceManager.createInstanceWithContext("com.sun.star.frame.Desktop", ctx)
start = time.monotonic()
done = 0
for name in sorted(os.listdir(folder)):
    url = uno.systemPathToFileUrl(f"{folder}/{name}")
    doc = desktop.loadComponentFromURL(url, "_blank", 0, (prop("Hidden", True),))
    r = doc.createReplaceDescriptor()
    r.SearchString = find; r.ReplaceString = replacement; r.SearchCaseSensitive = True; r.SearchRegularExpression = False
    doc.replaceAll(r)
    doc.storeToURL(url, (prop("FilterName", "MS Word 2007 XML"), prop("Overwrite", True)))
    doc.close(True)
    done += 1
print(done, time.monotonic() - start)
try: desktop.terminate()
except Exception: pass  # the bridge goes with the process
''')
pipe = f"qbbench{os.getpid()}"
start = time.monotonic()
lo = subprocess.Popen(["soffice", f"-env:UserInstallation={profile}", "--headless", "--invisible", "--norestore",
                       "--nologo", f"--accept=pipe,name={pipe};urp;"], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
with open(f"{work}/lo.pid", "w") as f: f.write(str(lo.pid))
_, _, out = timed(["/usr/bin/python3", f"{work}/lo.py", pipe, f"{work}/lo", find, replacement])
_, status, ru = os.wait4(lo.pid, 0)
lo_total = time.monotonic() - start
lo_cpu = ru.ru_utime + ru.ru_stime  # soffice.bin included: its launcher waits for it
done, lo_loop = out.split()
if int(done) != count: sys.exit(f"LibreOffice did {done} documents")
lo_loop = float(lo_loop)
check(f"{work}/lo", "LibreOffice")

print(f"{count} documents, {PER_DOC} occurrences each ({2} split over runs); {n} of each result read back, all replaced")
rows = [("quorblex bat, process start to end", ours), ("documents library, in process", lib),
        ("LibreOffice, soffice start to end", lo_total), ("LibreOffice, documents loop only", lo_loop)]
for what, s in rows:
    print(f"  {what:38s} {s:8.2f} s  {s / count * 1e3:7.2f} ms per document")
print(f"  processor time: quorblex bat {ours_cpu:.2f} s, documents library {lib_cpu:.2f} s, soffice {lo_cpu:.2f} s")
print(f"  ratio LibreOffice / quorblex bat: x{lo_total / ours:.1f} (whole runs), x{lo_loop / ours:.1f} (LibreOffice's loop only); aim x50")
print(f"  ratio LibreOffice loop / documents library: x{lo_loop / lib:.1f}")
PY
