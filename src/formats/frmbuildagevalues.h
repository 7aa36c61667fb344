#pragma once

#include "platform/db/recordset.h"

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;

namespace lab::ui {
class ReferenceValueGrid;
}

namespace lab {

// Normal values by age: an exam's age rows in a list; new rows or one listed
// row are edited in the grid and saved together.
class frmBuildAgeValues : public QDialog {
    Q_OBJECT
public:
    explicit frmBuildAgeValues(QWidget* parent = nullptr);

    QLabel* lblHeader = nullptr;
    QLineEdit* txtExamID = nullptr;
    QLineEdit* txtExam = nullptr;
    QLineEdit* txtAgeGroupID = nullptr;
    QLineEdit* txtAgeGroup = nullptr;
    QTableWidget* grdFormats = nullptr;
    ui::ReferenceValueGrid* grdEntry = nullptr;
    QPushButton* cmdAddR = nullptr;
    QPushButton* cmdCancel = nullptr;
    QPushButton* cmdEdit = nullptr;
    QPushButton* cmdSave = nullptr;
    QPushButton* cmdExit = nullptr;

    // True after Add or Cancel, false after a listed row was taken: only
    // then does Enter in the grid add rows.
    bool Adding = false;

    void txtExamID_KeyPress();     // Enter
    void txtAgeGroupID_KeyPress();  // Enter
    void ListAgeValues(const QString& searchText);
    void IsAgeCodeBuilt(const QString& examCode);
    void cmdAddR_Click();
    void cmdCancel_Click();
    void cmdEdit_Click();
    void grdFormats_DblClick();
    void grdEntry_KeyPressed(int& keyCode);
    void cmdSave_Click();
    bool SaveAgeNormalValues();
    void LoadAgeRow(int listRow);  // list rows count from 1
    void ClearAgeEntry();
    void SetAgeColumns();
    void SetListColumns();
    void cmdExit_Click();

    // The exam whose rows are listed; a save goes under it. Empty until an
    // exam is picked, and again once the code box is typed over.
    const QString& listedExam() const { return m_listedExam; }
    // The grid's value rows, 14 cells each.
    QList<QStringList> entryRows() const;

private:
    void showList(const QString& examCode);
    void clearList();

    db::Recordset m_listed;
    QString m_listedExam;
};

} // namespace lab
