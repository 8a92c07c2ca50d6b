# A root of another Debian release, made from Debian's packages and cached,
# to build and test Sealume as that release builds and runs it. Source it;
# it only defines functions. Needs root (mmdebstrap, chroot, mounts).

# release_root CODENAME [SET]: prints the folder of a root of that release
# that holds every package of SET there (install-deps.sh SET; default
# linux, what the Linux tests need; bench adds the other Qt). The first call
# makes it with mmdebstrap from the mirror the machine's apt uses, and
# caches it under ${XDG_CACHE_HOME:-$HOME/.cache}/sealume/, named after the
# release and its package list: a changed list makes a new root. A root is
# finished once it holds .complete; a half-made one is made anew.
release_root() {
    local codename=$1 set=${2:-linux} here key root mirror made
    here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
    key=$("$here/install-deps.sh" --list "$set" "$codename" | sha256sum | cut -c1-12)
    root=${SEALUME_RELEASE_ROOT_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/sealume}/debian-$codename-$key
    if [ ! -e "$root/.complete" ]; then
        mirror=$(release_mirror)
        made="$root.making"
        rm -rf "$made"
        mkdir -p "$(dirname "$root")"
        echo "Making a Debian $codename root in $root from $mirror" >&2
        # The release's updates and security fixes, as a fresh install of
        # it gets them; then the packages, and the locales the tests read,
        # by the release's own install-deps.sh run.
        mmdebstrap --mode=root --variant=apt --quiet \
            --components=main \
            --customize-hook="copy-in '$here/install-deps.sh' /tmp" \
            --customize-hook="chroot \"\$1\" /tmp/install-deps.sh $set" \
            --customize-hook='rm -f "$1/tmp/install-deps.sh"' \
            "$codename" "$made" \
            "deb $mirror $codename main" \
            "deb $mirror $codename-updates main" \
            "deb ${mirror%/debian}/debian-security $codename-security main" >&2 || return 1
        touch "$made/.complete"
        rm -rf "$root"
        mv "$made" "$root"
    fi
    echo "$root"
}

# release_mirror: the Debian mirror this machine's apt reads (deb.debian.org
# where it names none).
release_mirror() {
    local uri
    uri=$(apt-get indextargets --format '$(REPO_URI)' 2>/dev/null | grep -m1 '/debian/$' || true)
    uri=${uri%/}
    echo "${uri:-http://deb.debian.org/debian}"
}

# in_release_root ROOT DIR COMMAND...: runs COMMAND in DIR inside ROOT,
# which is left unchanged: what the command writes there goes to a layer
# that is thrown away. DIR, a folder of this machine, is there under the same
# path, and what is written in it stays. The command runs in namespaces of
# its own: its mounts, its loopback network (its X servers, buses and VNC
# ports meet no others), its processes, which all end with it.
in_release_root() {
    local root=$1 dir=$2
    shift 2
    unshare --mount --net --pid --ipc --uts --fork --kill-child --propagation private \
        bash -euc '
            root=$1 dir=$2
            shift 2
            layer=$(mktemp -d /tmp/sealume-root.XXXXXX)
            mount -t tmpfs tmpfs "$layer"
            mkdir -p "$layer/upper" "$layer/work" "$layer/merged"
            mount -t overlay overlay -o "lowerdir=$root,upperdir=$layer/upper,workdir=$layer/work" "$layer/merged"
            new=$layer/merged
            mount -t proc proc "$new/proc"
            mount --rbind /sys "$new/sys"
            mount --rbind /dev "$new/dev"
            mount -t tmpfs tmpfs "$new/tmp"
            mount -t tmpfs tmpfs "$new/run"
            mkdir -p "$new$dir"
            mount --bind "$dir" "$new$dir"
            ip link set lo up
            hostname sealume-root
            exec chroot "$new" /usr/bin/env -i PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin \
                HOME=/root TERM="${TERM:-dumb}" LANG=C.UTF-8 \
                bash -c "cd \"\$0\" && exec \"\$@\"" "$dir" "$@"
        ' bash "$root" "$dir" "$@"
}
