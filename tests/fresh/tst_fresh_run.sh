#!/usr/bin/env bash
# The README's first command as a newcomer meets it: a brand-new Debian 12 (a minbase root made
# by debootstrap from the archive this machine's apt reads) with only git and ca-certificates
# added, a git clone of the commit under test, then scripts/run.sh as root with an empty
# environment (no DISPLAY). Passes when the window is drawn on the virtual X server that run.sh
# starts, and run.sh ends cleanly once the window is closed.
#   tst_fresh_run.sh SOURCE-DIR X11-CLOSE WORK-DIR
# Needs root (debootstrap, chroot, mounts) and the network to the archive; skips (77) without
# them. The pristine minbase root is kept as a tarball in RELFREQ_FRESH_CACHE (default
# ~/.cache/relfreq); every run installs the packages afresh.
set -euo pipefail
source_dir=$1
closer=$2
work_dir=$3
source "$(dirname "$0")/../x11/x11lib.sh"

skip() {
  echo "SKIP: $*"
  exit 77
}

((EUID == 0)) || skip "needs root: debootstrap, chroot and mounts"
commit=$(git -C "$source_dir" rev-parse --verify HEAD 2>/dev/null) ||
  skip "$source_dir is not a git checkout: there is no commit to clone"
if [[ -n "$(git -C "$source_dir" status --porcelain --untracked-files=no)" ]]; then
  echo "note: uncommitted changes are not part of this run; it clones ${commit}"
fi

