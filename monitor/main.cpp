// vectris-monitor: the watch list ("Мои контрагенты") without a window, for a timer of the system or a
// script. The same list and settings file as the program's window.

#include "MonitorCheck.h"
#include "MonitorListCommands.h"
#include "MonitorSetup.h"

#include <QCoreApplication>
#include <QStringList>
#include <QTextStream>

#include <cstdio>

#ifdef Q_OS_WIN
#include <io.h>
#define isatty _isatty
#define fileno _fileno
#else
#include <unistd.h>
#endif

namespace
{
const char* const helpText = R"(Использование: vectris-monitor КОМАНДА [ПАРАМЕТРЫ]

Список «Мои контрагенты» без окна программы: тот же список и тот же файл настроек.

Команды:
  check [--json]              один обход списка: журнал событий ЕГР за дни после прошлого обхода,
                              полная проверка только тех, у кого были события, чья очередь подошла
                              ([monitor] fullCheckDays, по умолчанию 7 дней) и всех за день, журнал
                              которого получен не полностью. --json: по строке JSON на каждого
                              проверенного и строка итога.
  list                        список: УНП, наименование, вердикт, время проверки, изменения.
  add УНП|ФАЙЛ...             добавить номера или номера из файла (TXT, CSV, XLSX, ODS).
  remove УНП...               удалить номера из списка.
  export --csv|--xlsx ФАЙЛ    сохранить список в файл.
  --help                      эта справка.

Коды завершения: 0 — выполнено; 1 — обход выполнен и нашёл новое изменение, требующее внимания
(ликвидация, банкротство, исключение из ЕГР); 2 — выполнить не удалось (причина — в stderr).
)";

int usage(QTextStream& err, const QString& problem)
{
    err << problem << QStringLiteral("\nСправка: vectris-monitor --help") << Qt::endl;
    return 2;
}
} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("vectris-monitor"));
    QTextStream out(stdout);
    QTextStream err(stderr);
    QStringList arguments = QCoreApplication::arguments().mid(1);
    if (arguments.isEmpty())
        return usage(err, QStringLiteral("Не указана команда."));
    const QString command = arguments.takeFirst();
    if (command == QStringLiteral("--help") || command == QStringLiteral("-h") || command == QStringLiteral("help")) {
        out << QString::fromUtf8(helpText);
        return 0;
    }
    const MonitorSetup setup = MonitorSetup::load();
    if (command == QStringLiteral("check")) {
        MonitorCheck::Output output;
        output.json = arguments.removeAll(QStringLiteral("--json")) > 0;
        if (!arguments.isEmpty())
            return usage(err, QStringLiteral("Лишние параметры: ") + arguments.join(QLatin1Char(' ')));
        output.progress = isatty(fileno(stderr)) != 0;
        return MonitorCheck::run(setup, output, out, err);
    }
    if (command == QStringLiteral("list"))
        return MonitorListCommands::list(setup, out, err);
    if (command == QStringLiteral("add")) {
        if (arguments.isEmpty())
            return usage(err, QStringLiteral("Укажите номера или файл."));
        return MonitorListCommands::add(setup, arguments, out, err);
    }
    if (command == QStringLiteral("remove")) {
        if (arguments.isEmpty())
            return usage(err, QStringLiteral("Укажите номера."));
        return MonitorListCommands::remove(setup, arguments, out, err);
    }
    if (command == QStringLiteral("export")) {
        if (arguments.size() != 2
            || (arguments[0] != QStringLiteral("--csv") && arguments[0] != QStringLiteral("--xlsx")))
            return usage(err, QStringLiteral("Укажите формат (--csv или --xlsx) и файл."));
        return MonitorListCommands::exportTo(setup, arguments[0].mid(2), arguments[1], out, err);
    }
    return usage(err, QStringLiteral("Неизвестная команда: ") + command);
}
