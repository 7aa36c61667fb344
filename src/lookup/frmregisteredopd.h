#pragma once

#include "lookup/patientsearch.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;

namespace lab {

// The registered out-patient picker: lists current (or all) out-patient or
// ER registrations by last name or registration number; Select hands back
// the registration number of the row.
class frmRegisteredOPD : public QDialog {
    Q_OBJECT
public:
    explicit frmRegisteredOPD(QWidget* parent = nullptr);

    QLineEdit* txtSearch = nullptr;
    QComboBox* cmbSearch = nullptr;
    QCheckBox* chkCurrent = nullptr;
    QCheckBox* chkER = nullptr;
    QTableWidget* grdTable = nullptr;
    QPushButton* cmdSelect = nullptr;
    QPushButton* cmdClose = nullptr;
    QLabel* Image1 = nullptr;

    void PatientRecord(const QString& text) { m_patientRecord = text; }
    bool Valid() const { return m_valid; }
    const QString& ResultCode() const { return m_resultCode; }

    // The list statements: the out-patient list sends search type "5" while
    // the cash assessment looks a patient up (CashLinkMode).
    static lookup::ListCall spOutpatient(const QString& current, const QString& type, const QString& criteria);
    static lookup::ListCall spERpatient(const QString& current, const QString& type, const QString& criteria);

    // Resets the result, fills the search box and loads the out-patient
    // list; a database failure reaches the caller.
    void Form_Load();
    // Loads the ER list or the out-patient list from the window's controls.
    void LoadList(bool er);
    void cmdSelect_Click();
    void cmdClose_Click();
    void chkCurrent_Click() { listFromControls(); }
    void chkER_Click() { listFromControls(); }
    void txtSearch_Enter() { listFromControls(/*forceOutpatient*/ true); }

protected:
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void listFromControls(bool forceOutpatient = false);
    void formatGrid();
    QString m_patientRecord;
    QString m_resultCode;
    bool m_valid = false;
};

} // namespace lab
