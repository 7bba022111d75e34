/*
 * Produces three XML parts as UTF-8 bytes: the two property parts through QXmlStreamWriter, the
 * styles part by joining text. What the caller supplies passes through xmlSafe() before it is
 * written. Styles keeps state between calls: index() hands out a number for a pair of boldness and
 * format and grows the list when the pair is new, and part() writes that list in the same order.
 * So part() belongs after the last index(), or the cells would refer to formats the styles lack.
 */
#include "platform/table/XlsxWriterParts.h"

#include <QXmlStreamWriter>

namespace
{
const QString MainNs = QStringLiteral("http://schemas.openxmlformats.org/spreadsheetml/2006/main");

// The fixed parts of the styles: two fonts (plain, bold), the two fills Excel requires and no border.
const char Fonts[] = "<fonts count=\"2\"><font><sz val=\"11\"/><name val=\"Calibri\"/></font>"
                     "<font><b/><sz val=\"11\"/><name val=\"Calibri\"/></font></fonts>"
                     "<fills count=\"2\"><fill><patternFill patternType=\"none\"/></fill>"
                     "<fill><patternFill patternType=\"gray125\"/></fill></fills>"
                     "<borders count=\"1\"><border><left/><right/><top/><bottom/><diagonal/></border></borders>"
                     "<cellStyleXfs count=\"1\"><xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" borderId=\"0\"/>"
                     "</cellStyleXfs>";

// Also closes the styleSheet root that Styles::part() opens, so this must be the last text
// appended.
const char CellStyles[] = "<cellStyles count=\"1\"><cellStyle name=\"Normal\" xfId=\"0\" builtinId=\"0\"/>"
                          "</cellStyles></styleSheet>";

// The number format's built-in id, or -1 for one the workbook declares itself.
int builtInFormat(const QString& format)
{
    // The position in this list is the id itself, so the order is fixed: "0.00" is at 2 and has
    // the built-in id 2. A code put in the middle would shift the ids after it.
    static const QList<QString> codes{QStringLiteral("General"), QStringLiteral("0"), QStringLiteral("0.00"),
                                      QStringLiteral("#,##0"), QStringLiteral("#,##0.00")};
    return format.isEmpty() ? 0 : int(codes.indexOf(format));
}
} // namespace

