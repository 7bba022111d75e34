#!/usr/bin/env bash
# A PostgreSQL server of the tests' own: a new cluster in a temporary folder, on a free loopback port,
# run as an unprivileged user (the `postgres` user that Debian's package makes, when the script runs as
# root), with a database and a user for the watch list's tests.
#
#   eval "$(scripts/postgres.sh start)"   starts it and prints the VECTRIS_TEST_PG* variables to export
#   scripts/postgres.sh stop              stops the one named by VECTRIS_TEST_PGDIR and removes its folder
#
# Needs no standard input; everything else it says goes to standard error.
set -euo pipefail

start() {
    local bindir
    bindir=$(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V | tail -n 1)
    if [ -z "$bindir" ] || [ ! -x "$bindir/initdb" ]; then
        echo "postgres.sh: PostgreSQL's server is not installed (scripts/install-deps.sh installs it)" >&2
        exit 1
    fi

    # The server refuses to run as root.
    local owner run
    if [ "$(id -u)" = 0 ]; then
        owner=postgres
        if ! id "$owner" >/dev/null 2>&1; then
            useradd --system --no-create-home --shell /usr/sbin/nologin "$owner"
        fi
        run=(runuser -u "$owner" --)
    else
        owner=$(id -un)
        run=()
    fi

    local dir port
    dir=$(mktemp -d /tmp/vectris-postgres.XXXXXX)
    chmod 755 "$dir"
    chown "$owner" "$dir"
    # A loopback port nothing listens on.
    port=${VECTRIS_PG_PORT:-55432}
    while (exec 3<>"/dev/tcp/127.0.0.1/$port") 2>/dev/null; do
        port=$((port + 1))
    done

    # A start that fails halfway leaves no server running and no folder behind.
    give_up() {
        cat "$dir"/*.log >&2 2>/dev/null || true
        VECTRIS_TEST_PGDIR=$dir stop
        exit 1
    }
    local password=vectris-test
    "${run[@]}" "$bindir/initdb" -D "$dir/data" -U postgres --auth-local=trust --auth-host=scram-sha-256 \
        -E UTF8 --locale=C.UTF-8 >"$dir/initdb.log" 2>&1 || give_up
    # fsync off: the cluster is thrown away after the tests.
    "${run[@]}" "$bindir/pg_ctl" -D "$dir/data" -l "$dir/server.log" -w -t 60 \
        -o "-c listen_addresses=127.0.0.1 -p $port -k $dir -c fsync=off" start </dev/null >&2 || give_up
    "${run[@]}" "$bindir/psql" -h "$dir" -p "$port" -U postgres -d postgres -v ON_ERROR_STOP=1 -q \
        -c "CREATE ROLE vectris_test LOGIN PASSWORD '$password'" \
        -c "CREATE DATABASE vectris_test OWNER vectris_test" </dev/null >&2 || give_up

    echo "export VECTRIS_TEST_PGDIR=$dir VECTRIS_TEST_PGHOST=127.0.0.1 VECTRIS_TEST_PGPORT=$port"
    echo "export VECTRIS_TEST_PGUSER=vectris_test VECTRIS_TEST_PGPASSWORD=$password VECTRIS_TEST_PGDATABASE=vectris_test"
    echo "postgres.sh: PostgreSQL on 127.0.0.1:$port, cluster in $dir" >&2
}

stop() {
    local dir=${VECTRIS_TEST_PGDIR:-}
    case "$dir" in
        /tmp/vectris-postgres.*) ;;
        *) echo "postgres.sh: VECTRIS_TEST_PGDIR names no cluster of this script" >&2; return 0 ;;
    esac
    local bindir run=()
    bindir=$(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V | tail -n 1)
    if [ "$(id -u)" = 0 ]; then
        run=(runuser -u postgres --)
    fi
    if [ -f "$dir/data/postmaster.pid" ]; then
        "${run[@]}" "$bindir/pg_ctl" -D "$dir/data" -m fast -w stop >&2 || true
    fi
    rm -rf "$dir"
}

case "${1:-}" in
    start) start ;;
    stop) stop ;;
    *) echo "usage: scripts/postgres.sh start|stop" >&2; exit 2 ;;
esac
