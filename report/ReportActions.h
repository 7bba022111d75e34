#pragma once

#include <QObject>
#include <QString>

#include <functional>

class QAction;
class QLabel;
class QMenu;
class QPoint;
class QToolButton;
class QWidget;
class TTabbedForm;

// The check report's commands for the window's last number lookup: "Справка (PDF)", "Печать" and
// "Копировать сведения" from a button at the right end of the header, the last one also from a context
// menu on the record. All are enabled once a lookup has shown a record.
class ReportActions : public QObject
{
    Q_OBJECT

public:
    explicit ReportActions(TTabbedForm& window);

    QToolButton* button() const { return m_button; }
    QAction* pdfAction() const { return m_pdf; }
    QAction* printAction() const { return m_print; }
    QAction* copyAction() const { return m_copy; }

    // Asks where to save the report, starting from the suggested path; an empty text cancels. A file
    // dialog unless replaced (tests answer it themselves).
    using FileNameChooser = std::function<QString(QWidget* parent, const QString& suggestedPath)>;
    void setFileNameChooser(FileNameChooser chooser) { m_chooseFileName = std::move(chooser); }

    // The path suggested for the last lookup's report, in the user's documents folder or, where there is
    // none, the home folder.
    QString suggestedPath() const;

    // The commands. The report's page texts come in asynchronously, so saving and printing end later,
    // from the event loop; a failure there is shown in the window's error box.
    void savePdf();
    void print();
    void copyFields();

signals:
    void reportSaved(const QString& path);

private:
    void setEnabled(bool enabled);
    void watchForMenu(QWidget* widget);
    void showRecordMenu(QWidget* widget, const QPoint& position);

    TTabbedForm& m_window;
    QToolButton* m_button = nullptr;
    QMenu* m_menu = nullptr;
    QAction* m_pdf = nullptr;
    QAction* m_print = nullptr;
    QAction* m_copy = nullptr;
    FileNameChooser m_chooseFileName;
};
