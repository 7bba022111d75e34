/*
 * Builds made-up register answers as ready bytes, appending the JSON text by hand. The search
 * answer draws names, statuses and dates from one Sequence that every hit advances, so adding,
 * dropping or moving a draw changes the data that follows. The taxpayer answer is one fixed
 * literal and draws nothing.
 */
#include "bench/AnswerGenerator.h"

#include <array>
#include <cstdint>
#include <cstdio>

namespace
{
// A small fixed-seed generator, so that every run measures the same answers.
class Sequence
{
public:
    std::uint32_t next(std::uint32_t bound)
    {
        m_state = m_state * 6364136223846793005ULL + 1442695040888963407ULL;
        // The low bits of such a generator repeat after short periods, so the top 31 are used. The
        // result lies in 0 to bound - 1, and bound must not be 0.
        return static_cast<std::uint32_t>(m_state >> 33) % bound;
    }

private:
    std::uint64_t m_state = 0x5eed;
};

struct Form
{
    const char* shortForm;
    const char* longForm;
};

constexpr std::array<Form, 8> forms = {{
    {"ООО", "Общество с ограниченной ответственностью"},
    {"ЧУП", "Частное унитарное предприятие"},
    {"ОАО", "Открытое акционерное общество"},
    {"ЗАО", "Закрытое акционерное общество"},
    {"УП", "Унитарное предприятие"},
    {"ЧТУП", "Частное торговое унитарное предприятие"},
    {"ЧПУП", "Частное производственное унитарное предприятие"},
    {"ИООО", "Иностранное общество с ограниченной ответственностью"},
}};
constexpr std::array<const char*, 16> words = {"Ромашка", "Василёк", "Лютик",  "Колос",    "Берёзка", "Зубр",
                                               "Аист",    "Лён",     "Янтарь", "Сож",      "Неман",   "Припять",
                                               "Полесье", "Нарочь",  "Вилия",  "Беловежье"};
constexpr std::array<const char*, 12> trades = {
    "Торговый дом",           "Строительная компания",     "Агрокомбинат",      "Транспортная компания",
    "Производственная фирма", "Лесопромышленная компания", "Сервисный центр",   "Логистический центр",
    "Инженерная компания",    "Проектный институт",        "Мебельная фабрика", "Консалтинговая группа"};
constexpr std::array<const char*, 6> endings = {"", "-Плюс", "-Сервис", "-Агро", "-Строй", "-Трейд"};

struct Status
{
    const char* text;
    int code;
    int record;
};
// The active status stands twice, so a draw picks it 2 times in 6 and each other status once in 6.
constexpr std::array<Status, 6> statuses = {{
    {"Действующий", 1, 33512},
    {"Действующий", 1, 33512},
    {"Ликвидирован", 2, 33513},
    {"В процессе ликвидации", 3, 33514},
    {"В процессе реорганизации", 4, 33515},
    {"Исключён из ЕГР", 5, 33516},
}};

void appendDate(QByteArray& out, Sequence& sequence)
{
    char date[40];
    // Years run from 1991 to 2023, and the day stops at 28 so that it exists in every month. The
    // text takes 31 characters with its own quotes, plus the terminator, which fits the buffer.
    std::snprintf(date, sizeof date, "\"%04u-%02u-%02uT21:00:00.000+00:00\"", 1991 + sequence.next(33),
                  1 + sequence.next(12), 1 + sequence.next(28));
    out += date;
}
} // namespace

namespace AnswerGenerator
{
QByteArray registerSearchAnswer(int hits)
{
    // Started afresh in each call and not fed the count, so the hits of a short answer are also
    // the first hits of a longer one.
    Sequence sequence;
    QByteArray out;
    // An estimate per hit plus the two brackets: 1000 hits reserve 450002 bytes. The cast comes
    // first, so the product is not computed as int.
    out.reserve(static_cast<qsizetype>(hits) * 450 + 2);
    out += '[';
    for (int i = 0; i < hits; ++i) {
        const Form& form = forms[sequence.next(forms.size())];
        // Somewhat more than half of the names carry a trade before the word.
        const std::uint32_t trade = sequence.next(trades.size() + 10);
        QByteArray name;
        // Draws of 0 to 11 pick a trade and 12 to 21 leave it out, so 12 draws in 22 give one.
        if (trade < trades.size()) {
            name += trades[trade];
            name += ' ';
        }
        name += words[sequence.next(words.size())];
        name += endings[sequence.next(endings.size())];
        name += ' ';
        // The running number keeps names distinct when the same words are drawn again.
        name += QByteArray::number(i + 1);
        const Status& status = statuses[sequence.next(statuses.size())];

        if (i > 0)
            out += ',';
        out += "{\"ngrn\":";
        out += QByteArray::number(190000000 + i * 7 + 3);
        out += ",\"vnaim\":\"";
        out += form.longForm;
        out += " \\\"";
        out += name;
        out += "\\\"\",\"vn\":\"";
        out += form.shortForm;
        out += " \\\"";
        out += name;
        out += "\\\"\",\"vfn\":\"";
        out += form.shortForm;
        out += " \\\"";
        out += name;
        out += "\\\"\",\"dfrom\":";
        appendDate(out, sequence);
        out += ",\"dto\":";
        // Code 1 has no end date. This branch takes no draw, so the status also decides which
        // draws the next hit gets.
        if (status.code == 1)
            out += "null";
        else
            appendDate(out, sequence);
        out += ",\"nsi00219\":{\"vnsostk\":\"";
        out += status.text;
        out += "\",\"nsi00219\":";
        out += QByteArray::number(status.record);
        out += ",\"nksost\":";
        // The service sends the code as a number; older records carry it as text.
        if (i % 10 == 9) {
            // Reached for i = 9, 19, 29 and so on, one hit in ten.
            out += '"';
            out += QByteArray::number(status.code);
            out += '"';
        } else {
            out += QByteArray::number(status.code);
        }
        out += "}}";
    }
    out += ']';
    return out;
}

QByteArray taxpayerAnswer()
{
    // Both names hold quotes within quotes, and the last two elements are empty.
    return QByteArrayLiteral(
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?><ROWSET><ROW><VUNP>190000017</VUNP>"
        "<VNAIMP>Общество с ограниченной ответственностью &quot;Торговый дом &quot;Ромашка-Сервис&quot;&quot;"
        "</VNAIMP><VNAIMK>ООО &quot;Торговый дом &quot;Ромашка-Сервис&quot;&quot;</VNAIMK>"
        "<VPADRES>г. Минск, ул. Немига, д. 40, пом. 12, 220004</VPADRES><DREG>12.02.2003</DREG>"
        "<NMNS>104</NMNS><VMNS>Инспекция МНС по Московскому району г.Минска</VMNS>"
        "<CKODSOST>1</CKODSOST><VKODS>Действующий</VKODS><DLIKV></DLIKV><VLIKV></VLIKV>"
        "</ROW></ROWSET>");
}
} // namespace AnswerGenerator
