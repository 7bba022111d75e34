#!/usr/bin/python3
"""A loopback SMTP server for the mail tests (Debian's python3-aiosmtpd).

It listens on 127.0.0.1 on a port of its own choosing and prints "PORT <n>" once it listens. With a
certificate it offers STARTTLS and requires it before anything else, and requires a login (AUTH LOGIN
or PLAIN) with the given user and password before MAIL; without one it offers neither. Each message
taken is appended to the record file as one JSON line: sender, recipients, the decoded subject and
body, and the raw headers. It stops when its standard input closes."""

import argparse
import asyncio
import email
import email.policy
import json
import ssl
import sys

from aiosmtpd.smtp import SMTP, AuthResult, LoginPassword


class Recorder:
    def __init__(self, path):
        self.path = path

    async def handle_DATA(self, server, session, envelope):
        message = email.message_from_bytes(envelope.original_content, policy=email.policy.default)
        entry = {
            "from": envelope.mail_from,
            "to": envelope.rcpt_tos,
            "subject": str(message["Subject"]),
            "fromHeader": str(message["From"]),
            "toHeader": str(message["To"]),
            "body": message.get_content(),
            "headers": {name: str(value) for name, value in message.items()},
            "raw": envelope.original_content.decode("ascii", "replace"),
        }
        with open(self.path, "a", encoding="utf-8") as record:
            record.write(json.dumps(entry, ensure_ascii=False) + "\n")
        return "250 Message accepted"


def authenticator(user, password):
    def check(server, session, envelope, mechanism, auth_data):
        if not isinstance(auth_data, LoginPassword):
            return AuthResult(success=False, handled=False)
        ok = auth_data.login.decode() == user and auth_data.password.decode() == password
        return AuthResult(success=ok, handled=False)
    return check


async def serve(arguments):
    context = None
    if arguments.cert:
        context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
        context.load_cert_chain(arguments.cert, arguments.key)
    handler = Recorder(arguments.record)
    tls = context is not None

    def factory():
        return SMTP(handler, hostname="localhost", tls_context=context, require_starttls=tls,
                    auth_required=tls, auth_require_tls=tls,
                    authenticator=authenticator(arguments.user, arguments.password),
                    enable_SMTPUTF8=True, decode_data=False)

    loop = asyncio.get_running_loop()
    server = await loop.create_server(factory, "127.0.0.1", 0)
    print("PORT", server.sockets[0].getsockname()[1], flush=True)
    # Until the test closes our standard input.
    await loop.run_in_executor(None, sys.stdin.read)
    server.close()


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--cert", help="PEM chain, the server's certificate first")
    parser.add_argument("--key")
    parser.add_argument("--user", default="")
    parser.add_argument("--password", default="")
    parser.add_argument("--record", required=True)
    asyncio.run(serve(parser.parse_args()))


if __name__ == "__main__":
    main()
