#pragma once

#include <QDialog>

class QPushButton;
class QTableWidget;

namespace lab {

class frmLABCodes;

// The browsing half of the older code-list editor: lists the code list that
// modMain().CodeListType names, deletes the chosen code, or hands a new or
// chosen entry to the editor's boxes and closes.
class frmBrowseLabCodes : public QDialog {
    Q_OBJECT
public:
    explicit frmBrowseLabCodes(frmLABCodes* editor, QWidget* parent = nullptr);
    ~frmBrowseLabCodes() override;

    QTableWidget* gridLab = nullptr;
    QPushButton* cmdAdd = nullptr;
    QPushButton* cmdEdit = nullptr;
    QPushButton* cmdDelete = nullptr;
    QPushButton* cmdCancel = nullptr;

    void Show_Details(int list);
    void FillEntry(int list, int mode);
    void cmdAdd_Click();
    void cmdEdit_Click();
    void cmdDelete_Click();

protected:
    void showEvent(QShowEvent* e) override;

private:
    int list() const;
    QString cell(int column) const;
    frmLABCodes* m_editor;
};

} // namespace lab
