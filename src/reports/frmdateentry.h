#pragma once

// The report-parameter dialog "Date Entry": a date range (the usual case), a
// date range with a section or a division, a report year with a division or
// a semester, and two frames no caller selects (a date-and-time range and a
// warding period). The caller makes a fresh dialog, sets lblTitle, applies at
// most one set-up and calls ShowModal(); the answer comes back in the
// report-dialog results of modMain() (ReportStartDate, ReportEndDate,
// ReportSection, ReportYear, ReportDivision, ReportSemester). A cancelled
// dialog leaves "CANCEL" in ReportStartDate, which every caller tests first.

#include "reports/dateentrysetup.h"

#include <QDateTime>
#include <QDialog>
#include <QString>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QDateTimeEdit;
class QFrame;
class QLabel;
class QPushButton;
class QTimeEdit;

namespace lab {

class frmDateEntry : public QDialog {
    Q_OBJECT
public:
    // Loads the dialog with its defaults: every picker at one reading of the
    // server's clock (so that no two pickers straddle midnight) and the
    // section list filled.
    explicit frmDateEntry(QWidget* parent = nullptr);

    QLabel* lblTitle;
    QLabel* lblEntry_0;  // "Start Date"
    QLabel* lblEntry_1;  // "End Date"
    QLabel* lblEntry_2;  // "End Date" of the date-and-time range
    QLabel* lblEntry_3;  // "Start Date" of the date-and-time range
    QLabel* lblEntry_4;  // "Report Year"
    QLabel* lblEntry_5;  // "Division Code" or "Semester"
    QLabel* lblEntry_7;  // "Select Date:"

    QFrame* fraNoTime;
    QDateEdit* dtStart;
    QDateEdit* dtEnd;
    QLabel* lblSection;
    QComboBox* cboSection;
    QLabel* lblDiv;
    QComboBox* cboDiv;

    QFrame* fraWithTime;
    QDateTimeEdit* dtStartWithTime;
    QDateTimeEdit* dtEndWithTime;

    QFrame* frmWarding;
    QDateEdit* dtWardingDate;
    QDateEdit* dtWardingDateEnd;
    QLabel* Label1;  // "Warding Time:"
    QLabel* Label2;  // "to"
    QTimeEdit* dtWardingTimeStart;
    QTimeEdit* dtWardingTimeEnd;

    QFrame* fraYear;
    QDateEdit* dtYear;
    QComboBox* cboDivision;
    QComboBox* cboSemester;

    QCheckBox* chkAllData;
    QPushButton* cmdDate_0;  // "&Ok"
    QPushButton* cmdDate_1;  // "&Cancel"

    // Changes the controls of that set-up (apply at most one, before the show).
    void SetUp(DateEntrySetup setup);

    // Shows the dialog modally. When the server's clock could not be read at
    // load, shows the failure's description instead and answers as a
    // cancelled dialog ("CANCEL" in ReportStartDate).
    int ShowModal();

    // The failure of the clock read at load; empty when the load went well.
    QString loadError() const { return m_loadError; }
    // The server's date and time the pickers were set from.
    QDateTime loadedAt() const { return m_loadedAt; }

    // OK (index 0) or Cancel (index 1).
    void cmdDate_Click(int index);

    // Esc and the close box end as Cancel does.
    void reject() override;

private:
    void Form_Load();
    void LoadSections();

    QDateTime m_loadedAt;
    QString m_loadError;
};

} // namespace lab
