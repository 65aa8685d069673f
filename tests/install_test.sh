#!/usr/bin/env bash
# The installed game stands on its own: installed to a prefix that is then moved, it finds its data
# from another folder, with nothing pointing back at the build or the source tree, and plays a day.
# Usage: install_test.sh BUILD_DIR
set -euo pipefail
build="$1"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
fail() { echo "install test: $*" >&2; exit 1; }

cmake --install "$build" --prefix "$work/first" >/dev/null
mv "$work/first" "$work/moved"
root="$work/moved"
exe="$root/bin/forecourt"
[[ -x "$exe" ]] || fail "no program at bin/forecourt"
for name in town business staff shop sales; do
  [[ -f "$root/share/forecourt/data/$name.json" ]] || fail "share/forecourt/data/$name.json not installed"
done
entry="$root/share/applications/forecourt.desktop"
[[ -f "$entry" ]] || fail "no desktop entry"
grep -qx 'Exec="'"$work"'/first/bin/forecourt"' "$entry" || fail "the desktop entry does not start the installed program: $(grep Exec "$entry")"
grep -qx 'Icon=forecourt' "$entry" || fail "the desktop entry names no icon"
for size in 48 256; do
  icon="$root/share/icons/hicolor/${size}x${size}/apps/forecourt.png"
  [[ "$(head -c 8 "$icon" | od -An -tx1 | tr -d ' \n')" == 89504e470d0a1a0a ]] || fail "no ${size}px PNG icon"
done

mkdir "$work/elsewhere"
cd "$work/elsewhere"
run() { env -i HOME="$work/home" PATH=/usr/bin:/bin "$exe" "$@"; }
version="$(run --version)" || fail "--version failed: $version"
grep -qx "game data: $root/share/forecourt/data" <<<"$version" || fail "--version says: $version"
day="$(run --headless --days 1 --autoplay --seed 1 --data-dir "$work/saves" 2>"$work/err")" ||
  fail "a headless day failed: $(cat "$work/err")"
grep -q '^day 1: ' <<<"$day" || fail "no day line: $day"
[[ -f "$work/saves/QuorbaneGame_GameSave.json" ]] || fail "the day left no saved game"
