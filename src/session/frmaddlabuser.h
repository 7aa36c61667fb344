#pragma once

#include <QDialog>

class QCheckBox;
class QLineEdit;
class QPushButton;
class QTableWidget;
class QTreeWidget;

namespace lab {

// The laboratory's numbered rights of one employee: type the id and Enter,
// tick the rights, Save replaces the employee's rights with the ticked ones.
class frmAddLabUser : public QDialog {
    Q_OBJECT
public:
    explicit frmAddLabUser(QWidget* parent = nullptr);

    QLineEdit* txtEmployeeCode;
    QLineEdit* txtEmployeeName;
    QTreeWidget* lvRights;  // checkable items: "Code", "Description"
    QCheckBox* chkCheckAll;
    QPushButton* cmdSave;
    QPushButton* cmdExit;
    QTableWidget* gridSearch;  // an employee search list; nothing fills it

    void Form_Load();
    // Enter in the id box.
    void lookUp();
    void chkCheckAll_Click();
    void cmdSave_Click();
    void cmdExit_Click();
    void gridSearch_DblClick();

    // True when no character of the text is a digit.
    bool IsLastName(const QString& s) const;

    // The codes of the ticked rights, in list order.
    QStringList checkedCodes() const;

private:
    void resetEditing();
    bool m_filling = false;
};

} // namespace lab
