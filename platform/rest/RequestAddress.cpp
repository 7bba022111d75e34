/*
 * Turns a base address, a resource and placeholder values into the address that is sent. The
 * normalise functions tidy the two parts, join() puts them together and fills in the placeholders,
 * still unencoded, and encode() splits the result with parse() and percent-encodes each part by
 * its own rules. Encoding comes last because the separators must still be told apart from the text
 * between them. Nothing is shared between calls; a bad address ends in a std::runtime_error that
 * quotes it.
 */
#include "platform/rest/RequestAddress.h"

#include <cstring>
#include <stdexcept>

namespace
{
// Characters that a path segment writes percent-encoded on top of the bytes outside 0x21..0x7E.
constexpr const char* PathExtras = "\"#+/<>?\\^`{|}";
// The same for names and values of the query.
constexpr const char* QueryExtras = "\"#'<>";

struct AddressParts
{
    QString scheme;
    QString userInfo; // without its "@"
    QString host;
    QString port; // digits only, empty when none was given
    QString path;
    bool hasQuery = false;
    QString query;
    bool hasFragment = false;
    QString fragment;
};

[[noreturn]] void throwInvalidUrl(const QString& address)
{
    throw std::runtime_error(QStringLiteral("Invalid URL: \"%1\"").arg(address).toStdString());
}

bool isAddressBlank(QChar c)
{
    return c == u'\t' || c == u'\n' || c == u'\f' || c == u'\r' || c == u' ';
}

// Strips only the five blanks of isAddressBlank; other Unicode spaces stay.
QString trimBlanks(const QString& text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && isAddressBlank(text[begin]))
        ++begin;
    while (end > begin && isAddressBlank(text[end - 1]))
        --end;
    return text.mid(begin, end - begin);
}

// Works on UTF-8 bytes, so "é" becomes "%C3%A9". "%" is neither out of range nor among the extras,
// so an existing "%20" passes unchanged and is not encoded twice.
QString encodeBytes(const QString& text, const char* extras)
{
    static const char hex[] = "0123456789ABCDEF";
    const QByteArray bytes = text.toUtf8();
    QString out;
    out.reserve(bytes.size());
    for (const char c : bytes) {
        const auto byte = static_cast<unsigned char>(c);
        // The range test must come first: strchr would also find a zero byte, as the end of the
        // extras.
        if (byte < 0x21 || byte > 0x7E || std::strchr(extras, c) != nullptr) {
            out += u'%';
            out += QLatin1Char(hex[byte >> 4]);
            out += QLatin1Char(hex[byte & 0x0F]);
        } else {
            out += QLatin1Char(c);
        }
    }
    return out;
}

QString encodePath(const QString& path)
{
    if (path.isEmpty())
        return QStringLiteral("/");
    // The empty segment before a leading slash is kept, so "/a b/c" comes back as "/a%20b/c".
    QStringList segments = path.split(u'/');
    for (QString& segment : segments)
        segment = encodeBytes(segment, PathExtras);
    return segments.join(u'/');
}

// Splits at "&" and ";" but joins with "&" alone, and gives every name an "=": "a;b=1" becomes
// "a=&b=1", and an empty query becomes "=".
QString encodeQuery(const QString& query)
{
    QStringList pairs;
    qsizetype start = 0;
    // Runs one step past the end, so that the last pair is closed like the others.
    for (qsizetype i = 0; i <= query.size(); ++i) {
        if (i < query.size() && query[i] != u'&' && query[i] != u';')
            continue;
        const QString pair = query.mid(start, i - start);
        // Only the first "=" divides; in "a=b=c" the value is "b=c".
        const qsizetype equals = pair.indexOf(u'=');
        const QString name = equals < 0 ? pair : pair.left(equals);
        const QString value = equals < 0 ? QString() : pair.mid(equals + 1);
        pairs.append(encodeBytes(name, QueryExtras) + u'=' + encodeBytes(value, QueryExtras));
        start = i + 1;
    }
    return pairs.join(u'&');
}

bool isDigits(const QString& text)
{
    for (const QChar c : text) {
        if (c < u'0' || c > u'9')
            return false;
    }
    // Empty text does not count as digits.
    return !text.isEmpty();
}

int defaultPort(const QString& scheme)
{
    if (scheme == u"http")
        return 80;
    if (scheme == u"https")
        return 443;
    // No port number equals -1, so with other schemes a given port is always kept.
    return -1;
}

