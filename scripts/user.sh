# Running programs as an unprivileged user (nobody), as the desktops of the
# tests and the benchmarks run: sway refuses root, and the hosts of the
# installed package run as a user. Source it; it only defines a function.

# as_nobody HOME RUNTIME [NAME=VALUE...] COMMAND...: runs COMMAND as nobody,
# with HOME and XDG_RUNTIME_DIR set to those folders, a plain PATH and the
# variables given, and the rest of this shell's environment.
as_nobody() {
    local home=$1 runtime=$2
    shift 2
    setpriv --reuid=nobody --regid="$(id -g nobody)" --clear-groups \
        env HOME="$home" XDG_RUNTIME_DIR="$runtime" PATH=/usr/bin:/bin "$@"
}