# "URI SUITE COMPONENTS..." for every binary archive that apt reads here, from one-line
# sources.list files and deb822 .sources files.
apt_sources() {
  local file
  for file in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
    [[ -f "$file" ]] || continue
    awk '$1 == "deb" { i = 2; if ($2 ~ /^\[/) { while ($i !~ /\]$/) i++; i++ }
                       line = $i " " $(i + 1); for (j = i + 2; j <= NF && $j !~ /^#/; j++) line = line " " $j
                       print line }' "$file"
  done
  for file in /etc/apt/sources.list.d/*.sources; do
    [[ -f "$file" ]] || continue
    awk 'function flush(  n, m, i, j, u, s) {
           if (f["types"] ~ /(^| )deb( |$)/ && tolower(f["enabled"]) != "no") {
             n = split(f["uris"], u, " "); m = split(f["suites"], s, " ")
             for (i = 1; i <= n; i++) for (j = 1; j <= m; j++) print u[i], s[j], f["components"]
           }
           delete f
         }
         /^[ \t]*#/ { next }
         /^[ \t]*$/ { flush(); next }
         /^[ \t]/ { sub(/^[ \t]+/, ""); f[key] = f[key] " " $0; next }
         { key = tolower($1); sub(/:$/, "", key); $1 = ""; sub(/^[ \t]+/, ""); f[key] = $0 }
         END { flush() }' "$file"
  done
}

sources=$(apt_sources | awk '$2 ~ /^bookworm($|-)/')
mirror=$(awk '$2 == "bookworm" { print $1; exit }' <<<"$sources")
[[ -n "$mirror" ]] || fail "apt here reads no Debian 12 (bookworm) archive"
host=$(sed -E 's|^[a-z]+://([^/:]+).*|\1|' <<<"$mirror")
port=$(sed -nE 's|^[a-z]+://[^/:]+:([0-9]+).*|\1|p' <<<"$mirror")
[[ -n "$port" ]] || port=$([[ "$mirror" == https:* ]] && echo 443 || echo 80)
timeout 15 bash -c "exec 3<>/dev/tcp/$host/$port" 2>/dev/null ||
  skip "no network to the archive $mirror"

# procs_in DIR: the processes whose root directory is DIR or lies below it. The same directory
# by device and inode: the path that /proc shows for a root in another mount namespace is that
# namespace's own, which differs from ours where this test itself runs in a chroot.
procs_in() {
  local proc target
  for proc in /proc/[0-9]*; do
    target=$(readlink "$proc/root" 2>/dev/null) || continue
    if [[ "$proc/root" -ef "$1" || "$target" == "$1" || "$target" == "$1"/* ]]; then
      echo "${proc#/proc/}"
    fi
  done
}

# mounts_in DIR: the mount points at or below DIR, deepest first.
mounts_in() {
  local point
  while read -r _ _ _ _ point _; do
    point=$(printf '%b' "$point") # mountinfo writes blanks and the like as octal escapes
    if [[ "$point" == "$1" || "$point" == "$1"/* ]]; then
      echo "$point"
    fi
  done </proc/self/mountinfo | sort -r
}

# remove_root DIR: ends every process in the root, unmounts what is mounted in it, and deletes it
# only when nothing is mounted there any more, never crossing into another file system.
remove_root() {
  local dir=$1 round pids point left
  for round in $(seq 1 100); do
    pids=$(procs_in "$dir")
    [[ -n "$pids" ]] || break
    # shellcheck disable=SC2086
    kill -"$( ((round <= 30)) && echo TERM || echo KILL)" $pids 2>/dev/null || true
    sleep 0.1
  done
  pids=$(procs_in "$dir")
  for point in $(mounts_in "$dir"); do
    umount "$point" || true
  done
  left=$(mounts_in "$dir")
  if [[ -n "$pids" || -n "$left" ]]; then
    echo "left $dir in place: processes ${pids:-none}; still mounted: ${left:-nothing}" >&2
    return 1
  fi
  rm -rf --one-file-system "$dir"
}

cache=${RELFREQ_FRESH_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/relfreq}
tarball=$cache/minbase-bookworm-$(sha256sum <<<"$mirror" | cut -c1-12).tar
mkdir -p "$cache" "$work_dir"
work_dir=$(realpath "$work_dir")
root=
bootstrap=
runner=
cleanup() {
  local status=$?
  [[ -n "$runner" ]] && kill "$runner" 2>/dev/null
  [[ -n "$bootstrap" ]] && { remove_root "$bootstrap" || status=1; }
  [[ -n "$root" ]] && { remove_root "$root" || status=1; }
  exit "$status"
}
trap cleanup EXIT
trap 'exit 1' INT TERM

start=$SECONDS
# The pristine root, made once per archive; two runs at a time make it once.
exec 8>"$cache/.minbase.lock"
flock 8
if [[ ! -f "$tarball" ]]; then
  echo "== debootstrap --variant=minbase bookworm from $mirror (kept in $tarball)"
  bootstrap=$(mktemp -d -p "$cache" minbase.XXXXXX)
  debootstrap --variant=minbase bookworm "$bootstrap/root" "$mirror" >"$bootstrap/log" 2>&1 ||
    { tail -n 20 "$bootstrap/log"; fail "debootstrap failed"; }
  tar -C "$bootstrap/root" --numeric-owner -cf "$bootstrap/root.tar" .
  mv "$bootstrap/root.tar" "$tarball"
  remove_root "$bootstrap"
  bootstrap=
fi
flock -u 8

# Roots that an earlier run left behind when it was killed (a timeout) go first.
for old in "$work_dir"/root.*; do
  [[ -d "$old" ]] && remove_root "$old"
done
root=$(mktemp -d -p "$work_dir" root.XXXXXX)
tar -C "$root" --numeric-owner -xpf "$tarball"
cp -L /etc/resolv.conf "$root/etc/resolv.conf"
ln -sf pts/ptmx "$root/dev/ptmx" # the root's own pseudo-terminals (its /dev/pts is a new instance)
awk '{ print "deb", $0 }' <<<"$sources" >"$root/etc/apt/sources.list"
# The commit under test, in a repository of its own inside the root, for the root's git to clone.
git init -q --bare "$root/srv/relfreq.git"
git -C "$source_dir" push -q "$root/srv/relfreq.git" "$commit:refs/heads/main"
git -C "$root/srv/relfreq.git" symbolic-ref HEAD refs/heads/main
echo "root ready after $((SECONDS - start)) s"

# in_root COMMAND...: runs COMMAND in the root, with /proc and a private /dev/pts mounted in a
# mount namespace of its own, so that these mounts end with the last process in the root.
in_root() {
  unshare --mount --propagation private chroot "$root" /bin/sh -c \
    'mount -t proc proc /proc && mount -t devpts -o newinstance,ptmxmode=0666 devpts /dev/pts &&
     exec "$@"' in_root "$@"
}
path=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin

# The newcomer's own first steps: git and the certificates, then the clone.
in_root env -i PATH="$path" HOME=/root DEBIAN_FRONTEND=noninteractive sh -c \
  'apt-get update -q && apt-get install -y -q --no-install-recommends git ca-certificates' \
  >"$work_dir/setup.log" 2>&1 || { tail -n 20 "$work_dir/setup.log"; fail "installing git failed"; }
in_root env -i PATH="$path" HOME=/root git clone -q /srv/relfreq.git /root/relfreq ||
  fail "git clone failed"
echo "git and the clone after $((SECONDS - start)) s"

# The README's command, with nothing of ours in its environment.
log=$work_dir/run.log
run_start=$SECONDS
in_root sh -c 'cd /root/relfreq && exec env -i scripts/run.sh' >"$log" 2>&1 &
runner=$!

# run.sh says which display its Xvfb took. On the way, when its build started (ninja's first
# step), for the figures.
display=
build_at=
while [[ -z "$display" ]]; do
  if ! kill -0 "$runner" 2>/dev/null; then
    tail -n 40 "$log"
    fail "scripts/run.sh ended before it showed a window"
  fi
  if [[ -z "$build_at" ]] && grep -q '^\[1/' "$log"; then
    build_at=$((SECONDS - run_start))
  fi
  display=$(sed -nE 's/.*the window opens on the virtual X server (:[0-9]+).*/\1/p' "$log" | head -n1)
  sleep 0.5
done
display_at=$((SECONDS - run_start))

# Xvfb -displayfd takes the first display number whose sockets it can make and reads no lock
# files; X sockets in the abstract namespace are shared with the host, so while the root's Xvfb
# holds this number no server of the host can take it. Speak to the display only once its
# listening socket is shown to belong to an Xvfb running in the root.
xvfb=
for pid in $(procs_in "$root"); do
  if [[ "$(cat "/proc/$pid/comm" 2>/dev/null)" == Xvfb ]]; then
    xvfb=$pid
  fi
done
[[ -n "$xvfb" ]] || fail "no Xvfb runs in the root"
socket=$(awk -v path="@/tmp/.X11-unix/X${display#:}" '$8 == path { print $7; exit }' /proc/net/unix)
[[ -n "$socket" ]] && ls -l "/proc/$xvfb/fd" 2>/dev/null | grep -q "socket:\[$socket\]" ||
  fail "display $display does not belong to the root's Xvfb (pid $xvfb)"
export DISPLAY=$display

# The program's visible window, found by its class (xdotool's name search does not match this
# title's Cyrillic letters here), then checked by its title.
window=
for _ in $(seq 1 1200); do
  window=$(xdotool search --onlyvisible --class '^relfreq$' 2>/dev/null | head -n1) || true
  [[ -z "$window" ]] || break
  kill -0 "$runner" 2>/dev/null || { tail -n 20 "$log"; fail "scripts/run.sh ended without a window"; }
  sleep 0.1
done
[[ -n "$window" ]] || { tail -n 20 "$log"; fail "no relfreq window on $display after 120 s"; }
window_after=$((SECONDS - run_start))
title="Теория вероятности (Тарвелин)"
name=$(xprop -id "$window" _NET_WM_NAME)
[[ "$name" == *"\"$title\""* ]] || fail "the window's title is not '$title': $name"
eval "$(xdotool getwindowgeometry --shell "$window")"
[[ "$WIDTH" == 784 && "$HEIGHT" == 562 ]] || fail "the window is ${WIDTH}x${HEIGHT}, not 784x562"

# Drawn: the red variant caption and the blue hit counts are on the screen, not a blank window.
shot=$work_dir/window.png
drawn=0
for _ in $(seq 1 50); do
  screenshot "$window" "$shot"
  red=$(count_colour "$shot" 8 216 140 29 255 0 0)
  blue=$(count_colour "$shot" 280 330 60 151 0 0 255)
  if ((red > 20 && blue > 40)); then
    drawn=1
    break
  fi
  sleep 0.2
done
((drawn)) || fail "the window is not drawn (red caption pixels $red, blue digits $blue; see $shot)"
echo "window drawn on $display, $window_after s after scripts/run.sh started" \
  "(packages and configuring ${build_at:-?} s, building until $display_at s;" \
  "$((SECONDS - start)) s in all); screenshot $shot"

"$closer" "$window" || fail "could not ask the window to close"
status=0
for _ in $(seq 1 300); do
  kill -0 "$runner" 2>/dev/null || break
  sleep 0.1
done
kill -0 "$runner" 2>/dev/null && fail "scripts/run.sh still runs 30 s after the window was closed"
wait "$runner" || status=$?
runner=
((status == 0)) || { tail -n 20 "$log"; fail "scripts/run.sh ended with status $status"; }
left=$(procs_in "$root")
[[ -z "$left" ]] || fail "processes left in the root after run.sh ended: $(ps -o pid=,comm= -p "${left//$'\n'/,}")"
echo "PASS: scripts/run.sh on a fresh Debian 12 showed the window in $window_after s" \
  "and ended with status 0 after it was closed"
