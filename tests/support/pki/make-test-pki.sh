#!/bin/sh
# Makes the certificates of the TLS tests into <folder>: a root, an intermediate, and server
# certificates for 127.0.0.1 and localhost whose CA Issuers address points at <issuer base>, an http
# server of the test ("http://127.0.0.1:<port>"). The tests run it at start, since the port differs
# from run to run. P-256 keys, valid 100 years, except the expired certificate.
#   make-test-pki.sh <folder> <issuer base>
set -eu
out=$1
base=$2
mkdir -p "$out"
cd "$out"

key() { openssl genpkey -algorithm EC -pkeyopt ec_paramgen_curve:P-256 -out "$1" 2>/dev/null; }

# extensions <file> <CA true|false> [subjectAltName] [CA Issuers address]
extensions() {
    {
        if [ "$2" = true ]; then
            echo "basicConstraints=critical,CA:TRUE"
            echo "keyUsage=critical,keyCertSign,cRLSign"
        else
            echo "basicConstraints=critical,CA:FALSE"
            echo "keyUsage=critical,digitalSignature"
            echo "extendedKeyUsage=serverAuth"
        fi
        echo "subjectKeyIdentifier=hash"
        echo "authorityKeyIdentifier=keyid"
        [ -n "${3:-}" ] && echo "subjectAltName=$3"
        [ -n "${4:-}" ] && echo "authorityInfoAccess=caIssuers;URI:$4"
        true
    } >"$1"
}

# sign <name> <subject> <key> <issuer cert> <issuer key> <extensions file> [days]
sign() {
    openssl req -new -key "$3" -subj "$2" -out "$1.csr" 2>/dev/null
    openssl x509 -req -in "$1.csr" -CA "$4" -CAkey "$5" -CAcreateserial -days "${7:-36500}" \
        -extfile "$6" -out "$1.pem" 2>/dev/null
    openssl x509 -in "$1.pem" -outform DER -out "$1.der"
    rm -f "$1.csr"
}

root_subject="/O=Vectris Test/CN=Vectris Test Root"
inter_subject="/O=Vectris Test/CN=Vectris Test Intermediate"

# The trusted root, and an unknown one under the same name.
key root.key
openssl req -x509 -new -key root.key -subj "$root_subject" -days 36500 \
    -addext "keyUsage=critical,keyCertSign,cRLSign" -out root.pem 2>/dev/null
key rogue-root.key
openssl req -x509 -new -key rogue-root.key -subj "$root_subject" -days 36500 -out rogue-root.pem 2>/dev/null

# The intermediate, and certificates that claim to be it: not a CA, or signed by the unknown root.
key intermediate.key
extensions ca.ext true
sign intermediate "$inter_subject" intermediate.key root.pem root.key ca.ext
extensions not-ca.ext false
sign not-ca "$inter_subject" intermediate.key root.pem root.key not-ca.ext
sign rogue "$inter_subject" intermediate.key rogue-root.pem rogue-root.key ca.ext

# A second intermediate beneath the first, which names where the first is.
key intermediate2.key
extensions ca2.ext true "" "$base/intermediate.der"
sign intermediate2 "/O=Vectris Test/CN=Vectris Test Intermediate 2" intermediate2.key intermediate.pem \
    intermediate.key ca2.ext
# Two more beneath it, each naming where the one above is: four links above a server certificate.
for level in 3 4; do
    above=$((level - 1))
    key "intermediate$level.key"
    extensions "ca$level.ext" true "" "$base/intermediate$above.der"
    sign "intermediate$level" "/O=Vectris Test/CN=Vectris Test Intermediate $level" "intermediate$level.key" \
        "intermediate$above.pem" "intermediate$above.key" "ca$level.ext"
done

# Server certificates, all with one key.
key server.key
hosts="IP:127.0.0.1,DNS:localhost"
leaf() { # leaf <name> <subjectAltName> <CA Issuers address> [days] [issuer]
    extensions "$1.ext" false "$2" "$3"
    sign "$1" "/CN=$1" server.key "${5:-intermediate}.pem" "${5:-intermediate}.key" "$1.ext" "${4:-36500}"
}
leaf server "$hosts" "$base/intermediate.der"
leaf expired "$hosts" "$base/intermediate.der" -1
leaf wrong-host "DNS:wrong.example" "$base/intermediate.der"
leaf issuer-garbage "$hosts" "$base/garbage.der"
leaf issuer-not-ca "$hosts" "$base/not-ca.der"
leaf issuer-rogue "$hosts" "$base/rogue.der"
leaf issuer-down "$hosts" "http://127.0.0.1:1/intermediate.der"
leaf deep "$hosts" "$base/intermediate2.der" 36500 intermediate2
leaf too-deep "$hosts" "$base/intermediate4.der" 36500 intermediate4
rm -f ./*.ext ./*.srl
