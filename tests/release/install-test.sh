#!/usr/bin/env bash
# The release as a user meets it, in a fresh Wine prefix of its own (not the
# build's test prefix) and on an X display of its own, so it runs beside the
# other tests: the installer run silently, the programs and Start-menu entries
# where they belong, the Add/Remove Programs entry, the installed console
# counters counting a tree, the window programs started (once they show a
# window), a silent uninstall that keeps the user's own files and one with
# /PURGE that does not, and the zip unpacked into a fresh folder run the same
# way.
#
# Usage: install-test.sh SETUP.EXE ZIP TREE WORKDIR WINDOW OBJDUMP VERSION
#   TREE     a folder to count
#   WORKDIR  made afresh for the prefix, the unpacked zip and the reports
#   WINDOW   1 when the window program is built to show its main window
#            (a window that does not appear is then a failure), 0 while the
#            entry point shows none (that part is then skipped, and says so)
#   OBJDUMP  the toolchain's objdump, to list the DLLs each program imports
#   VERSION  the program's version text, as --version and the title bar show it
set -uo pipefail
setup=$1 zip=$2 tree=$3 work=$4 window=$5 objdump=$6 version=$7

failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
note() { echo "-- $*"; }

rm -rf "$work"
mkdir -p "$work"
# The programs run from other folders: every path absolute.
work=$(cd "$work" && pwd) tree=$(cd "$tree" && pwd)
setup=$(cd "$(dirname "$setup")" && pwd)/$(basename "$setup")
zip=$(cd "$(dirname "$zip")" && pwd)/$(basename "$zip")
export WINEPREFIX=$work/prefix WINEARCH=win32 WINEDEBUG=-all
# No menu entries or file associations in the host's desktop for the
# shortcuts the installer makes.
export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
# Xvfb picks a free display itself and names it on descriptor 3.
displayfile=$(mktemp)
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$displayfile" >/dev/null 2>&1 &
xvfb=$!
cleanup() {
  wineserver -k >/dev/null 2>&1
  kill "$xvfb" 2>/dev/null
  wait "$xvfb" 2>/dev/null
  rm -f "$displayfile"
}
trap cleanup EXIT
for ((i = 0; i < 100; i++)); do [ -s "$displayfile" ] && break; sleep 0.1; done
[ -s "$displayfile" ] || { echo "FAIL: Xvfb did not start"; exit 1; }
export DISPLAY=:$(head -1 "$displayfile")

note "fresh prefix"
wineboot -i >/dev/null 2>&1
winpath() { winepath -u "$1" 2>/dev/null | tr -d '\r'; }
winvar() { wine cmd /c echo "%$1%" 2>/dev/null | tr -d '\r'; }
local_app=$(winpath "$(winvar LOCALAPPDATA)")
roaming=$(winpath "$(winvar APPDATA)")
inst=$local_app/Programs/qvTarvik
menu="$roaming/Microsoft/Windows/Start Menu/Programs/qvTarvik"
uninst_key='HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall\qvTarvik'
[ -d "$local_app" ] || fail "no local application data folder in the prefix ($local_app)"

required=(qvTarvik.exe qvTarvikA.exe qvTarvikC.exe qvTarvikCA.exe README.txt Lang/example.ini.txt guide/guide.md)
# Everything the zip holds (the guide's pictures too) is installed the same
# way and removed again by the uninstaller.
mapfile -t shipped < <(unzip -Z1 "$zip" | grep -v '/$')
for f in "${required[@]}"; do
  printf '%s\n' "${shipped[@]}" | grep -qxF "$f" || fail "the zip lacks $f"
done
# every picture the guide shows
while read -r img; do
  printf '%s\n' "${shipped[@]}" | grep -qxF "guide/$img" || fail "the zip lacks the guide's picture guide/$img"
done < <(grep -o '](images/[^)]*)' "$(dirname "$0")/../../docs/guide.md" | sed 's/^](//; s/)$//' | sort -u)
programs=(qvTarvik.exe qvTarvikA.exe qvTarvikC.exe qvTarvikCA.exe)
# What a program may import: the system's own DLLs, nothing the toolchain ships.
system_dlls='^(kernel32|user32|gdi32|comctl32|comdlg32|shell32|ole32|oleaut32|advapi32|msvcrt|psapi|version|uuid|shlwapi|uxtheme|winmm|ws2_32)\.dll$'

