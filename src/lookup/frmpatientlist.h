#pragma once

#include <QDialog>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;

namespace lab {

// The generic patient picker: lists patients from the statement template its
// opener gives it (#1 the current-registration switch, #2 the search type,
// #3 the search text). One window serves every opening; its inputs keep what
// the last opener set.
class frmPatientList : public QDialog {
    Q_OBJECT
public:
    static frmPatientList* instance();

    QLabel* lblTitle = nullptr;
    QLineEdit* txtSearch = nullptr;
    QComboBox* cmbSearch = nullptr;
    QCheckBox* chkCurrent = nullptr;
    QTableWidget* grdTable = nullptr;
    QPushButton* cmdSelect = nullptr;
    QPushButton* cmdAddWalkIn = nullptr;
    QPushButton* cmdClose = nullptr;

    QString ListCaption;
    QString CurrentCaption;  // empty hides the current-registration box
    QString PatientQuery;
    bool AddWalkInVisible = true;
    void PatientRecord(const QString& text) { m_patientRecord = text; }
    bool Valid() const { return m_valid; }
    const QString& ResultCode() const { return m_resultCode; }

    // Resets the result and lists the patients for the first search text; a
    // database failure reaches the caller.
    void Form_Load();
    // Lists the patients that the template gives for the text; a failure
    // reaches the caller. Does nothing before any opener gave a template.
    void ShowList(const QString& text);
    void cmdSelect_Click();
    void cmdClose_Click();
    void cmdAddWalkIn_Click();
    void chkCurrent_Click() { listFromControls(); }
    // Enter in the search box lists what was typed; once the list shows it,
    // Enter picks the highlighted patient, as Enter in the list does.
    void txtSearch_Enter();

protected:
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    explicit frmPatientList(QWidget* parent = nullptr);
    void listFromControls();
    void formatGrid();
    QString listKey(const QString& text) const;
    QString m_patientRecord;
    QString m_listed;  // the search the list shows (listKey), empty when none
    QString m_resultCode;
    bool m_valid = false;
};

} // namespace lab
