/*
 * Reads delimited text in a single pass, character by character, with a flag for being inside
 * quotes. The separator is guessed from the first line alone and handed to the splitter by the
 * caller.
 */
#include "platform/table/CsvSplitter.h"

namespace CsvSplitter
{
QChar guessSeparator(QStringView text)
{
    bool quoted = false;
    bool tab = false;
    for (QChar c : text) {
        // A doubled quote flips the flag twice and so changes nothing.
        if (c == u'"')
            quoted = !quoted;
        else if (quoted)
            continue;
        else if (c == u'\n' || c == u'\r')
            break;
        else if (c == u';')
            return c;
        else if (c == u'\t')
            tab = true;
    }
    return tab ? QChar(u'\t') : QChar(u',');
}

QList<QStringList> split(QStringView text, QChar separator)
{
    QList<QStringList> records;
    QStringList record;
    QString field;
    bool quoted = false;
    // Tells a last line without a line break from no line at all: "a" and "a\n" both give one
    // record.
    bool recordStarted = false;
    const qsizetype size = text.size();
    for (qsizetype i = 0; i < size; ++i) {
        const QChar c = text[i];
        if (quoted) {
            if (c != u'"') {
                field += c;
            } else if (i + 1 < size && text[i + 1] == u'"') {
                // With a comma as separator, "a""b",c gives the fields a"b and c.
                field += c;
                ++i;
            } else {
                quoted = false;
            }
            continue;
        }
        // A quote after other text is kept as an ordinary character, as in 5" pipe.
        if (c == u'"' && field.isEmpty()) {
            quoted = true;
            recordStarted = true;
        } else if (c == separator) {
            record.append(field);
            field.clear();
            recordStarted = true;
        } else if (c == u'\n' || c == u'\r') {
            // CR LF counts as one line end; otherwise the LF would add a record with one empty
            // field.
            if (c == u'\r' && i + 1 < size && text[i + 1] == u'\n')
                ++i;
            record.append(field);
            records.append(record);
            record.clear();
            field.clear();
            recordStarted = false;
        } else {
            field += c;
            recordStarted = true;
        }
    }
    if (recordStarted) {
        record.append(field);
        records.append(record);
    }
    return records;
}
} // namespace CsvSplitter