namespace XlsxWriterParts
{
QString xmlSafe(const QString& text)
{
    // Works on UTF-16 units. Both halves of a surrogate pair lie above the space, so characters
    // outside the basic plane pass unchanged.
    QString safe;
    safe.reserve(text.size());
    for (QChar c : text) {
        if (c >= u' ' || c == u'\t' || c == u'\n' || c == u'\r')
            safe += c;
    }
    return safe;
}

QByteArray corePart(const QString& title, const QString& creator, const QDateTime& created)
{
    const QString dc = QStringLiteral("http://purl.org/dc/elements/1.1/");
    const QString terms = QStringLiteral("http://purl.org/dc/terms/");
    const QString core = QStringLiteral("http://schemas.openxmlformats.org/package/2006/metadata/core-properties");
    const QString xsi = QStringLiteral("http://www.w3.org/2001/XMLSchema-instance");
    QByteArray bytes;
    QXmlStreamWriter xml(&bytes);
    xml.writeStartDocument(QStringLiteral("1.0"), true);
    // Namespaces written before the start element are declared on it. The prefix dcterms has to be
    // this very word, because the type attribute below names it inside its value, where the writer
    // does not adjust it.
    xml.writeNamespace(core, QStringLiteral("cp"));
    xml.writeNamespace(dc, QStringLiteral("dc"));
    xml.writeNamespace(terms, QStringLiteral("dcterms"));
    xml.writeNamespace(xsi, QStringLiteral("xsi"));
    xml.writeStartElement(core, QStringLiteral("coreProperties"));
    xml.writeTextElement(dc, QStringLiteral("title"), xmlSafe(title));
    xml.writeTextElement(dc, QStringLiteral("creator"), xmlSafe(creator));
    xml.writeTextElement(core, QStringLiteral("lastModifiedBy"), xmlSafe(creator));
    for (const QString& name : {QStringLiteral("created"), QStringLiteral("modified")}) {
        if (!created.isValid())
            break;
        xml.writeStartElement(terms, name);
        xml.writeAttribute(xsi, QStringLiteral("type"), QStringLiteral("dcterms:W3CDTF"));
        // In UTC the ISO text ends in "Z": noon at an offset of +3 hours is written as 09:00:00Z.
        xml.writeCharacters(created.toUTC().toString(Qt::ISODate));
        xml.writeEndElement();
    }
    // Closes the root element too, which is still open here.
    xml.writeEndDocument();
    return bytes;
}

QByteArray appPart(const QString& application)
{
    const QString ns = QStringLiteral("http://schemas.openxmlformats.org/officeDocument/2006/extended-properties");
    QByteArray bytes;
    QXmlStreamWriter xml(&bytes);
    xml.writeStartDocument(QStringLiteral("1.0"), true);
    xml.writeDefaultNamespace(ns);
    xml.writeStartElement(ns, QStringLiteral("Properties"));
    xml.writeTextElement(ns, QStringLiteral("Application"), xmlSafe(application));
    xml.writeEndDocument();
    return bytes;
}

int Styles::index(bool bold, const QString& format)
{
    // "General" and the empty code become one key, so they share an index, and part() can take an
    // empty format as the only spelling of id 0.
    const QPair<bool, QString> key{bold, format == u"General" ? QString() : format};
    qsizetype found = m_formats.indexOf(key);
    if (found < 0) {
        // Entries are only appended, so an index once given stays valid. With the two preset
        // entries, the first new pair, say plain "0.00", gets 2, bold "0.00" then gets 3, and
        // asking for plain "0.00" again returns 2.
        found = m_formats.size();
        m_formats.append(key);
    }
    return int(found);
}

QByteArray Styles::part() const
{
    // The workbook's own number formats are numbered from 164.
    QList<QString> own;
    // A format used both plain and bold appears in two entries but is declared once. The order of
    // `own` decides the ids, and the loop over the cell formats below finds them again by
    // position.
    for (const auto& [bold, format] : m_formats) {
        if (!format.isEmpty() && builtInFormat(format) < 0 && !own.contains(format))
            own.append(format);
    }
    QString xml = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
                                 "<styleSheet xmlns=\"%1\">")
                      .arg(MainNs);
    // The schema fixes the order of the elements: number formats come before the fonts.
    if (!own.isEmpty()) {
        xml += QStringLiteral("<numFmts count=\"%1\">").arg(own.size());
        for (int i = 0; i < own.size(); ++i)
            xml += QStringLiteral("<numFmt numFmtId=\"%1\" formatCode=\"%2\"/>")
                       .arg(164 + i)
                       .arg(xmlSafe(own[i]).toHtmlEscaped());
        xml += QStringLiteral("</numFmts>");
    }
    xml += QLatin1String(Fonts);
    xml += QStringLiteral("<cellXfs count=\"%1\">").arg(m_formats.size());
    for (const auto& [bold, format] : m_formats) {
        const int builtIn = builtInFormat(format);
        // With "DD.MM.YYYY", "0.00" and "0.000" asked for in that order, the ids are 164, the
        // built-in 2, and 165.
        const int id = format.isEmpty() ? 0 : builtIn > 0 ? builtIn : 164 + int(own.indexOf(format));
        xml += QStringLiteral("<xf numFmtId=\"%1\" fontId=\"%2\" fillId=\"0\" borderId=\"0\" xfId=\"0\"%3%4/>")
                   .arg(id)
                   .arg(bold ? 1 : 0)
                   .arg(bold ? QStringLiteral(" applyFont=\"1\"") : QString())
                   .arg(id != 0 ? QStringLiteral(" applyNumberFormat=\"1\"") : QString());
    }
    xml += QStringLiteral("</cellXfs>") + QLatin1String(CellStyles);
    return xml.toUtf8();
}
} // namespace XlsxWriterParts
