#pragma once

// The result-entry launchers: show the header of one request line, ask a
// supervisor's clearance before a verified result is reopened, hand the line
// to the analyser's result entry when its exam runs on an analyser (else to
// the result entry), log the hand-off and close. frmResultEntry_New is the
// newer launcher (set-up switch NewResultEntry) with the admission's
// physical-examination findings.

#include "suite/components.h"

#include <QDialog>
#include <QFrame>

class QComboBox;

class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace lab {

class clsGetPXRequestInfo;

// The header of one request line (patient, exam, request) as the launchers
// and the verification list show it, with the STAT marker.
class RequestHeader : public QFrame {
    Q_OBJECT
public:
    explicit RequestHeader(QWidget* parent = nullptr);

    QLabel* lblPatientName = nullptr;
    QLabel* lblHospNum = nullptr;
    QLabel* lblAdmNum = nullptr;
    QLabel* lblAge = nullptr;
    QLabel* lblSex = nullptr;
    QLabel* lblDoB = nullptr;
    QLabel* lblRoom = nullptr;
    QLabel* lblStation = nullptr;
    QLabel* lblDoctor = nullptr;
    QLabel* lblCSNum = nullptr;
    QLabel* lblTransDate = nullptr;
    QLabel* lblRequestNum = nullptr;
    QLabel* lblExamName = nullptr;
    QLabel* lblExamID = nullptr;
    QLabel* lblStat = nullptr;
    QLabel* lblTransplant = nullptr;
    QLabel* lblDialysis = nullptr;
    QFrame* Shape1 = nullptr;

    // Fills the labels from the line's information (emptied when the line
    // was not found) and marks a STAT line in light red.
    void fill(const clsGetPXRequestInfo& info, bool found, const QString& requestNum);
    // Adds a caption and a value label in a new row.
    void addRow(const QString& caption, QWidget* value, QWidget* extra = nullptr);
};

class frmResultEntry : public QDialog {
    Q_OBJECT
public:
    explicit frmResultEntry(QWidget* parent = nullptr) : frmResultEntry(false, parent) {}

    // What the opener sets before Form_Load.
    QString RequestNum;
    bool EditMode = false;
    qint16 EntryMode = 0;

    QLabel* lblHeader_0 = nullptr;
    RequestHeader* fraHeader = nullptr;
    QLabel* lblExamID = nullptr;      // fraHeader's, written by openers
    QLabel* lblRequestNum = nullptr;  // fraHeader's
    QLabel* lblExamName = nullptr;    // fraHeader's
    QLabel* lblAdmNum = nullptr;      // fraHeader's
    QPushButton* cmdEnterExam = nullptr;
    QPushButton* cmdExit = nullptr;

    // Loads the header and creates the components; an opener calls it once
    // before it writes lblExamID.
    void Form_Load();
    void cmdEnterExam_Click();
    bool verified() const { return m_verified; }

    // Opens the launcher the set-up chooses for a line and shows it modally.
    static void openFor(const QString& requestNum, bool editMode, qint16 entryMode, const QString* examCode);

protected:
    frmResultEntry(bool newer, QWidget* parent);
    virtual void loadFindings() {}

private:
    void handOver(const QString& supervisorId);

    bool m_newer = false;
    bool m_loaded = false;
    bool m_found = false;
    bool m_verified = false;
    std::shared_ptr<suite::IResultEntry> m_entry;
    std::shared_ptr<suite::IAnalyserResultEntry> m_analyser;
};

class frmResultEntry_New : public frmResultEntry {
    Q_OBJECT
public:
    explicit frmResultEntry_New(QWidget* parent = nullptr);

    QLabel* lblPackage = nullptr;
    QPushButton* cmdfindings = nullptr;
    QGroupBox* frafindings = nullptr;
    QRadioButton* optFinal[5] = {};
    QLineEdit* txtfindings = nullptr;
    QComboBox* cbofindings = nullptr;
    QLineEdit* txtlabres = nullptr;
    QLabel* lblPackageName = nullptr;
    QPushButton* cmdSaveFindings = nullptr;
    QPushButton* cmdfClose = nullptr;

    void cmdfindings_Click();
    void cmdSaveFindings_Click();
    void cbofindings_Click();

protected:
    void loadFindings() override;
};

} // namespace lab