# Polls up to $1 seconds until the command succeeds.
wait_for() {
  local limit=$1; shift
  local i
  for ((i = 0; i < limit * 4; i++)); do
    "$@" && return 0
    sleep 0.25
  done
  return 1
}
gone() { [ ! -e "$1" ]; }
key_gone() { ! wine reg query "$uninst_key" >/dev/null 2>&1; }

# The console counters of a folder count the tree and write both reports.
check_counters() {
  local dir=$1 what=$2 exe out status
  for exe in qvTarvikC.exe qvTarvikCA.exe; do
    out=$work/${what}-${exe%.exe}
    mkdir -p "$out"
    (cd "$out" && wine "$dir/$exe" --quiet --html "Z:$out/report.html" --csv "Z:$out/report.csv" "Z:$tree" \
      >"$out/stdout" 2>"$out/stderr")
    status=$?
    [ "$status" -eq 0 ] || fail "$what $exe on the tree: status $status: $(cat "$out/stderr")"
    grep -Eq 'Files counted: [1-9]' "$out/stdout" || fail "$what $exe printed no count: $(cat "$out/stdout")"
    [ -s "$out/report.html" ] && [ -s "$out/report.csv" ] || fail "$what $exe wrote no reports"
    grep -q 'main\.c' "$out/report.csv" || fail "$what $exe: the CSV report lists no main.c"
    wine "$dir/$exe" --version >"$out/version" 2>&1 || fail "$what $exe --version failed"
    grep -qxF "${exe%.exe} $version" <<<"$(head -1 "$out/version" | tr -d '\r')" \
      || fail "$what $exe --version: $(cat "$out/version")"
  done
}

# A window program started in its folder, as its Start-menu entry starts it,
# shows its main window; closed as a user closes it, it leaves its settings
# file beside itself. (Not through the shortcut itself: "start /wait" on a
# shortcut does not reliably wait for the program under Wine, so the end of
# a program that shows no window could not be told from a lost one.)
check_window() {
  local dir=$1 what=$2 exe=$3 pid wid="" status
  # The version panel would load the maker's page on its own: tests stay off
  # the network. The program rewrites the file with its state when it closes.
  printf '[Main]\r\nVInfoFetch=0\r\n' >"$dir/$exe.ini"
  (cd "$dir" && exec wine "$dir/$exe") >/dev/null 2>&1 &
  pid=$!
  find_window() {
    wid=$(xdotool search --onlyvisible --name "qvTarvik" 2>/dev/null | head -1)
    [ -n "$wid" ] || ! kill -0 "$pid" 2>/dev/null
  }
  wait_for 30 find_window
  if [ -z "$wid" ]; then
    if kill -0 "$pid" 2>/dev/null; then
      fail "$what $exe: no window after 30 s"
      wineserver -k >/dev/null 2>&1
      return
    fi
    wait "$pid"
    status=$?
    if [ "$status" -ne 0 ]; then
      fail "$what $exe ended with status $status without a window"
    elif [ "$window" = 1 ]; then
      fail "$what $exe ended without showing its main window"
    else
      note "SKIPPED: $what $exe ran and ended with status 0 at once: the entry point shows no main window yet; the window check runs once app/MainForm.cpp exists"
    fi
    return
  fi
  title=$(xdotool getwindowname "$wid")
  note "$what $exe: window '$title'"
  # The caption is the application's name with its version text.
  [[ $title == *"($version)"* ]] || fail "$what $exe: the title '$title' does not hold ($version)"
  # A moment to paint, for a screenshot that shows the whole window.
  sleep 1
  import -window root "$work/${what}-${exe%.exe}.png" 2>/dev/null || true
  # No window manager on the display: focus the window, then the keys.
  xdotool windowfocus --sync "$wid" 2>/dev/null
  xdotool key --clearmodifiers alt+F4 2>/dev/null
  wait_for 20 eval '! kill -0 '"$pid"' 2>/dev/null' || { fail "$what $exe did not close on Alt+F4"; wineserver -k; }
  grep -q '^\[Main\]' "$dir/$exe.ini" 2>/dev/null && [ "$(grep -c . "$dir/$exe.ini")" -gt 2 ] ||
    fail "$what $exe wrote no settings file beside itself"
}

