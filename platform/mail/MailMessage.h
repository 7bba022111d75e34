#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>

// One plain-text message: who sends it, to whom, what it says. Addresses are bare ("user@host"), names
// and text any Unicode.
struct MailMessage
{
    QString from;
    QString fromName; // shown beside the address; none when empty
    QStringList to;
    QString subject;
    QString body;      // lines end with "\n"; they are sent with CRLF
    QDateTime date;    // now when not valid
    QString messageId; // "<unique@domain>"; one is made from the sender's domain when empty

    // The message as it goes over the wire: headers (the subject and name as RFC 2047 UTF-8 words),
    // a blank line and the body in base64, every line ending with CRLF.
    QByteArray render() const;

    // The parts of render(), for tests and for other senders.
    static QByteArray encodedWords(const QString& text, int firstLineRoom);
    static QByteArray dateHeader(const QDateTime& date);
};
