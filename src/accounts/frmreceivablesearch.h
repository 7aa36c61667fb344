#pragma once

#include "accounts/latecharge.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;

namespace lab {

// "Search Billed Patients": the billed patients of a text, one of whom the
// late-charge window charges. The caller sets PatientRecord (the text) and
// the caption, shows the picker and reads Valid and the picked patient.
class frmReceivableSearch : public QDialog {
    Q_OBJECT
public:
    explicit frmReceivableSearch(QWidget* parent = nullptr);

    // Set by the caller before showing.
    void setListCaption(const QString& v) { m_listCaption = v; }
    void setPatientQuery(const QString& v) { m_patientQuery = v; }
    void setCurrentCaption(const QString& v) { m_currentCaption = v; }
    void setEnableAddPatient(bool) {}
    bool EnableAddPatient() const { return false; }
    void setPatientRecord(const QString& v) { m_patientRecord = v; }

    // Read by the caller after it has closed.
    bool Valid = false;
    const accounts::BilledPatient& Patient() const { return m_patient; }

    QLabel* lblLabel_0 = nullptr;
    QLineEdit* txtSearch = nullptr;
    QComboBox* cmbSearch = nullptr;
    QCheckBox* chkCurrent = nullptr;
    QTableWidget* grdTable = nullptr;
    QPushButton* cmdSelect = nullptr;
    QPushButton* cmdClose = nullptr;

    // The load: the caption, the search box, then the search.
    void Form_Load();
    void SearchBilledPatients();
    void FormatGrid();
    void SelectPatient(int row);

protected:
    void showEvent(QShowEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    QString m_listCaption, m_patientQuery, m_currentCaption, m_patientRecord;
    accounts::BilledPatient m_patient;
    db::Recordset m_rows;
};

} // namespace lab