// Splits an absolute address; throws for one without a scheme, without a host or with a bad port.
AddressParts parse(const QString& address)
{
    const QString text = trimBlanks(address);
    if (!RequestAddress::hasScheme(text))
        throwInvalidUrl(address);

    AddressParts parts;
    // hasScheme() has allowed no colon within the scheme, so the first one begins "://", and three
    // characters on the authority starts.
    const qsizetype schemeEnd = text.indexOf(u':');
    parts.scheme = text.left(schemeEnd).toLower();

    const qsizetype authorityStart = schemeEnd + 3;
    qsizetype authorityEnd = authorityStart;
    while (authorityEnd < text.size() && text[authorityEnd] != u'/' && text[authorityEnd] != u'?'
           && text[authorityEnd] != u'#')
        ++authorityEnd;
    QString hostAndPort = text.mid(authorityStart, authorityEnd - authorityStart);

    // The last "@" divides, so one within the user information stays there.
    const qsizetype at = hostAndPort.lastIndexOf(u'@');
    if (at >= 0) {
        parts.userInfo = hostAndPort.left(at);
        hostAndPort = hostAndPort.mid(at + 1);
    }
    // A bracketed IPv6 host holds colons of its own.
    const qsizetype bracket = hostAndPort.startsWith(u'[') ? hostAndPort.indexOf(u']') : -1;
    // The search for the port starts at the bracket: in "[::1]:8080" that is index 4, the colon is
    // found at 5, and the host is "[::1]". Without a bracket it starts at 0.
    const qsizetype colon = hostAndPort.indexOf(u':', bracket < 0 ? 0 : bracket);
    parts.host = colon < 0 ? hostAndPort : hostAndPort.left(colon);
    const QString port = colon < 0 ? QString() : hostAndPort.mid(colon + 1);
    // An opening bracket that is never closed is refused here too.
    if (parts.host.isEmpty() || (hostAndPort.startsWith(u'[') && bracket < 0))
        throwInvalidUrl(address);
    // A colon with nothing after it counts as no port.
    if (!port.isEmpty()) {
        bool ok = false;
        const int number = port.toInt(&ok);
        // toInt alone would take a sign, as in "+80"; isDigits rules that out, and ok is false for
        // a number too large for an int.
        if (!isDigits(port) || !ok || number > 65535)
            throwInvalidUrl(address);
        if (number != defaultPort(parts.scheme))
            parts.port = QString::number(number);
    }

    const QString rest = text.mid(authorityEnd);
    // The fragment is cut off before the query is looked for, since a "?" after "#" belongs to the
    // fragment.
    const qsizetype hash = rest.indexOf(u'#');
    const QString beforeFragment = hash < 0 ? rest : rest.left(hash);
    if (hash >= 0) {
        parts.hasFragment = true;
        parts.fragment = rest.mid(hash + 1);
    }
    const qsizetype question = beforeFragment.indexOf(u'?');
    parts.path = question < 0 ? beforeFragment : beforeFragment.left(question);
    if (question >= 0) {
        parts.hasQuery = true;
        parts.query = beforeFragment.mid(question + 1);
    }
    return parts;
}
} // namespace

bool RequestAddress::hasScheme(const QString& address)
{
    const qsizetype separator = address.indexOf(QStringLiteral("://"));
    // Refuses both a missing "://" and one at the very start, which would leave the scheme empty.
    if (separator <= 0)
        return false;
    for (qsizetype i = 0; i < separator; ++i) {
        const QChar c = address[i];
        const bool letter = (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
        const bool digit = c >= u'0' && c <= u'9';
        if (!letter && (i == 0 || (!digit && c != u'+' && c != u'-' && c != u'.')))
            return false;
    }
    return true;
}

QString RequestAddress::normaliseBaseUrl(const QString& current, const QString& value)
{
    if (!value.isEmpty() && value == current)
        return current;
    QString address = value.trimmed();
    if (!address.isEmpty() && !hasScheme(address))
        address.prepend(QStringLiteral("http://"));
    // Takes one slash, not all: join() puts its own between base and resource.
    if (address.endsWith(u'/'))
        address.chop(1);
    // Called only for its exception; the parts are not used. An empty address is allowed and skips
    // the check.
    if (!address.isEmpty())
        parse(address);
    return address;
}

QString RequestAddress::normaliseResource(const QString& value)
{
    qsizetype slashes = 0;
    while (slashes < value.size() && value[slashes] == u'/')
        ++slashes;
    return value.mid(slashes);
}

// Names come in order of first appearance, and letter case does not make a new one: "{id}/{ID}/{}"
// gives just "id". An opening brace without a closing one ends the search.
QStringList RequestAddress::placeholderNames(const QString& text)
{
    QStringList names;
    qsizetype from = 0;
    for (;;) {
        const qsizetype open = text.indexOf(u'{', from);
        if (open < 0)
            break;
        const qsizetype close = text.indexOf(u'}', open + 1);
        if (close < 0)
            break;
        const QString name = text.mid(open + 1, close - open - 1);
        if (!name.isEmpty() && !names.contains(name, Qt::CaseInsensitive))
            names.append(name);
        from = close + 1;
    }
    return names;
}

QString RequestAddress::join(const QString& baseUrl, const QString& resource, const QList<Placeholder>& placeholders)
{
    QString address = baseUrl;
    if (!resource.isEmpty()) {
        if (!address.endsWith(u'/') && !resource.startsWith(u'/') && !resource.startsWith(u'?')
            && !resource.startsWith(u'#'))
            address += u'/';
        address += resource;
    }
    // Values go in one after another, into base and resource alike, so a later placeholder is also
    // replaced within a value put in earlier.
    for (const Placeholder& placeholder : placeholders) {
        const QString braced = u'{' + placeholder.first + u'}';
        // Tested before the replacement, while the braces still show that the address ends in this
        // placeholder.
        if (placeholder.second.isEmpty() && address.endsWith(braced, Qt::CaseInsensitive))
            address += u'/';
        address.replace(braced, placeholder.second, Qt::CaseInsensitive);
    }
    return address;
}

RequestAddress::Encoded RequestAddress::encode(const QString& address)
{
    const AddressParts parts = parse(address);
    QString authority = parts.host;
    if (!parts.userInfo.isEmpty())
        authority.prepend(parts.userInfo + u'@');
    if (!parts.port.isEmpty())
        authority += u':' + parts.port;

    QString target = encodePath(parts.path);
    if (parts.hasQuery)
        target += u'?' + encodeQuery(parts.query);

    Encoded encoded;
    encoded.target = target.toUtf8();
    encoded.address = parts.scheme + QStringLiteral("://") + authority + target;
    // The fragment goes into the address alone, not into the target. With no extras, only bytes
    // outside 0x21..0x7E are encoded.
    if (parts.hasFragment)
        encoded.address += u'#' + encodeBytes(parts.fragment, "");
    return encoded;
}
