/*
 * Turns a MailMessage into the bytes that go over the wire. render() writes the headers in order,
 * passing the sender's name and the subject through encodedWords(), then a blank line and the body
 * as wrapped base64. A message without a valid date or an id gets a fresh one at each render()
 * call, so two calls on such a message give different bytes.
 */
#include "platform/mail/MailMessage.h"

#include <QLocale>
#include <QUuid>

namespace
{
// RFC 2047: an encoded word is at most 75 characters; "=?UTF-8?B?" and "?=" take 12 of them.
constexpr int MaxEncodedWord = 75;
constexpr int WordFrame = 12;
constexpr int BodyLineLength = 76;

// Control characters count as not plain, so a line break in a name or subject ends up inside
// base64 and cannot start a header line of its own. Empty text is plain.
bool isPlainAscii(const QString& text)
{
    for (const QChar c : text) {
        if (c.unicode() < 0x20 || c.unicode() > 0x7e)
            return false;
    }
    return true;
}

// Splits the UTF-8 bytes into pieces whose base64 fits one word, never inside a character.
QList<QByteArray> wordPieces(const QByteArray& utf8, int firstRoom)
{
    QList<QByteArray> pieces;
    int room = firstRoom;
    qsizetype start = 0;
    while (start < utf8.size()) {
        // Base64 turns 3 bytes into 4 characters, so only whole groups are counted: a room of 75
        // leaves 63 characters, that is 15 groups or 45 bytes. In a text of two-byte letters byte
        // 45 is a continuation byte, so the piece ends at 44 with 22 whole letters.
        const int maxBytes = std::max(3, (room - WordFrame) / 4 * 3);
        qsizetype end = std::min(utf8.size(), start + maxBytes);
        // Back off continuation bytes so that a character stays whole.
        while (end < utf8.size() && end > start + 1 && (static_cast<unsigned char>(utf8.at(end)) & 0xC0) == 0x80)
            --end;
        pieces.append(utf8.mid(start, end - start));
        start = end;
        room = MaxEncodedWord;
    }
    return pieces;
}

QByteArray domainOf(const QString& address)
{
    const qsizetype at = address.lastIndexOf(QLatin1Char('@'));
    const QString domain = at >= 0 ? address.mid(at + 1).trimmed() : QString();
    return domain.isEmpty() ? QByteArrayLiteral("localhost") : domain.toUtf8();
}

void header(QByteArray& out, const char* name, const QByteArray& value)
{
    out += name;
    out += ": ";
    out += value;
    out += "\r\n";
}
} // namespace

QByteArray MailMessage::encodedWords(const QString& text, int firstLineRoom)
{
    // Plain text too long for the line is encoded too, since folding happens only between encoded
    // words.
    if (isPlainAscii(text) && text.size() <= firstLineRoom)
        return text.toLatin1();
    QByteArray out;
    const QList<QByteArray> pieces = wordPieces(text.toUtf8(), std::min(firstLineRoom, MaxEncodedWord));
    for (const QByteArray& piece : pieces) {
        if (!out.isEmpty())
            out += "\r\n "; // folded: the space between encoded words is not part of the text
        out += "=?UTF-8?B?" + piece.toBase64() + "?=";
    }
    return out;
}

QByteArray MailMessage::dateHeader(const QDateTime& date)
{
    // RFC 5322 wants English names whatever the user's language.
    const QLocale c = QLocale::c();
    const int offsetMinutes = date.offsetFromUtc() / 60;
    // The sign is taken from the whole offset because the hours alone can lose it: -30 minutes is
    // 0 hours and must read -0030.
    const QString zone = QStringLiteral("%1%2%3")
                             .arg(offsetMinutes < 0 ? QLatin1Char('-') : QLatin1Char('+'))
                             .arg(std::abs(offsetMinutes) / 60, 2, 10, QLatin1Char('0'))
                             .arg(std::abs(offsetMinutes) % 60, 2, 10, QLatin1Char('0'));
    return (c.toString(date, QStringLiteral("ddd, d MMM yyyy HH:mm:ss ")) + zone).toLatin1();
}

QByteArray MailMessage::render() const
{
    QByteArray out;
    const QByteArray address = "<" + from.toUtf8() + ">";
    header(out, "From", fromName.isEmpty() ? address : encodedWords(fromName, 60) + " " + address);
    QStringList bracketed;
    for (const QString& recipient : to)
        bracketed.append(QStringLiteral("<%1>").arg(recipient.trimmed()));
    header(out, "To", bracketed.join(QStringLiteral(",\r\n ")).toUtf8());
    // The header's name, colon and space take 9 characters of the first line, which leaves 66 for
    // the first word.
    header(out, "Subject", encodedWords(subject, MaxEncodedWord - 9));
    header(out, "Date", dateHeader(date.isValid() ? date : QDateTime::currentDateTime()));
    const QByteArray id = messageId.isEmpty()
                              ? "<" + QUuid::createUuid().toByteArray(QUuid::WithoutBraces) + "@" + domainOf(from) + ">"
                              : messageId.toUtf8();
    header(out, "Message-ID", id);
    header(out, "MIME-Version", "1.0");
    header(out, "Content-Type", "text/plain; charset=UTF-8");
    header(out, "Content-Transfer-Encoding", "base64");
    out += "\r\n";
    QString text = body;
    // Existing CRLF pairs become a single LF first; otherwise the next step would turn them into
    // CR CR LF.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    const QByteArray encoded = text.toUtf8().toBase64();
    for (qsizetype at = 0; at < encoded.size(); at += BodyLineLength) {
        out += encoded.mid(at, BodyLineLength);
        out += "\r\n";
    }
    return out;
}
