#!/usr/bin/env bash
# A PostgreSQL server of the tests' own: a new cluster in a temporary folder, on a free loopback port,
# run as an unprivileged user (the `postgres` user that Debian's package makes, when the script runs as
# root), with a database and a user for the watch list's tests. It speaks TLS with a server certificate
# for 127.0.0.1 and localhost from the suite's test PKI (tests/support/pki/make-test-pki.sh, made anew
# into the cluster's folder), and listens on 127.0.0.2 too, a name its certificate does not carry. The
# user vectris_cert logs in by a client certificate only (client.pem, client.key beside the root).
#
#   eval "$(scripts/postgres.sh start)"   starts it and prints the VECTRIS_TEST_PG* variables to export
#                                         (VECTRIS_TEST_PGSSLDIR: the PKI's folder, root.pem, rogue-root.pem,
#                                         client.pem, client.key)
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
    free_port() {
        while (exec 3<>"/dev/tcp/127.0.0.1/$port") 2>/dev/null; do
            port=$((port + 1))
        done
    }
    free_port

    # A start that fails halfway leaves no server running and no folder behind.
    give_up() {
        cat "$dir"/*.log >&2 2>/dev/null || true
        VECTRIS_TEST_PGDIR=$dir stop
        exit 1
    }
    local password=vectris-test
    "${run[@]}" "$bindir/initdb" -D "$dir/data" -U postgres --auth-local=trust --auth-host=scram-sha-256 \
        -E UTF8 --locale=C.UTF-8 >"$dir/initdb.log" 2>&1 || give_up
    tls "$dir" "$owner" >"$dir/pki.log" 2>&1 || give_up
    # fsync off: the cluster is thrown away after the tests. A server of another run may take the port
    # between the look and the start; with two addresses the server would start on the one left, so a
    # start that could not bind both is stopped and made again on the next free port.
    local tries=0
    until "${run[@]}" "$bindir/pg_ctl" -D "$dir/data" -l "$dir/server.log" -w -t 60 \
        -o "-c listen_addresses=127.0.0.1,127.0.0.2 -p $port -k $dir -c fsync=off -c ssl=on \
            -c ssl_cert_file=server.crt -c ssl_key_file=server.key -c ssl_ca_file=root.crt" \
        start </dev/null >&2 && ! grep -q "could not bind" "$dir/server.log"; do
        "${run[@]}" "$bindir/pg_ctl" -D "$dir/data" -m fast -w stop </dev/null >&2 || true
        tries=$((tries + 1))
        [ "$tries" -lt 20 ] || give_up
        rm -f "$dir/server.log"
        port=$((port + 1))
        free_port
    done
    "${run[@]}" "$bindir/psql" -h "$dir" -p "$port" -U postgres -d postgres -v ON_ERROR_STOP=1 -q \
        -c "CREATE ROLE vectris_test LOGIN PASSWORD '$password'" \
        -c "CREATE ROLE vectris_cert LOGIN" \
        -c "CREATE DATABASE vectris_test OWNER vectris_test" </dev/null >&2 || give_up

    echo "export VECTRIS_TEST_PGDIR=$dir VECTRIS_TEST_PGHOST=127.0.0.1 VECTRIS_TEST_PGPORT=$port"
    echo "export VECTRIS_TEST_PGUSER=vectris_test VECTRIS_TEST_PGPASSWORD=$password VECTRIS_TEST_PGDATABASE=vectris_test"
    echo "export VECTRIS_TEST_PGSSLDIR=$dir/pki"
    echo "postgres.sh: PostgreSQL on 127.0.0.1:$port, cluster in $dir" >&2
}

# The server's certificate and key from the test PKI (its CA Issuers addresses are of no use here), a
# client certificate for vectris_cert, and pg_hba.conf: that user by certificate over TLS only, the
# rest by password, encrypted or not, so that a test may choose "disable" too.
tls() {
    local dir=$1 owner=$2 pki=$1/pki data=$1/data
    sh "$(dirname "$0")/../tests/support/pki/make-test-pki.sh" "$pki" http://127.0.0.1:1 </dev/null
    openssl genpkey -algorithm EC -pkeyopt ec_paramgen_curve:P-256 -out "$pki/client.key"
    chmod 600 "$pki/client.key"
    printf 'basicConstraints=critical,CA:FALSE\nkeyUsage=critical,digitalSignature\nextendedKeyUsage=clientAuth\n' \
        >"$pki/client.ext"
    openssl req -new -key "$pki/client.key" -subj "/CN=vectris_cert" -out "$pki/client.csr"
    openssl x509 -req -in "$pki/client.csr" -CA "$pki/root.pem" -CAkey "$pki/root.key" -CAcreateserial \
        -days 36500 -extfile "$pki/client.ext" -out "$pki/client.pem"
    rm -f "$pki/client.csr" "$pki/client.ext" "$pki"/*.srl
    cat "$pki/server.pem" "$pki/intermediate.pem" >"$data/server.crt"
    cp "$pki/server.key" "$data/server.key"
    cp "$pki/root.pem" "$data/root.crt"
    chown "$owner" "$data/server.crt" "$data/server.key" "$data/root.crt"
    chmod 600 "$data/server.key"
    chmod 755 "$pki"
    chmod 644 "$pki"/*.pem
    cat >"$data/pg_hba.conf" <<'HBA'
local all all trust
hostssl all vectris_cert 127.0.0.0/8 cert
host all vectris_cert 127.0.0.0/8 reject
host all all 127.0.0.0/8 scram-sha-256
HBA
    chown "$owner" "$data/pg_hba.conf"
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
