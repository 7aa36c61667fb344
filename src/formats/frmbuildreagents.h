#pragma once

#include "platform/db/recordset.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;

namespace lab::ui {
class EntryGrid;
}

namespace lab {

// The machines an exam runs on and, for each, the inventory items one run
// consumes.
class frmBuildReagents : public QDialog {
    Q_OBJECT
public:
    explicit frmBuildReagents(QWidget* parent = nullptr);

    QLabel* lblHeader = nullptr;
    QLineEdit* txtExamID = nullptr;
    QLineEdit* txtExam = nullptr;
    QGroupBox* fraMachineList = nullptr;
    QTableWidget* grdFormats = nullptr;
    QGroupBox* fraMachineCodes = nullptr;
    QLineEdit* txtID = nullptr;
    QPushButton* cmdSearchExam = nullptr;
    QLineEdit* txtMachineDesc = nullptr;
    QComboBox* cboClassification = nullptr;
    QPushButton* CmdAddM = nullptr;
    QPushButton* cmdEditM = nullptr;
    QPushButton* CmdSaveM = nullptr;
    QPushButton* CmdCancelM = nullptr;
    QGroupBox* fmeReagents = nullptr;
    QLabel* LblMachine = nullptr;
    QCheckBox* chkActive = nullptr;
    ui::EntryGrid* grdReagent = nullptr;
    QPushButton* cmdEdit = nullptr;
    QPushButton* cmdSave = nullptr;
    QPushButton* cmdClose = nullptr;

    QString MachineEditMode;  // "", "ADD" or "EDIT"

    void SetItemColumns();
    void SetMachineColumns();
    void txtExamID_KeyPress();  // Enter in the exam box
    void PickExam();
    void ListMachines();
    void grdFormats_Click();
    void LoadExamReagents();
    void SearchMachine();  // "..." or Enter in the machine code box
    void CmdAddM_Click();
    void cmdEditM_Click();
    void CmdCancelM_Click();
    void CmdSaveM_Click();
    void cmdEdit_Click();
    void cmdSave_Click();
    void grdReagent_KeyPressed(int& key);
    void FindInventoryItem(const QString& typed, const QString& location);

private:
    void clearItemCells();
    int m_rows = 2;
    db::Recordset m_machines;
    QString m_examFound;  // the exam the search found last
};

} // namespace lab
