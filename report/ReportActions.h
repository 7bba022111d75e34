#pragma once

#include "registers/Dossier.h"
#include "registers/Settings.h"

#include <QObject>
#include <QString>

#include <functional>
#include <optional>

class ShownLookup;
struct CheckReport;
class QAction;
class QMenu;
class QToolButton;
class QWidget;

// The check report's commands for the number lookup's last record, as the window hands it over:
// "Справка (PDF)" (Ctrl+S), "Печать" (Ctrl+P) and "Копировать сведения" from a button for the header (the
// window offers the last one in the record's context menu too, and the first two as its own shortcuts). All are enabled
// once a lookup has shown a record. Dialogs and error boxes belong to the button's window.
class ReportActions : public QObject
{
    Q_OBJECT

public:
    // Which report a command asks for.
    enum class Kind
    {
        SavePdf,
        Print
    };

    ReportActions(ShownLookup& lookup, QWidget* buttonParent);

    QToolButton* button() const { return m_button; }
    QAction* pdfAction() const { return m_pdf; }
    QAction* printAction() const { return m_print; }
    QAction* copyAction() const { return m_copy; }

    // Asks where to save the report, starting from the suggested path; an empty text cancels. A file
    // dialog unless replaced (tests answer it themselves).
    using FileNameChooser = std::function<QString(QWidget* parent, const QString& suggestedPath)>;
    void setFileNameChooser(FileNameChooser chooser) { m_chooseFileName = std::move(chooser); }

    // The number's dossier where one has been loaded, for the report to print after the rest with its
    // signs (judged on the report's day by the thresholds given). Without a source, or when it has
    // none, the report holds no dossier.
    using DossierSource = std::function<std::optional<Dossier>(const QString& number)>;
    void setDossierSource(DossierSource source, const DossierThresholds& thresholds);
    // Who checks and signs, named on the report's signature line; empty leaves the name to the pen.
    void setCheckedBy(const QString& name) { m_checkedBy = name; }

    // The path suggested for the last record's report, in the folder last used (FileChoice::startFolder:
    // else the documents folder, else home).
    QString suggestedPath() const;

    // The commands. The report's page texts come in asynchronously, so saving and printing end later,
    // from the event loop; a failure there is shown in the error box, a saved file in a box that does not
    // block, with a button that opens its folder.
    void savePdf();
    void print();
    void copyFields();

    // The report of the record the lookup shows now, once its pages have loaded or failed (or the wait
    // has run out): for a number just looked up for a report. Nothing when no record is shown, or when
    // another lookup has begun meanwhile.
    void reportWhenPagesEnded(Kind kind);

signals:
    void reportSaved(const QString& path);

private:
    void setEnabled(bool enabled);
    QWidget* window() const;
    // The report with what the lookup does not hold: the dossier and who checks it.
    CheckReport completed(CheckReport report) const;

    ShownLookup& m_lookup;
    QToolButton* m_button = nullptr;
    QMenu* m_menu = nullptr;
    QAction* m_pdf = nullptr;
    QAction* m_print = nullptr;
    QAction* m_copy = nullptr;
    FileNameChooser m_chooseFileName;
    DossierSource m_dossierSource;
    DossierThresholds m_thresholds;
    QString m_checkedBy;
};
