#pragma once

// "Check the Status of Laboratory Requests": the lines processed in a
// period, by last name and section, coloured by status; the release of
// results to the nursing stations (tick lines, "For release"), the reprint
// of a request form, and the revoke hand-off to the cancellation window.

#include <QDialog>
#include <functional>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QTableWidget;

namespace lab {

class frmRequestStatus : public QDialog {
    Q_OBJECT
public:
    explicit frmRequestStatus(QWidget* parent = nullptr);

    QDateEdit* dtStartDate = nullptr;
    QDateEdit* DTEndDate = nullptr;
    QComboBox* cmbSection = nullptr;
    QLineEdit* txtSearch = nullptr;
    QPushButton* cmdSearch = nullptr;
    QPushButton* CmdToday = nullptr;
    QPushButton* cmdYesterday = nullptr;
    QTableWidget* grdRequest = nullptr;
    QLabel* lblHospNum = nullptr;
    QLabel* lblAdmNo = nullptr;
    QLabel* lblPatientName = nullptr;
    QLabel* lblRoom = nullptr;
    QLabel* lblDoctor = nullptr;
    QLabel* lblProcedure = nullptr;
    QLabel* lblRefnum = nullptr;
    QLabel* lblAge = nullptr;
    QLabel* lblGender = nullptr;
    QLineEdit* txtBdate = nullptr;
    QCheckBox* TATcheck = nullptr;
    QLabel* Label1_22 = nullptr;  // "Station Result Tagging"
    QPushButton* cmdSelectAll = nullptr;
    QPushButton* cmdPrint = nullptr;
    QPushButton* cmdRevoke = nullptr;
    QPushButton* cmdClose = nullptr;
    QMenu* mnuFile = nullptr;

    void Form_Load();
    void LoadRequests(const QString& mode);
    void FormatGrid();
    void ColourRows();
    void LoadSections();
    void ClearHeader();

    void grdRequest_Click(int row);
    void cmdSelectAll_Click();
    void TATcheck_Click();
    void cmdPrint_Click();
    void grdRequest_MouseDown(int row, bool rightButton);
    void grdRequest_DblClick();
    void PrintChargeSlip();
    void cmdRevoke_Click();
    void CmdToday_Click();
    void cmdYesterday_Click();
    void cmdSearch_Click();

    bool LoadingRow() const { return m_loadingRow; }
    // The status colour of a letter ("R" red, "X" blue, "W"/"V" green);
    // invalid for any other.
    static QColor statusColour(const QString& letter);

    // The cancellation window's LoadCancelRequest (charge-slip number),
    // set by the cancellation side when it is wired in; until then the
    // revoke hand-off does nothing.
    static std::function<void(const QString&)>& cancelRequestLoader();

protected:
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    QString cell(int row, int column) const;
    void setCell(int row, int column, const QString& text);
    bool m_loadingRow = false;
    bool m_loaded = false;
};

} // namespace lab
