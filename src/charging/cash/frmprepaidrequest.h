#pragma once

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;

namespace lab {

// Prepaid requests and package requests from the nursing stations: printing
// a request's charge slip or request form acknowledges it, stamps its
// logbook rows and drops it from the list.
class frmPrepaidRequest : public QDialog {
    Q_OBJECT
public:
    explicit frmPrepaidRequest(QWidget* parent = nullptr);

    // Load the list and show the window modally (not at all when nothing
    // waits); return when it closes.
    void LoadPrepaidRequests();
    void LoadPackageRequests();

    // Columns read by position.
    enum Column { ColHospNum = 0, ColAdmNo = 1, ColLastName = 2, ColFirstName = 3, ColMiddleName = 4, ColProcedure = 6,
                  ColChargeSlip = 7, ColRoom = 10, ColAge = 11, ColBirthDate = 12, ColPackage = 14 };
    enum class List { Prepaid, Package };

    QLabel* lblHeader = nullptr;
    QTableWidget* grdPendingList = nullptr;
    QLabel* lblHospnum = nullptr;
    QLabel* lblAdmNo = nullptr;
    QLabel* lblPatientName = nullptr;
    QLabel* lblRoom = nullptr;
    QLabel* lblAge = nullptr;
    QLabel* lblRefnum = nullptr;
    QLabel* lblProcedure = nullptr;
    QLineEdit* txtBdate = nullptr;
    QPushButton* cmdPrintChargeSlip = nullptr;
    QPushButton* cmdPending = nullptr;
    QPushButton* cmdClose = nullptr;

    bool PackageRowsFound = false;
    List shownList() const { return m_list; }

    // Reads the list into the grid; says so and closes the window when
    // nothing is left. Answers whether rows were found.
    bool LoadList(List list);
    void ShowRequestHeader();
    void PrintChargeSlip();
    void grdPendingList_DblClick();

private:
    QString cell(int column) const;
    void reload();
    List m_list = List::Package;
};

} // namespace lab
