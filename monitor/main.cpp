// vectris-monitor: the watch list ("Мои контрагенты") without a window, for a timer of the system or a
// script. The same list and settings file as the program's window: ProgramFiles decides them from the
// program's names, not from this program's own.

#include "FormerMonitorList.h"
#include "MonitorCheck.h"
#include "MonitorListCommands.h"
#include "MonitorSetup.h"
#include "MonitorStatus.h"

#include <QCoreApplication>
#include <QStringList>
#include <QTextStream>

#include <cstdio>

#ifdef Q_OS_WIN
#include <io.h>
// The Windows runtime has these two under names with an underscore; the macros let the terminal
// test in main() read the same on both systems.
#define isatty _isatty
#define fileno _fileno
#else
#include <unistd.h>
#endif

namespace
{
// A raw string: line breaks and quotes stand as typed, and the text ends at the first closing
// bracket followed directly by a quote, so the help itself must not contain that pair.
const char* const helpText = R"(Использование: vectris-monitor КОМАНДА [ПАРАМЕТРЫ]

Список «Мои контрагенты» без окна программы: тот же список и тот же файл настроек, что у окна
(~/.config/Vectris/vectris.ini; список по умолчанию — ~/.local/share/Vectris/watch-list.sqlite,
в Windows — те же файлы в %APPDATA%\Vectris).

Команды:
  check [--full] [--json]     один обход списка. Читается журнал событий ЕГР за дни после прошлого
                              обхода — по вчерашний день включительно: журнал дня полон, только когда
                              день закончился (по минскому времени), поэтому запуск 18-го читает 17-е.
                              Полностью проверяются те, у кого в журнале были события, те, чья очередь
                              подошла ([monitor] fullCheckDays, по умолчанию раз в 7 дней), и все, если
                              журнал за день получен не полностью. Итог называет прочитанный день.
                              --full: полностью проверить все номера списка сейчас.
                              --json: по строке JSON на каждого проверенного и всегда строка итога
                              {"summary": ...}, также когда обход не выполнен (с причиной в "failure").
  status [--json]             последний обход: за какой день, сколько проверено и не удалось проверить,
                              прерванный обход, итог последнего запуска монитора и когда следующий.
  list                        список: УНП, наименование, вердикт, время проверки, изменения.
  add УНП|ФАЙЛ...             добавить номера («УНП:191000043», «191 000 043») или номера из файла
                              (TXT, CSV, XLSX, ODS) — их находят так же, как окно программы.
  remove УНП...               удалить номера из списка.
  export --csv|--xlsx ФАЙЛ    сохранить список в файл.
  --help                      эта справка.

Коды завершения: 0 — выполнено; 1 — обход выполнен и нашёл новое изменение, требующее внимания
(ликвидация, банкротство, исключение из ЕГР); 2 — выполнить не удалось (причина — в stderr).
Ежедневный запуск: systemctl --user status vectris-monitor — код и причина последнего.
)";

// For a command line that cannot be carried out. The message goes to the error stream, so output
// piped from stdout stays free of it, and 2 is the code the help gives for "could not be done".
int usage(QTextStream& err, const QString& problem)
{
    err << problem << QStringLiteral("\nСправка: vectris-monitor --help") << Qt::endl;
    return 2;
}
} // namespace

// Takes the command off the arguments, refuses an unknown one, loads the settings, then hands over
// to the command's own function, whose return value becomes the exit code. Each branch checks its
// parameters before it calls that function.
int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("vectris-monitor"));
    QTextStream out(stdout);
    QTextStream err(stderr);
    // The first argument is the program itself.
    QStringList arguments = QCoreApplication::arguments().mid(1);
    if (arguments.isEmpty())
        return usage(err, QStringLiteral("Не указана команда."));
    const QString command = arguments.takeFirst();
    // Answered before the settings are loaded, so the help does not depend on them. It counts only
    // in the command's place: "status --help" is refused as an extra parameter.
    if (command == QStringLiteral("--help") || command == QStringLiteral("-h") || command == QStringLiteral("help")) {
        out << QString::fromUtf8(helpText);
        return 0;
    }
    // Names are checked before load() and adopt(), so a mistyped command touches neither the
    // settings nor the list. A new command needs an entry here as well as a branch below; without
    // the entry it is refused as unknown.
    const QStringList commands = {QStringLiteral("check"), QStringLiteral("status"), QStringLiteral("list"),
                                  QStringLiteral("add"),   QStringLiteral("remove"), QStringLiteral("export")};
    if (!commands.contains(command))
        return usage(err, QStringLiteral("Неизвестная команда: ") + command);
    MonitorSetup setup = MonitorSetup::load();
    // Runs before any command gets to work on the list at this location. What it has to tell goes
    // to stderr and does not stop the command.
    const QString former = FormerMonitorList::adopt(setup.location);
    if (!former.isEmpty())
        err << former << Qt::endl;
    if (command == QStringLiteral("check")) {
        MonitorCheck::Output output;
        // removeAll() returns how many it took out, so a flag may stand anywhere and be repeated.
        // What is left is unknown: "check --full x --json" leaves "x". The flags go first, so that
        // output.json is already set if the rest has to be refused.
        output.json = arguments.removeAll(QStringLiteral("--json")) > 0;
        setup.options.everyNumber = arguments.removeAll(QStringLiteral("--full")) > 0;
        if (!arguments.isEmpty()) {
            const QString reason = QStringLiteral("Лишние параметры: ") + arguments.join(QLatin1Char(' '));
            // Unlike the other commands this one does not use usage(): refuse() gets the output
            // settings too, so the refusal can take the form that was asked for. The longer text
            // with the pointer to the help is passed separately from the bare reason.
            return MonitorCheck::refuse(reason, output, out, err,
                                        reason + QStringLiteral("\nСправка: vectris-monitor --help"));
        }
        // Progress is for someone watching: with stderr sent to a file or a log it stays off.
        output.progress = isatty(fileno(stderr)) != 0;
        return MonitorCheck::run(setup, output, out, err);
    }
    if (command == QStringLiteral("status")) {
        const bool json = arguments.removeAll(QStringLiteral("--json")) > 0;
        if (!arguments.isEmpty())
            return usage(err, QStringLiteral("Лишние параметры: ") + arguments.join(QLatin1Char(' ')));
        return MonitorStatus::run(setup, json, out, err);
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
        // The size is tested first, since the two reads after it need both elements. The order is
        // fixed: the format, then the file.
        if (arguments.size() != 2
            || (arguments[0] != QStringLiteral("--csv") && arguments[0] != QStringLiteral("--xlsx")))
            return usage(err, QStringLiteral("Укажите формат (--csv или --xlsx) и файл."));
        // mid(2) drops the two dashes: "--xlsx" is passed on as "xlsx".
        return MonitorListCommands::exportTo(setup, arguments[0].mid(2), arguments[1], out, err);
    }
    // Not reached while the list of names above and the branches agree; it gives a name without a
    // branch an error and not a silent success.
    return usage(err, QStringLiteral("Неизвестная команда: ") + command);
}
