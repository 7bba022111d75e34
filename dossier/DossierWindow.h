#pragma once

#include "dossier/SectionLabel.h"
#include "registers/Dossier.h"
#include "registers/DossierSigns.h"
#include "registers/Settings.h"

#include <QDate>
#include <QHash>
#include <QSet>
#include <QWidget>

#include <memory>

class BarredCopy;
class DossierLoader;
class RegisterService;
class QGroupBox;
class QLabel;
class QPushButton;

// "Досье — <УНП>": a window of its own with everything both registers say of one number, section by
// section, each with its sources, and the signs drawn from them on top. Sections show as their answers
// come; the window stays usable meanwhile and never blocks the main window. Closing it (Esc does) ends
// what it still waits for.
class DossierWindow : public QWidget
{
    Q_OBJECT

public:
    // The calls go through `registers`, the program's one service; a service of its own when none. With
    // the program's copy of the register of barred suppliers, the dossier has its "Госзакупки".
    DossierWindow(const Settings& settings, const QString& number, QWidget* parent = nullptr,
                  std::shared_ptr<RegisterService> registers = {}, BarredCopy* barredCopy = nullptr);
    ~DossierWindow() override;

    QString number() const;
    const Dossier& dossier() const;
    // Every section has had its answers (whatever they were) and no load is running.
    bool isLoaded() const;
    DossierLoader& loader() const { return *m_loader; }
    QList<DossierSign> signs() const;

    // Shows the window in front; a dossier that closing left incomplete is asked for anew.
    void bringUp();
    // Asks every call anew.
    void reload();
    // The day the signs are judged on; today unless set.
    void setToday(const QDate& day);

    // Shows or hides the details of a section's sources, as their link does.
    void toggleDetails(SectionKind kind);

    // The window's widgets, for the tests and the screenshots.
    QLabel* signsText() const { return m_signs; }
    QGroupBox* sectionBox(SectionKind kind) const { return m_boxes.value(int(kind)); }
    QLabel* sectionBody(SectionKind kind) const { return m_bodies.value(int(kind)); }
    QLabel* sectionSources(SectionKind kind) const { return m_sources.value(int(kind)); }
    QLabel* status() const { return m_status; }

signals:
    // The last answer has come: the dossier is complete.
    void loaded();

protected:
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void buildLayout();
    SectionLabel* addTextLabel(QWidget* parent, const QString& objectName);
    void showSection(SectionKind kind);
    void showSummary();

    DossierLoader* m_loader = nullptr;
    DossierThresholds m_thresholds;
    QDate m_today;
    QLabel* m_title = nullptr;
    SectionLabel* m_signs = nullptr;
    QLabel* m_status = nullptr;
    QPushButton* m_reload = nullptr;
    QHash<int, QGroupBox*> m_boxes;
    QHash<int, SectionLabel*> m_bodies;
    QHash<int, SectionLabel*> m_sources;
    QSet<int> m_detailed; // the sections whose sources show their details
};
