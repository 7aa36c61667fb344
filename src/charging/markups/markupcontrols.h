#pragma once

// The markup frame of a charging window: the boxes "Stat", "ER Patient" and
// "Holiday/Sundays" in the frame "Markups", and the "Markup Options" button
// that shows or hides it. Owned by its host window, bound to the host's line
// model and total label: every change of a box, by the user or in code,
// recomputes the lines and the total as a click does. The host calls
// InitMarkUps after every change of its lines and repaints its cells from the
// model when recomputed() is raised.

#include "charging/markups/markupengine.h"

#include <QObject>

class QCheckBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QWidget;

namespace lab::markups {

class MarkupControls : public QObject {
    Q_OBJECT
public:
    // The widgets are children of the host window; the host places them.
    MarkupControls(const HostSettings& host, QWidget* window);

    MarkupEngine engine;

    QGroupBox* fraMarkups = nullptr;
    QCheckBox* chkStat = nullptr;
    QCheckBox* chkERPatient = nullptr;
    QCheckBox* chkHoliday = nullptr;
    QPushButton* cmdMarkUpOption = nullptr;

    void bind(QList<MarkupLine>* lines, QLabel* lblBatchTotal);

    // Loads the options (modMain().Connection) and disables the boxes whose
    // rate is 0. Throws DbError (a failed query, a rate that is not a
    // number); the options then stay as they were.
    void GetMarkUps();
    // The host's load: the options, then the holiday box from HolidayFlag.
    void loadForHost();
    // Recomputes the bound lines and the total; shows the operator messages.
    MarkupEngine::Result InitMarkUps();

    // The day and hour tests (nothing in the windows calls them).
    void ValidateHoliday();
    void ValidateSunday();
    void ValidateStat(const QString& requestNum);  // the ward window's form
    void ValidateStat() { ValidateStat(requestNumber); }
    void ValidateER();
    void ValidateTime();
    // The request number ValidateER and the entry windows' ValidateStat use.
    QString requestNumber;

    void cmdMarkUpOption_Click();

signals:
    void recomputed();

private:
    void boxClicked(QCheckBox* box);
    void tick(QCheckBox* box, bool on);
    QWidget* m_window;
    QList<MarkupLine>* m_lines = nullptr;
    QLabel* m_total = nullptr;
};

} // namespace lab::markups
