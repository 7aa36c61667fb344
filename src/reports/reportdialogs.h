#pragma once

// The smaller report dialogs: the doctor and date-range dialog of the
// professional fees, the section picker of the send-outs report, the
// daily-report dialog, and the spare report viewer window.

#include <QDateTime>
#include <QDialog>
#include <QString>
#include <QWidget>

class QDateEdit;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;

namespace lab {

namespace reporting { class ReportView; }

// The server's date and time read once when a dialog loads; error holds the
// failure's description when it could not be read.
struct ClockAtLoad {
    QDateTime at;
    QString error;
};
ClockAtLoad readClockAtLoad();
// Shows a report dialog modally unless its load failed: then the failure is
// shown and the caller finds a cancelled dialog ("CANCEL" in ReportStartDate).
int showReportDialog(QDialog* dialog, const QString& loadError);

// "Doctor Report": a date range and a doctor. The dates come back in
// ReportStartDate/ReportEndDate ("CANCEL" after Cancel, Esc or the close
// box); the doctor in DoctorID, which starts empty at every opening (empty
// prints for all doctors, "0" too).
class frmDoctorDate : public QDialog {
    Q_OBJECT
public:
    explicit frmDoctorDate(QWidget* parent = nullptr);

    QLabel* lblTitle;
    QFrame* fraNoTime;
    QLabel* lblDiv;
    QLineEdit* txtDoctorID;
    QPushButton* cmdDoctor;
    QLabel* Label1;
    QLineEdit* txtDoctorName;
    QLabel* lblEntry_0;
    QLabel* lblEntry_1;
    QDateEdit* dtStart;
    QDateEdit* dtEnd;
    QPushButton* cmdDate_0;
    QPushButton* cmdDate_1;

    QString DoctorID() const { return m_doctorId; }

    // Shows the dialog modally; an unreadable clock is shown instead and
    // answers as a cancelled dialog.
    int ShowModal();
    void cmdDate_Click(int index);
    void reject() override;
    // Looks a doctor code up (the "..." button and Enter in the code box);
    // true when DoctorID was set.
    bool LookUpDoctor(const QString& code);

private:
    QString m_doctorId;
    QString m_loadError;
};

// "Select Laboratory Section": a double-click hands back the section's id,
// the Down-arrow key its name, in SelectedSectionCode; the close box hands
// back nothing.
class frmGridSelection : public QDialog {
    Q_OBJECT
public:
    explicit frmGridSelection(QWidget* parent = nullptr);

    QTableWidget* grdEntries;

    // The failure of the section query at load; empty when it went well.
    QString loadError() const { return m_loadError; }

    void Form_Load();
    void grdEntries_DblClick();
    void grdEntries_KeyDown(int keyCode);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QString m_loadError;
};

// "Daily Transactions Report": a date range and the patient group. Each of
// the four group buttons hands back the dates, its index and its heading;
// Exit hands back the dates and "4", then "CANCEL" as the start date; Esc
// and the close box write "CANCEL" only.
class frmDailyReport : public QDialog {
    Q_OBJECT
public:
    explicit frmDailyReport(QWidget* parent = nullptr);

    QDateEdit* dtpReportDate;
    QDateEdit* dtpReportEndDate;
    QPushButton* cmdOptions_0;
    QPushButton* cmdOptions_1;
    QPushButton* cmdOptions_2;
    QPushButton* cmdOptions_3;
    QPushButton* cmdOptions_4;

    int ShowModal();
    void cmdOptions_Click(int index);
    void reject() override;

private:
    QString m_loadError;
};

// "View Report": a spare viewer window that nothing opens; it asks before
// it closes.
class l : public QWidget {
    Q_OBJECT
public:
    explicit l(QWidget* parent = nullptr);
    reporting::ReportView* CRViewer1;

protected:
    void resizeEvent(QResizeEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
};

} // namespace lab
