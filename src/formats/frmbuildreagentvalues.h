#pragma once

#include "platform/db/recordset.h"

#include <QDialog>

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;

namespace lab::ui {
class ReferenceValueGrid;
}

namespace lab {

// Reagent normal values: an exam's records per reagent kit, one added or
// edited at a time in row 1 of the entry grid.
class frmBuildReagentValues : public QDialog {
    Q_OBJECT
public:
    explicit frmBuildReagentValues(QWidget* parent = nullptr);

    QLabel* lblHeader = nullptr;
    QLineEdit* txtExamID = nullptr;
    QLineEdit* txtExam = nullptr;
    QGroupBox* fraFormats = nullptr;
    QTableWidget* grdFormats = nullptr;
    QGroupBox* fraReagent = nullptr;
    QLineEdit* txtCode = nullptr;
    QLineEdit* txtReagentID = nullptr;
    QLineEdit* txtReagent = nullptr;
    QLineEdit* txtFormCode = nullptr;
    QLineEdit* txtDescription = nullptr;
    QLineEdit* txtFormType = nullptr;
    QLineEdit* txtValuetype = nullptr;
    QCheckBox* chkStatus = nullptr;
    QGroupBox* fraEntry = nullptr;
    ui::ReferenceValueGrid* grdEntry = nullptr;
    QPushButton* cmdAdd = nullptr;
    QPushButton* cmdSave = nullptr;
    QPushButton* cmdAddR = nullptr;
    QPushButton* cmdEdit = nullptr;
    QPushButton* cmdCancel = nullptr;
    QPushButton* cmdExit = nullptr;

    void txtExamID_KeyPress();  // Enter
    void ListReagentValues(const QString& text);
    void grdFormats_Click();
    void SetValueColumns();
    void SetEditMode(bool editing, bool browsing);
    void ClearEntry();
    void ClearReagent();
    void NewReagentValueCode();
    void FindReagent(const QString& text);
    void FindFormat(const QString& text);
    bool SaveReagentValues();
    void cmdAdd_Click();
    void cmdAddR_Click();
    void cmdEdit_Click();
    void cmdCancel_Click();
    void cmdSave_Click();
    void cmdExit_Click();
    // The empty-name warning when the reagent name box is left for `next`;
    // answers false when it held the focus there.
    bool txtReagent_LostFocus(QWidget* next);

    bool isEditing() const { return m_editing; }
    const QString& listedExam() const { return m_listedExam; }

private:
    void showList(const QString& examCode);
    void showFormat(const db::Row& format);

    db::Recordset m_listed;
    QString m_listedExam;
    bool m_editing = false;
    bool m_adding = false;
};

} // namespace lab
