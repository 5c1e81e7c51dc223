#!/bin/sh
# Bad command lines and environments against the game binary ($1), run from a scratch folder:
# each gets a clear message and exit 2, or the documented fallback and exit 0; never a crash
# (a status above 128) and never a lost save.
g="$1"; fail=0
export SDL_AUDIODRIVER=dummy SDL_VIDEODRIVER=offscreen LP_NUM_THREADS=2
check() {  # check NAME EXPECTED_STATUS MESSAGE_PART ARGS...
  name=$1 want=$2 part=$3; shift 3
  "$g" "$@" > out.txt 2> err.txt; rc=$?
  if [ "$rc" -ne "$want" ] || { [ -n "$part" ] && ! grep -q -- "$part" out.txt err.txt; }; then
    echo "FAIL $name: status $rc (wanted $want), message '$part' missing:"; head -3 err.txt; fail=1
  else echo "ok   $name"; fi
}
rm -rf env && mkdir env && cd env || exit 1
check unknown-option 2 "unknown option '--frobnicate'" --frobnicate
check frames-not-a-number 2 "--frames needs" --frames abc
check frames-negative 2 "--frames needs" --frames -3
check size-too-small 2 "--size needs" --size 10x10
check size-garbage 2 "--size needs" --size wide
check level-zero 2 "--level needs" --level 0
check soak-zero 2 "--soak needs" --autoplay --soak 0
check soak-without-bot 2 "--soak only applies with --autoplay" --soak 5
check soak-and-all 2 "--soak and --all exclude each other" --autoplay --all --soak 5
check option-without-value 2 "needs a value" --data-dir
check headless-and-offscreen 2 "exclude each other" --headless --offscreen
# An unusable data folder (a file stands where it should be): progress in memory for the run.
touch not-a-folder
check unusable-data-folder 0 "kept in memory" --headless --frames 5 --data-dir not-a-folder/data
# No audio device: the game runs silent.
SDL_AUDIODRIVER=no-such-device check no-audio-device 0 "" --headless --frames 5 --data-dir audio-data
# No display (an X11 driver and no DISPLAY): said so, and the run goes on without a window.
(unset DISPLAY WAYLAND_DISPLAY; SDL_VIDEODRIVER=x11 check no-display 0 "no display found" --frames 3 --data-dir display-data)
# A full disk (a 64 KB tmpfs when we may mount one): the run ends normally and the save it had stays.
if [ "$(id -u)" = 0 ] && mkdir -p full && mount -t tmpfs -o size=64k tmpfs full 2>/dev/null; then
  "$g" --headless --frames 30 --data-dir full/data > /dev/null 2>&1
  cp full/data/store.db before.db 2>/dev/null
  dd if=/dev/zero of=full/filler bs=1k count=200 2>/dev/null
  "$g" --headless --frames 30 --data-dir full/data > out.txt 2> err.txt; rc=$?
  if [ "$rc" -ge 128 ]; then echo "FAIL full-disk: status $rc"; fail=1; else echo "ok   full-disk (status $rc)"; fi
  if [ -f before.db ] && ! cmp -s before.db full/data/store.db && [ "$(stat -c %s full/data/store.db)" -lt "$(stat -c %s before.db)" ]; then
    echo "FAIL full-disk: the store shrank"; fail=1
  fi
  umount full
else
  echo "skip full-disk (no tmpfs here)"
fi
exit $fail