uninstall() {
  wine "$inst/uninstall.exe" /S "$@"
  # The uninstaller runs on from a copy of itself and returns at once.
  wait_for 60 gone "$inst/uninstall.exe" && wait_for 30 gone "$inst/qvTarvik.exe" && wait_for 30 key_gone \
    || fail "silent uninstall $* did not finish"
  wait_for 10 gone "$menu"
}

# Files the programs and the user leave beside the programs.
user_files=(qvTarvik.exe.ini qvTarvik.exe.lang qvTarvik.exe.log qvTarvik.exe.log.bak qvTarvikA.exe.ini
            qvTarvikA.exe.lang qvTarvikCA.exe.log Lang/de-DE.ini)
# A file of another program in the same folder, which no uninstall touches.
foreign=other.exe.ini
add_user_files() {
  local f
  for f in "${user_files[@]}"; do
    [ -e "$inst/$f" ] || printf '[Main]\r\nLang=en-US\r\n' >"$inst/$f"
  done
}

note "the programs import only system DLLs"
unzipped=$work/portable
mkdir -p "$unzipped"
unzip -q "$zip" -d "$unzipped" || fail "the zip does not unpack"
for f in "${shipped[@]}"; do [ -f "$unzipped/$f" ] || fail "the zip lacks $f"; done
for exe in "${programs[@]}"; do
  bad=$("$objdump" -p "$unzipped/$exe" | sed -n 's/^\s*DLL Name: //p' | tr 'A-Z' 'a-z' | grep -Ev "$system_dlls")
  [ -z "$bad" ] || fail "$exe needs DLLs that do not come with Windows: $bad"
done
grep -q $'\r$' "$unzipped/README.txt" || fail "README.txt has no CRLF line breaks"

note "silent install"
wine "$setup" /S
status=$?
[ "$status" -eq 0 ] || fail "the installer ended with status $status"
for f in "${shipped[@]}" uninstall.exe; do [ -f "$inst/$f" ] || fail "not installed: $inst/$f"; done
for f in "${shipped[@]}"; do cmp -s "$inst/$f" "$unzipped/$f" || fail "$f differs between the installer and the zip"; done
for link in "qvTarvik.lnk:qvTarvik.exe" "qvTarvik (ANSI).lnk:qvTarvikA.exe"; do
  name=${link%%:*} target=${link#*:}
  if [ -f "$menu/$name" ]; then
    texts=$(strings -a "$menu/$name"; strings -a -el "$menu/$name")
    grep -qiF "Programs\\qvTarvik\\$target" <<<"$texts" || fail "the Start-menu entry $name does not start $target"
  else
    fail "no Start-menu entry $menu/$name"
  fi
done
reg=$(wine reg query "$uninst_key" 2>/dev/null | tr -d '\r')
for want in "DisplayName.*qvTarvik" "DisplayVersion.*1\.00\.20071205" "UninstallString.*uninstall\.exe" \
            "QuietUninstallString.*/S" "InstallLocation.*Programs\\\\qvTarvik" "Publisher"; do
  grep -q "$want" <<<"$reg" || fail "the Add/Remove Programs entry lacks $want"
done

note "installed programs"
check_counters "$inst" installed
check_window "$inst" installed qvTarvik.exe
check_window "$inst" installed qvTarvikA.exe

note "silent uninstall keeps the user's files"
add_user_files
uninstall
for f in "${shipped[@]}" uninstall.exe; do [ ! -e "$inst/$f" ] || fail "left after uninstall: $f"; done
for f in "${user_files[@]}"; do [ -f "$inst/$f" ] || fail "uninstall deleted the user's $f"; done
[ ! -e "$menu" ] || fail "the Start-menu folder is left after uninstall"

note "install over the kept files, uninstall with /PURGE"
wine "$setup" /S || fail "the second install failed"
for f in "${user_files[@]}"; do [ -f "$inst/$f" ] || fail "the second install lost the user's $f"; done
printf '[Other]\r\n' >"$inst/$foreign"
uninstall /PURGE
left=$(cd "$inst" 2>/dev/null && find . -type f | sed 's|^\./||' | tr '\n' ' ')
[ "$left" = "$foreign " ] || fail "uninstall /PURGE should leave only $foreign, left: $left"

note "the unpacked zip"
check_counters "$unzipped" portable
check_window "$unzipped" portable qvTarvik.exe
check_window "$unzipped" portable qvTarvikA.exe

if [ "$failures" -gt 0 ]; then
  echo "$failures failure(s)"
  exit 1
fi
echo "release install test passed"
