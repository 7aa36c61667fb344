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

// The older editor of an exam's age normal values, one row at a time and
// without conventional units. Nothing in the program opens it.
class frmBuildNormalValues : public QDialog {
    Q_OBJECT
public:
    explicit frmBuildNormalValues(QWidget* parent = nullptr);

    QLabel* lblHeader = nullptr;
    QLineEdit* txtExamID = nullptr;
    QLineEdit* txtExam = nullptr;
    QLineEdit* txtCode = nullptr;
    QCheckBox* chkStatus = nullptr;
    QTableWidget* grdFormats = nullptr;
    QGroupBox* fraEntry = nullptr;
    ui::ReferenceValueGrid* grdEntry = nullptr;
    QPushButton* cmdAdd = nullptr;
    QPushButton* cmdEdit = nullptr;
    QPushButton* cmdSave = nullptr;
    QPushButton* cmdExit = nullptr;

    void txtExamID_KeyDown();  // Enter
    void ListNormalValues(const QString& text);
    void grdFormats_Click();
    void SetEntryColumns();
    void NewAgeCode();
    bool SaveNormalValue();
    void cmdAdd_Click();
    void cmdEdit_Click();
    void cmdSave_Click();
    void cmdExit_Click();

    const QString& listedExam() const { return m_listedExam; }

private:
    void showList(const QString& examCode);

    db::Recordset m_listed;
    QString m_listedExam;
    bool m_adding = false;
};

} // namespace lab
