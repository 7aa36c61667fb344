#pragma once

#include "lookup/requestform.h"

#include <QDate>
#include <QDialog>

class QComboBox;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QTableWidget;

namespace lab {

// The laboratory request form of one charge slip of a registration: lists
// the registration's charge slips, shows the printable lines of the slip,
// and prints (or, after a warning, reprints) the form. The opener sets
// Idnumber and CSNumber, calls Form_Load, fills the header fields and shows
// the window modally (open() does all of it).
class frmRequestForm : public QDialog {
    Q_OBJECT
public:
    explicit frmRequestForm(QWidget* parent = nullptr);

    QString Idnumber;
    QString CSNumber;
    QDate BirthDate;
    QDate AdmDate;

    QLineEdit* txtHospNum = nullptr;
    QLineEdit* txtAdmNum = nullptr;
    QLineEdit* txtPatientName = nullptr;
    QLineEdit* txtAge = nullptr;
    QLineEdit* txtSex = nullptr;
    QLineEdit* txtRoomNum = nullptr;
    QLineEdit* txtRoomClass = nullptr;
    QLineEdit* txtRefnum = nullptr;
    QLineEdit* txtCSNum = nullptr;
    QLineEdit* txtPhysician = nullptr;
    QLineEdit* txtCivilStatus = nullptr;
    QLineEdit* txtHouse = nullptr;
    QLineEdit* txtBarangay = nullptr;
    QLineEdit* txtTown = nullptr;
    QLineEdit* txtZipCode = nullptr;
    QComboBox* cboDialysis = nullptr;
    QComboBox* cboTransplant = nullptr;
    QTabWidget* tabMain = nullptr;
    QTableWidget* grdExams = nullptr;
    QTableWidget* grdRequests = nullptr;
    QPushButton* cmdPrint = nullptr;
    QPushButton* cmdClose = nullptr;

    // Fills the header from a found form, loads and shows the window.
    static void open(const lookup::RequestFormHeader& header);

    // Lists the registration's charge slips (once, after Idnumber is set).
    void Form_Load();
    // The window became active: the lines of CSNumber, or the refusal and
    // closing for a slip whose requests have results. False when it closed.
    bool Form_Activate();
    void cmdPrint_Click();
    void grdExams_DblClick(int row);
    bool reprintFace() const { return m_reprint; }
    const QList<lookup::RequestFormLine>& lines() const { return m_lines; }

protected:
    void showEvent(QShowEvent* e) override;

private:
    void showLines(const db::Recordset& rows);
    void ShowPrintState();
    bool SaveRequestForm();
    void PrintRequestForm(const QString& requestType, const QString& sectionCode);
    QList<lookup::RequestFormLine> m_lines;
    bool m_reprint = false;
    bool m_activated = false;
    QString m_admDiagnosis;
};

} // namespace lab
