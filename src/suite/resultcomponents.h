#pragma once

// The suite's result components: result entry and verification of one
// request line, the analyser's result entry, and the read-only view of a
// patient's results. Each shows a modal window and works on the suite's own
// connection to the hospital's databases.

#include "suite/components.h"

#include <QDateTime>
#include <QDialog>

class QLabel;
class QPushButton;
class QTableWidget;

namespace lab::suite {

// The window of both result entries: the line's header and one row per
// result item (its value, units and normal range). The analyser's entry
// shows what is stored for the line; the machine's value fills only a
// result never stored, and where the result differs from it the machine's
// value stands beside it in its own column.
class ResultEntryDialog : public QDialog {
    Q_OBJECT
public:
    ResultEntryDialog(db::ConnectionPtr connection, const QString& requestNum, const QString& employeeCode, const QString& employeeName,
                      bool mayVerify, bool fromAnalyser, QWidget* parent = nullptr);
    // False when the line could not be shown (the reason was told).
    bool ready() const { return m_ready; }

    QLabel* lblHeader = nullptr;
    QTableWidget* grdItems = nullptr;
    QPushButton* cmdSave = nullptr;
    QPushButton* cmdVerify = nullptr;
    QPushButton* cmdClose = nullptr;

    void cmdSave_Click();
    void cmdVerify_Click();

    // The grid's columns; the flag is the result's against its range. The
    // analyser's column (the analyser's entry only) holds the machine's
    // value where the result differs from it.
    enum Column { kNameColumn, kResultColumn, kAnalyserColumn, kUnitsColumn, kRangeColumn, kFlagColumn, kColumns };

public slots:
    // Close, Esc and the title bar's close: unsaved results are asked about
    // (Yes saves first, Cancel stays).
    void reject() override;

private:
    // What a line's result carries besides its values, read at the save.
    struct StoredState {
        bool verified = false;
        QString verifiedBy;  // the verifier's name
        QDateTime verifiedDate;
        bool released = false;  // the ward's line says released
    };
    enum class SaveOutcome { Saved, Unchanged, Failed };
    // Saves what changed; a verified or released result is asked about
    // first (No keeps the window as it is).
    SaveOutcome save();
    bool changed() const;
    StoredState storedState() const;
    static QString verifiedText(const StoredState& s);
    QStringList values() const;
    void showFlag(int row);
    void showAnalyserValue(int row);

    db::ConnectionPtr m_c;
    QString m_requestNum;
    QString m_employee;
    QStringList m_saved;
    bool m_ready = false;
    bool m_fromAnalyser = false;
    bool m_unverified = false;  // the last save took a verification off
    bool m_withdrawn = false;   // the last save withdrew a release
};

class clsResultEntry : public IResultEntry {
public:
    void HalvixUser(ICurrentUser& user) override { m_employee = user.Employeecode(); }
    void Employeecode(const QString& code) override { m_employee = code; }
    void EmployeeName(const QString& name) override { m_employeeName = name; }
    void EditMode(bool) override {}
    void EntryMode(qint16) override {}
    void Clerk(bool) override {}
    void get_ExamID(const QString&) override {}
    void VerifyMode(bool on) override { m_verifyMode = on; }
    void CanVerify(bool on) override { m_canVerify = on; }
    void Show_ResultEntry(const QString& requestNum) override;
    void Show_ResultEntry(const QString& requestNum, qint16& layout) override;

private:
    QString m_employee;
    QString m_employeeName;
    bool m_verifyMode = false;
    bool m_canVerify = false;
};

class clsLISResultEntry : public IAnalyserResultEntry {
public:
    void SupervisorId(const QString&) override {}
    void Employeecode(const QString& code) override { m_employee = code; }
    void EmployeeName(const QString& name) override { m_employeeName = name; }
    void EditMode(bool) override {}
    void EntryMode(qint16) override {}
    void Clerk(bool) override {}
    void Show_ResultEntry(const QString& requestNum) override;

private:
    QString m_employee;
    QString m_employeeName;
};

class pellamor : public IResultViewer {
public:
    void Idnumber(const QString& v) override { m_idNum = v; }
    void UserID(const QString&) override {}
    void HospitalNumber(const QString& v) override { m_hospNum = v; }
    void CSNumber(const QString& v) override { m_csNum = v; }
    void ViewMode(const QString& v) override { m_viewMode = v; }
    void Show_Results() override;

private:
    QString m_idNum, m_hospNum, m_csNum, m_viewMode;
};

} // namespace lab::suite
